#!/usr/bin/env bash
# Builds the parameter reader's libFuzzer target with clang, ASan and UBSan in $QUILLMERE_BUILD/fuzz and
# runs it for SECONDS (default 30), seeded from tests/core/fuzz-seeds; the corpus it grows stays in
# the build folder for the next run. Fails when the fuzzer finds a crash.
#   tools/fuzz.sh [SECONDS] [extra libFuzzer options]
set -euo pipefail
source "$(dirname "$0")/env.sh"
seconds=${1:-30}
shift || true

dir=$build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$dir" -G Ninja -DQUILLMERE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" -j2 --target parameter_fuzz >/dev/null

mkdir -p "$dir/corpus" "$dir/crashes"
"$dir/tests/core/parameter_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$dir/crashes/" "$@" "$dir/corpus" "$root/tests/core/fuzz-seeds"
