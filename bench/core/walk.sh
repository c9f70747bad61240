#!/usr/bin/env bash
# The walk alone: with the search's listing threads against none (the calling thread alone) on one tree of
# synthetic spectra, warm and (as root) cold, in alternating rounds of one run; then the peak memory
# of the file list on a flat tree (one folder per spectrum); last the peak memory of the file list
# alone at LIST_SPECTRA in make-tree.py's layout, built in memory (no tree on disk), packed against
# one whole path per file.
#   bench/core/walk.sh [ROUNDS] [SPECTRA] [FLAT_SPECTRA] [LIST_SPECTRA]   (defaults: 5, 20000, 200000,
#   1000000)
# Builds a native Release build in $QUILLMERE_BUILD/release; trees live in $QUILLMERE_BUILD.
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
rounds=${1:-5}
spectra=${2:-20000}
flat=${3:-200000}
listed=${4:-1000000}

release=$build/release
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" -j2 --target acqus-walk-bench >/dev/null
bench=$release/bench/core/acqus-walk-bench

tree=$build/bench-tree
if [ "$(cat "$tree/.spectra" 2>/dev/null)" != "$spectra" ]; then
  rm -rf "$tree"
  "$root/bench/core/make-tree.py" "$tree" "$spectra"
  echo "$spectra" >"$tree/.spectra"
fi
flat_tree=$build/bench-flat-tree
if [ "$(cat "$flat_tree/.spectra" 2>/dev/null)" != "$flat" ]; then
  rm -rf "$flat_tree"
  python3 - "$flat_tree" "$flat" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "Spectrum_%07d_0_A%d" % (i, i % 12 + 1), "1", "1SLin")
    os.makedirs(folder)
    open(os.path.join(folder, "acqus"), "w").close()
PY
  echo "$flat" >"$flat_tree/.spectra"
fi

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

kinds=(warm)
[ "$(id -u)" = 0 ] && kinds+=(cold)
echo "Tree: $spectra spectra, $(find "$tree" -type d | wc -l) folders. $rounds rounds, medians of seconds."
echo
echo "| cache | one thread s | parallel s | parallel / one thread |"
echo "|---|---|---|---|"
for kind in "${kinds[@]}"; do
  declare -A seconds=()
  for ((round = 0; round < rounds; round++)); do
    for mode in one parallel; do
      [ $((round % 2)) = 1 ] && mode=$([ "$mode" = one ] && echo parallel || echo one)
      if [ "$kind" = cold ]; then sync; echo 3 >/proc/sys/vm/drop_caches; else "$bench" one "$tree" >/dev/null; fi
      seconds[$mode]+="$("$bench" "$mode" "$tree" | cut -d' ' -f1) "
    done
  done
  one=$(echo "${seconds[one]}" | median) parallel=$(echo "${seconds[parallel]}" | median)
  printf '| %s | %.3f | %.3f | %s |\n' "$kind" "$one" "$parallel" "$(ratio "$parallel" "$one")"
done

echo
echo "Peak RSS of a walk (file list included), /usr/bin/time -v:"
echo
echo "| tree | files | one thread KB | parallel KB |"
echo "|---|---|---|---|"
declare -A rss
for t in "$tree" "$flat_tree"; do
  for mode in one parallel; do
    /usr/bin/time -v -o "$build/walk-time.txt" "$bench" "$mode" "$t" >"$build/walk-out.txt"
    rss[$mode]=$(awk '/Maximum resident set size/ {print $NF}' "$build/walk-time.txt")
  done
  printf '| %s | %s | %s | %s |\n' "$(basename "$t")" "$(cut -d' ' -f2 "$build/walk-out.txt")" "${rss[one]}" \
    "${rss[parallel]}"
done

echo
echo "Peak RSS of the file list alone, $listed spectra in make-tree.py's layout below $tree:"
echo
echo "| form | files | peak RSS KB |"
echo "|---|---|---|"
for form in packed paths; do
  /usr/bin/time -v -o "$build/walk-time.txt" "$bench" "$form" "$listed" "$tree" >"$build/walk-out.txt"
  printf '| %s | %s | %s |\n' "$form" "$(cut -d' ' -f1 "$build/walk-out.txt")" \
    "$(awk '/Maximum resident set size/ {print $NF}' "$build/walk-time.txt")"
done
