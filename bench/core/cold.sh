#!/usr/bin/env bash
# The disk-bound search benchmark, in one run: quillmere-find against the parallel walk+read floor
# (acqus-parallel-floor, at several thread counts: the best one counts), the one-thread floor
# (acqus-floor), its own one-thread build and ripgrep, with the page cache dropped before every timed
# run, over the slow file system, with a warm cache, its peak memory on large flat trees, and the
# Windows build under Wine against its one-thread build. Prints medians, minima and ratios as Markdown.
#   bench/core/cold.sh [ROUNDS] [SECTION...]     (default 3 rounds; sections: cold slowfs warm memory
#                                                 million wine, default all but million)
# As root (dropping the page cache, mounting FUSE). Settings from the environment:
#   SPECTRA=20000          spectra in the tree of the cold, warm and Wine sections
#   SLOWFS_SPECTRA=2000    spectra in the tree mounted through slowfs
#   SLOWFS_DELAY_US=200    slowfs's delay per operation
#   MEMORY_SPECTRA=200000  spectra in the flat tree of the memory section; million: 1,000,000
#   WARM_ROUNDS=9          rounds of the warm section (its runs are short)
#   CORES=0,1              every tool on those cores alone (taskset)
#   BEFORE=COMMIT          also quillmere-find as built at COMMIT (checked out beside the build), in
#                          the cold, slowfs, warm and Wine sections
# Builds Release builds under $QUILLMERE_BUILD (release, release-one-thread, windows-bench,
# windows-one-thread); the trees live there too (bench-tree-N, bench-tree-flat-N, made on first use).
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "$0")/../../tools/env.sh"
rounds=${1:-3}
shift || true
sections=("$@")
((${#sections[@]})) || sections=(cold slowfs warm memory wine)
spectra=${SPECTRA:-20000}
slowfs_spectra=${SLOWFS_SPECTRA:-2000}
delay_us=${SLOWFS_DELAY_US:-200}
memory_spectra=${MEMORY_SPECTRA:-200000}
warm_rounds=${WARM_ROUNDS:-9}
text=Staphylococcus
miss=quillmere-no-such-text
wants() { [[ " ${sections[*]} " == *" $1 "* ]]; }
[ "$(id -u)" = 0 ] || { echo "cold.sh: run as root (drop_caches, FUSE)" >&2; exit 1; }

# Builds: native with and without the worker threads; Windows the same when Wine is wanted.
configure() {  # dir cmake-args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
configure "$build/release"
cmake --build "$build/release" -j2 --target quillmere-find acqus-floor acqus-parallel-floor slowfs >/dev/null
configure "$build/release-one-thread" -DQUILLMERE_WORKER_THREADS=OFF
cmake --build "$build/release-one-thread" -j2 --target quillmere-find >/dev/null
find_tool=$build/release/programs/quillmere-find/quillmere-find
one_thread_tool=$build/release-one-thread/programs/quillmere-find/quillmere-find
floor_tool=$build/release/bench/core/acqus-floor
pfloor_tool=$build/release/bench/core/acqus-parallel-floor
before_tool= before_exe=
if [ -n "${BEFORE:-}" ]; then
  before_source=$build/source-$BEFORE
  [ -d "$before_source" ] || git -C "$root" worktree add --detach "$before_source" "$BEFORE" >/dev/null
  cmake -S "$before_source" -B "$build/release-at-$BEFORE" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/release-at-$BEFORE" -j2 --target quillmere-find >/dev/null
  before_tool=$build/release-at-$BEFORE/programs/quillmere-find/quillmere-find
fi
slowfs_tool=$build/release/bench/slowfs/slowfs
if wants wine; then
  for kind in windows-bench windows-one-thread; do
    args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
    [ $kind = windows-one-thread ] && args+=(-DQUILLMERE_WORKER_THREADS=OFF)
    configure "$build/$kind" "${args[@]}"
    cmake --build "$build/$kind" -j2 --target quillmere-find >/dev/null
  done
  if [ -n "$before_tool" ]; then
    cmake -S "$before_source" -B "$build/windows-at-$BEFORE" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
    cmake --build "$build/windows-at-$BEFORE" -j2 --target quillmere-find >/dev/null
    before_exe=$build/windows-at-$BEFORE/programs/quillmere-find/quillmere-find.exe
  fi
fi

tree_of() {  # maker spectra name: the tree's folder, made unless it is there with that many spectra
  local tree=$build/$3-$2
  if [ "$(cat "$tree/.spectra" 2>/dev/null)" != "$2" ]; then
    rm -rf "$tree"
    "$root/bench/core/$1" "$tree" "$2" >/dev/null
    echo "$2" >"$tree/.spectra"
  fi
  echo "$tree"
}

mount_point=$build/slowfs-mount
cleanup() {
  mountpoint -q "$mount_point" 2>/dev/null && fusermount3 -u "$mount_point"
  [ -n "${wine_started:-}" ] && stop_display
  return 0
}
trap cleanup EXIT

drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# One timed run: "wall cpu rss" of the command (stdout discarded) into $last.
measure() {
  local start=$EPOCHREALTIME
  # shellcheck disable=SC2086
  /usr/bin/time -f '%U %S %M' -o "$build/bench-time.txt" ${CORES:+taskset -c $CORES} "$@" >/dev/null ||
    [ $? = 1 ]  # rg: 1 is "none"
  last="$(awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN {print end - start}') \
$(awk 'END {print $1 + $2, $3}' "$build/bench-time.txt")"
}

# Runs every tool of the table $1 (entries "name|command...") for $rounds rounds in rotating order,
# calling $2 (a function or :) before each run; the figures go to wall[name], cpu[name], rss[name].
declare -A wall cpu rss
bench() {
  local -n tools=$1
  local before=$2 round k entry name
  wall=() cpu=() rss=()
  for ((round = 0; round < rounds; round++)); do
    for ((k = 0; k < ${#tools[@]}; k++)); do
      entry=${tools[(k + round) % ${#tools[@]}]}
      name=${entry%%|*}
      $before
      # shellcheck disable=SC2086
      measure ${entry#*|}
      read -r w c m <<<"$last"
      wall[$name]+="$w " cpu[$name]+="$c " rss[$name]+="$m "
    done
  done
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
minimum() { tr ' ' '\n' | grep . | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
summary=()

# Prints the table of $1's tools with ratios of the medians to the tool named $2.
table() {
  local -n tools=$1
  local base=$2 entry name baseWall baseCpu
  baseWall=$(echo "${wall[$base]}" | median)
  baseCpu=$(echo "${cpu[$base]}" | median)
  echo "| tool | wall s median | wall s min | ratio to $base | CPU s | CPU ratio | peak RSS KB |"
  echo "|---|---|---|---|---|---|---|"
  for entry in "${tools[@]}"; do
    name=${entry%%|*}
    local w c
    w=$(echo "${wall[$name]}" | median)
    c=$(echo "${cpu[$name]}" | median)
    printf '| %s | %.3f | %.3f | %s | %.2f | %s | %s |\n' "$name" "$w" "$(echo "${wall[$name]}" | minimum)" \
      "$(ratio "$w" "$baseWall")" "$c" "$(ratio "$c" "$baseCpu")" "$(echo "${rss[$name]}" | median)"
  done
  echo
}
med() { echo "${wall[$1]}" | median; }
# The parallel floor's tools at each of the thread counts, and the best median among them.
pfloors() {  # dir counts...
  local dir=$1 count
  shift
  for count in "$@"; do echo "parallel floor, $count threads|$pfloor_tool $count $dir"; done
}
best_pfloor() {
  local best="" name w
  for name in "${!wall[@]}"; do
    [[ $name == "parallel floor, "* ]] || continue
    w=$(med "$name")
    if [ -z "$best" ] || awk -v a="$w" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$w; fi
  done
  echo "$best"
}
before_entry() {  # dir: the entry of the build at $BEFORE, if any
  [ -n "$before_tool" ] && echo "at $BEFORE|$before_tool $1 $text"
  return 0
}

echo "$rounds rounds per section, tools in rotating order; wall-clock and CPU (user + system) seconds,"
echo "peak RSS from /usr/bin/time. $(nproc) cores, load average at start $(cut -d' ' -f1-3 /proc/loadavg)."
echo

if wants cold || wants warm || wants wine; then
  tree=$(tree_of make-tree.py "$spectra" bench-tree)
fi

if wants cold; then
  mapfile -t cold_tools < <(echo "floor|$floor_tool $tree"; echo "quillmere-find|$find_tool $tree $text"
    echo "quillmere-find, one thread|$one_thread_tool $tree $text"
    echo "rg -j8|rg -j8 -uuu -l -i -F -g acqus $text $tree"; pfloors "$tree" 16 64; before_entry "$tree")
  bench cold_tools drop_caches
  echo "### Cold cache, $spectra spectra (page cache dropped before every run)"
  echo
  table cold_tools "rg -j8"
  summary+=("cold: quillmere-find / rg -j8 $(ratio "$(med quillmere-find)" "$(med 'rg -j8')") (target <= 0.8),"`
    `" / the best parallel floor $(ratio "$(med quillmere-find)" "$(best_pfloor)") (target <= 1.15)")
fi

if wants slowfs; then
  slow_tree=$(tree_of make-tree.py "$slowfs_spectra" bench-tree)
  mkdir -p "$mount_point"
  mountpoint -q "$mount_point" && fusermount3 -u "$mount_point"
  # Enough FUSE threads that the stand-in serves as many operations at once as the search asks, kept
  # between requests (libfuse ends idle threads beyond 10, and starting them again costs each request).
  "$slowfs_tool" --delay-us "$delay_us" "$slow_tree" "$mount_point" -o ro -o max_threads=256 \
    -o max_idle_threads=256
  mapfile -t slow_tools < <(echo "quillmere-find|$find_tool $mount_point $text"
    echo "rg -j8|rg -j8 -uuu -l -i -F -g acqus $text $mount_point"; pfloors "$mount_point" 16 64
    before_entry "$mount_point")
  bench slow_tools drop_caches
  fusermount3 -u "$mount_point"
  echo "### slowfs, $delay_us us per operation, $slowfs_spectra spectra (page cache dropped before every run)"
  echo
  table slow_tools quillmere-find
  summary+=("slowfs $delay_us us, $slowfs_spectra spectra: quillmere-find / the best parallel floor"`
    `" $(ratio "$(med quillmere-find)" "$(best_pfloor)") (target <= 1.1)")
fi

if wants warm; then
  mapfile -t warm_tools < <(echo "floor|$floor_tool $tree"; echo "quillmere-find|$find_tool $tree $text"
    echo "quillmere-find, one thread|$one_thread_tool $tree $text"
    echo "rg -j8|rg -j8 -uuu -l -i -F -g acqus $text $tree"; pfloors "$tree" 8 16; before_entry "$tree")
  measure "$floor_tool" "$tree"
  measure "$floor_tool" "$tree"
  saved=$rounds
  rounds=$warm_rounds
  bench warm_tools :
  rounds=$saved
  echo "### Warm cache, $spectra spectra, $warm_rounds rounds"
  echo
  table warm_tools "rg -j8"
  summary+=("warm${CORES:+ on cores $CORES}: quillmere-find / rg -j8 $(ratio "$(med quillmere-find)" "$(med 'rg -j8')"),"`
    `" / the best parallel floor $(ratio "$(med quillmere-find)" "$(best_pfloor)"),"`
    `" / the one-thread build $(ratio "$(med quillmere-find)" "$(med 'quillmere-find, one thread')")"`
    `" (targets on 8 cores <= 0.85, <= 1.3; on 2 <= 0.9 of rg; on 1 <= 1.05 of one thread)")
fi

memory_run() {  # spectra
  local flat
  flat=$(tree_of make-flat-tree.py "$1" bench-tree-flat)
  memory_tools=(
    "quillmere-find|$find_tool $flat $miss"
    "quillmere-find, one thread|$one_thread_tool $flat $miss"
  )
  # shellcheck disable=SC2086
  measure ${memory_tools[0]#*|}  # a fresh tree's first walk is slow: warms the caches
  local saved=$rounds
  rounds=1
  bench memory_tools :
  rounds=$saved
  echo "### Peak memory, flat tree of $1 spectra (one run each after a warm-up; the times say little)"
  echo
  table memory_tools quillmere-find
  summary+=("memory at $1 spectra: quillmere-find $((${rss[quillmere-find]// /} / 1024)) MB peak"`
    `" ($(awk -v k="${rss[quillmere-find]}" -v n="$1" 'BEGIN {printf "%.0f", k * 1024 / n}') bytes per spectrum)")
}
wants memory && memory_run "$memory_spectra"
wants million && memory_run 1000000

if wants wine; then
  start_display
  wine_started=1
  windows_tree="Z:${tree//\//\\}"
  wine_tools=(
    "quillmere-find.exe|$root/cmake/wine-run.sh $build/windows-bench/programs/quillmere-find/quillmere-find.exe $windows_tree $text"
    "quillmere-find.exe, one thread|$root/cmake/wine-run.sh $build/windows-one-thread/programs/quillmere-find/quillmere-find.exe $windows_tree $text"
  )
  [ -n "$before_exe" ] && wine_tools+=("at $BEFORE|$root/cmake/wine-run.sh $before_exe $windows_tree $text")
  # shellcheck disable=SC2086
  measure ${wine_tools[0]#*|}  # the first Wine process of a session starts slowly
  bench wine_tools :
  echo "### Wine, $spectra spectra, warm cache"
  echo
  table wine_tools "quillmere-find.exe, one thread"
  summary+=("wine: quillmere-find.exe / one-thread build"`
    `" $(ratio "$(med quillmere-find.exe)" "$(med 'quillmere-find.exe, one thread')")"`
    `"${before_exe:+, / at $BEFORE $(ratio "$(med quillmere-find.exe)" "$(med "at $BEFORE")") (target <= 1.0)}")
fi

echo "### Summary (ratios of medians)"
echo
for line in "${summary[@]}"; do echo "- $line"; done
