#!/usr/bin/env bash
# Runs every test: the native build (with AddressSanitizer and UBSan), the core tests under
# ThreadSanitizer, a short fuzzing smoke run, the 64-bit Windows build under Wine with a virtual
# display, the 32-bit Windows build, and the release packages (zips, MSI installed under Wine).
# Installs what it needs first.
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$root/tools/setup.sh" "$build"

echo "== native build and tests"
build_tree native -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON
ctest --test-dir "$build/native" --output-on-failure -j2

echo "== core tests under ThreadSanitizer (the read-ahead's threads)"
cmake -S "$root" -B "$build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build/tsan" --target core_tests
TSAN_OPTIONS=halt_on_error=1 "$build/tsan/tests/core/core_tests" --gtest_brief=1

echo "== fuzzing smoke run (30 s)"
fuzz_log=$build/fuzz-smoke.log
if "$root/tools/fuzz.sh" 30 >"$fuzz_log" 2>&1; then
  grep -E '^stat::number_of_executed_units|^Done' "$fuzz_log" || true
else
  tail -40 "$fuzz_log"
  echo "fuzzing found a failure; the whole log is $fuzz_log" >&2
  exit 1
fi

echo "== windows build and tests (Wine)"
build_tree windows -DCMAKE_BUILD_TYPE=Release
start_display
"$root/tools/register-standin.sh"
ctest --test-dir "$build/windows" --output-on-failure

echo "== 32-bit windows build (every program and test; its tests cannot start on this machine's kernel)"
build_tree windows32 -DCMAKE_BUILD_TYPE=Release

echo "== release packages"
stop_display
trap - EXIT
"$root/tools/package.sh"
"$root/tests/packaging/package-test.sh"
