#!/usr/bin/env bash
# The window's benchmarks under Wine, in one run, printed as Markdown:
#   1. adding ROWS rows through the result list's own add (and, up to 20,000 rows, against a list
#      view that re-sorts all its rows after every add), both with drawing suspended, as during a
#      search; what a row costs near 5%, 50% and 95% of ROWS;
#   2. a search from the shown window over a tree of ROWS spectra that all match, against
#      quillmere-find on the same tree, ROUNDS times interleaved; medians of wall-clock and CPU time.
#   bench/window/run.sh [ROUNDS] [ROWS]          (defaults: 3 rounds, 20000 rows)
# The tree is bench/core's flex layout ($QUILLMERE_BUILD/bench-tree, bench/core/make-tree.py), or with
# TREE=flat the flat one ($QUILLMERE_BUILD/bench-flat-tree, bench/core/make-flat-tree.py: small
# files, hard links, so 100,000 spectra take little room). 64-bit Wine is started directly: where
# 32-bit Wine runs under emulation, `wine` would start its loader first.
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
rounds=${1:-3}
rows=${2:-20000}

"$root/tools/setup.sh" "$build" >/dev/null
cmake -S "$root" -B "$build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/windows" -j2 --target window-bench quillmere-find >/dev/null
bench=$build/windows/bench/window/window-bench.exe
find_tool=$build/windows/programs/quillmere-find/quillmere-find.exe

tree=$build/bench-tree maker=make-tree.py
[ "${TREE:-}" = flat ] && tree=$build/bench-flat-tree maker=make-flat-tree.py
if [ "$(cat "$tree/.spectra" 2>/dev/null)" != "$rows" ]; then
  rm -rf "$tree"
  "$root/bench/core/$maker" "$tree" "$rows"
  echo "$rows" >"$tree/.spectra"
fi
tree_w=$(windows_path "$tree" | tr -d '\r')
text="Parameter file"  # in every acqus of the tree

wineserver -k 2>/dev/null || true
start_display
out=$build/window-bench.out

echo "### Adding $rows rows to the result list"
wine_run "$bench" add "$rows" >"$out"
value() { awk -v key="$1" 'index($0, key) == 1 {print $NF}' "$out"; }
echo
echo "| list | seconds | ratio to own add |"
echo "|---|---|---|"
echo "| own add (binary-search insertion) | $(value 'own add s') | 1 |"
[ "$rows" -le 20000 ] && echo "| baseline (full re-sort after each add) | $(value 'baseline s') | $(value ratio) |"
echo
grep '^own add us per row' "$out" | sed 's/^/- /'
echo
echo "Peak working set after the own add: $(value 'peak after own add KB') KB."

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
declare -A wall cpu rss
timed() {  # name command...
  local name=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$build/window-bench-time.txt" "$@" >"$out" 2>/dev/null || true
  read -r w u s m <"$build/window-bench-time.txt"
  wall[$name]+="$w "
  cpu[$name]+="$(awk -v u="$u" -v s="$s" 'BEGIN {print u + s}') "
  rss[$name]=$m
}
wine_run "$find_tool" "$tree_w" "$text" >/dev/null  # warm the file cache
for _ in $(seq "$rounds"); do
  timed find "$root/cmake/wine-run.sh" "$find_tool" "$tree_w" "$text"
  timed window "$root/cmake/wine-run.sh" "$bench" search "$tree_w" "$text"
  window_rows=$(awk '/^rows/ {print $2}' "$out")
done

find_wall=$(echo "${wall[find]}" | median)
find_cpu=$(echo "${cpu[find]}" | median)
echo
echo "### Search over $rows matching spectra ($rounds rounds, medians; whole Wine processes)"
echo
echo "| program | wall s | ratio | CPU s | ratio | peak RSS KB |"
echo "|---|---|---|---|---|---|"
for name in find window; do
  w=$(echo "${wall[$name]}" | median)
  c=$(echo "${cpu[$name]}" | median)
  label=quillmere-find; [ $name = window ] && label="window search ($window_rows rows listed)"
  echo "| $label | $w | $(awk -v a="$w" -v b="$find_wall" 'BEGIN {printf "%.2f", a / b}') | $c |" \
    "$(awk -v a="$c" -v b="$find_cpu" 'BEGIN {printf "%.2f", a / b}') | ${rss[$name]} |"
done
