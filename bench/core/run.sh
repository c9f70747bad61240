#!/usr/bin/env bash
# The search benchmark: on one warm tree of synthetic spectra, in one run, times quillmere-find, grep -r,
# ripgrep and the floor program (walk and read only) for a search text that hits about 1% of the
# files and one that hits none, and prints medians, ratios to the floor and peak memory as Markdown;
# then times the per-file match in memory both ways (acqus-match-bench).
#   bench/core/run.sh [ROUNDS] [SPECTRA]        (defaults: 9 rounds, 20000 spectra)
# Builds a native Release build in $QUILLMERE_BUILD/release; the tree lives in $QUILLMERE_BUILD/bench-tree.
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
rounds=${1:-9}
spectra=${2:-20000}

release=$build/release
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" -j2 --target quillmere-find acqus-floor acqus-match-bench >/dev/null
find_tool=$release/programs/quillmere-find/quillmere-find
floor_tool=$release/bench/core/acqus-floor

tree=$build/bench-tree
if [ "$(cat "$tree/.spectra" 2>/dev/null)" != "$spectra" ]; then
  rm -rf "$tree"
  "$root/bench/core/make-tree.py" "$tree" "$spectra"
  echo "$spectra" >"$tree/.spectra"
fi

# name|command (the search text goes in for TEXT)
tools=(
  "floor|$floor_tool $tree"
  "floor, interleaved|$floor_tool --interleaved $tree"
  "quillmere-find|$find_tool $tree TEXT"
  "grep -r|grep -r -l -i -F --include=acqus TEXT $tree"
  "rg|rg -i -F -l -g acqus TEXT $tree"
  "rg -j1|rg -j1 -i -F -l -g acqus TEXT $tree"
)
texts=(Staphylococcus quillmere-no-such-text)

run() {  # command with TEXT replaced, output discarded; its CPU seconds (user + system) go to $cpu_file
  local command=${1//TEXT/$2}
  /usr/bin/time -f '%U %S' -o "$cpu_file" $command >/dev/null || [ $? = 1 ]  # grep and rg: 1 is "none found"
}
cpu_file=$build/bench-cpu.txt

# Warm the page and directory caches.
for _ in 1 2; do run "$floor_tool $tree" ""; done

declare -A seconds cpu memory
for text in "${texts[@]}"; do
  for ((round = 0; round < rounds; round++)); do
    # A different tool starts each round, so no tool always follows the same one.
    for ((k = 0; k < ${#tools[@]}; k++)); do
      entry=${tools[(k + round) % ${#tools[@]}]}
      name=${entry%%|*} command=${entry#*|}
      start=$EPOCHREALTIME
      run "$command" "$text"
      seconds[$name|$text]+="$(awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN {print end - start}') "
      # The last line: time writes an extra one first when the command exits non-zero.
      cpu[$name|$text]+="$(awk 'END {print $1 + $2}' "$cpu_file") "
    done
  done
  for entry in "${tools[@]}"; do
    name=${entry%%|*} command=${entry#*|}
    command=${command//TEXT/$text}
    /usr/bin/time -v -o "$build/bench-time.txt" $command >/dev/null || true
    memory[$name|$text]=$(awk '/Maximum resident set size/ {print $NF}' "$build/bench-time.txt")
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

hits=$("$find_tool" "$tree" "${texts[0]}" | tail -n +2 | wc -l)
grep_hits=$(grep -r -l -i -F --include=acqus "${texts[0]}" "$tree" | wc -l)
echo "Tree: $spectra spectra, $(find "$tree" -type d | wc -l) folders; '${texts[0]}' hits $hits files" \
  "(grep -r: $grep_hits)."
echo "$rounds rounds; medians of wall-clock and of CPU (user + system) seconds; ratios to the floor of the"
echo "same run. Peak RSS from /usr/bin/time -v."
echo
echo "| tool | search text | wall s | wall ratio | CPU s | CPU ratio | peak RSS KB |"
echo "|---|---|---|---|---|---|---|"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
for text in "${texts[@]}"; do
  floorWall=$(echo "${seconds[floor|$text]}" | median)
  floorCpu=$(echo "${cpu[floor|$text]}" | median)
  for entry in "${tools[@]}"; do
    name=${entry%%|*}
    wall=$(echo "${seconds[$name|$text]}" | median)
    used=$(echo "${cpu[$name|$text]}" | median)
    printf '| %s | %s | %.3f | %s | %.2f | %s | %s |\n' "$name" "$text" "$wall" "$(ratio "$wall" "$floorWall")" \
      "$used" "$(ratio "$used" "$floorCpu")" "${memory[$name|$text]}"
  done
done

echo
echo "Per-file match in memory, one acqus of the tree (acqus-match-bench):"
echo
sample=$(find "$tree" -name acqus -print -quit)
for text in "${texts[@]}"; do
  echo "- '$text': $("$release/bench/core/acqus-match-bench" "$sample" "$text")"
done
