#!/usr/bin/env bash
# What Wine costs the test run on this machine, in one run, printed as Markdown: a process start of
# each bitness (a builtin `cmd.exe /c exit 7` in a prefix made once), the 32-bit start once more with
# a loader that finds no preloader beside it, and making a prefix. Each figure is the median of
# ROUNDS rounds in rotating order.
#   bench/wine/start-cost.sh [ROUNDS]            (default 3)
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
rounds=${1:-3}
work=$build/wine-cost
rm -rf "$work"
mkdir -p "$work"
if [ ! -x /usr/lib/wine/wine ]; then
  echo "start-cost: no 32-bit Wine on this machine ($(cat "$build/wine32.txt" 2>/dev/null))" >&2
  exit 1
fi

# The 32-bit loader without its preloader: a copy that finds Wine's libraries where the original
# does, but no wine-preloader beside it.
mkdir -p "$work/loader/lib/wine"
cp /usr/lib/wine/wine "$work/loader/lib/wine/wine"
ln -s /usr/lib/i386-linux-gnu "$work/loader/lib/i386-linux-gnu"
ln -s /usr/lib/wine/wineserver "$work/loader/lib/wine/wineserver"

export WINEPREFIX=$work/prefix
make_prefix

seconds() {  # command...; prints the wall time
  local start end
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.2f\n", e - s}'
}
prefix_made() {
  WINEPREFIX=$work/fresh-$1 make_prefix
  WINEPREFIX=$work/fresh-$1 wineserver -k 2>/dev/null || true
  rm -rf "$work/fresh-$1"
}
names=("64-bit cmd.exe" "32-bit cmd.exe" "32-bit cmd.exe, no preloader" "a prefix for both bitnesses")
run() {  # index round
  case $1 in
    0) seconds timeout 900 /usr/lib/wine/wine64 cmd.exe /c exit 7 ;;
    1) seconds timeout 900 /usr/lib/wine/wine cmd.exe /c exit 7 ;;
    2) seconds timeout 900 "$work/loader/lib/wine/wine" cmd.exe /c exit 7 ;;
    3) seconds prefix_made "$2" ;;
  esac
}
declare -A times
wineserver -p 60
for round in $(seq "$rounds"); do
  for step in 0 1 2 3; do
    index=$(((step + round) % 4))
    times[$index]+="$(run "$index" "$round") "
  done
done
wineserver -k 2>/dev/null || true
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
base=$(median <<<"${times[0]}")
echo "How 32-bit programs run here: $(cat "$build/wine32.txt"); $(nproc) cores; medians of $rounds rounds."
echo
echo "| step | seconds | ratio to a 64-bit start | all rounds |"
echo "|---|---|---|---|"
for index in 0 1 2 3; do
  value=$(median <<<"${times[$index]}")
  echo "| ${names[$index]} | $value | $(awk -v v="$value" -v b="$base" 'BEGIN {printf "%.1f", v / b}') | ${times[$index]}|"
done
rm -rf "$work"
