#!/usr/bin/env bash
# Side-by-side timings of the search's builds and the tools it is measured against, in one run, in
# rotating order: the figures of BENCHMARKS.md's "Thread counts" section.
#   bench/core/compare.sh ROUNDS warm|cold TREE TOOL...
# TOOL is one of: quillmere-find (as built), one-thread (-DQUILLMERE_WORKER_THREADS=OFF), gauge
# (threads started only once listings or reads wait, as on one processor:
# -DQUILLMERE_START_AT_ONCE=false), threads-32 (32 listing threads), floor
# (acqus-floor), pfloor:N (acqus-parallel-floor on N threads), rg-j8 (rg -j8 -uuu -l -i -F -g acqus), at:COMMIT (quillmere-find as built at that
# commit, checked out beside the build). cold drops the page cache before every run (as root).
# CORES=0,1 runs every tool on those cores alone (taskset).
# Prints per tool the wall seconds of every run, their median, CPU seconds and peak RSS.
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
rounds=$1 cache=$2 tree=$3
shift 3
text=Staphylococcus

variant() {  # name cmake-args...: the build's quillmere-find
  local dir=$build/release-$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --target quillmere-find acqus-floor acqus-parallel-floor >/dev/null
}
declare -A command
for tool in "$@"; do
  case $tool in
    quillmere-find) variant plain; command[$tool]="$build/release-plain/programs/quillmere-find/quillmere-find $tree $text" ;;
    one-thread) variant one-thread -DQUILLMERE_WORKER_THREADS=OFF
      command[$tool]="$build/release-one-thread/programs/quillmere-find/quillmere-find $tree $text" ;;
    gauge) variant gauge -DQUILLMERE_START_AT_ONCE=false
      command[$tool]="$build/release-gauge/programs/quillmere-find/quillmere-find $tree $text" ;;
    threads-32) variant threads-32 -DQUILLMERE_LISTING_THREADS=32
      command[$tool]="$build/release-threads-32/programs/quillmere-find/quillmere-find $tree $text" ;;
    floor) variant plain; command[$tool]="$build/release-plain/bench/core/acqus-floor $tree" ;;
    pfloor:*) variant plain; command[$tool]="$build/release-plain/bench/core/acqus-parallel-floor ${tool#pfloor:} $tree" ;;
    rg-j8) command[$tool]="rg -j8 -uuu -l -i -F -g acqus $text $tree" ;;
    at:*) commit=${tool#at:} source=$build/source-${tool#at:}
      [ -d "$source" ] || git -C "$root" worktree add --detach "$source" "$commit" >/dev/null
      cmake -S "$source" -B "$build/release-at-$commit" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
      cmake --build "$build/release-at-$commit" --target quillmere-find >/dev/null
      command[$tool]="$build/release-at-$commit/programs/quillmere-find/quillmere-find $tree $text" ;;
    *) echo "compare.sh: unknown tool $tool" >&2; exit 2 ;;
  esac
done
prefix=()
[ -n "${CORES:-}" ] && prefix=(taskset -c "$CORES")

echo "$(nproc) cores${CORES:+, the tools on cores $CORES}; load average at start $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$cache" = warm ]; then
  for tool in "$@"; do ${command[$tool]} >/dev/null || true; done
fi
times=$build/compare-times.txt
rm -f "$times"
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < $#; k++)); do
    tools=("$@")
    tool=${tools[(k + round) % $#]}
    if [ "$cache" = cold ]; then sync; echo 3 >/proc/sys/vm/drop_caches; fi
    # shellcheck disable=SC2086
    /usr/bin/time -f "$tool %e %U %S %M" -a -o "$times" "${prefix[@]}" ${command[$tool]} >/dev/null || [ $? = 1 ]
  done
done
awk '{ wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " ($3 + $4); rss[$1] = $5 }
  END { for (t in wall) print t "|" wall[t] "|" cpu[t] "|" rss[t] }' "$times" | while IFS='|' read -r tool walls cpus peak; do
  median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  printf '| %s | %s |%s | %s | %s |\n' "$tool" "$(median <<<"$walls")" "$walls" "$(median <<<"$cpus")" "$peak"
done
