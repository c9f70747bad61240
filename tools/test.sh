#!/usr/bin/env bash
# Runs every test: the native build (with AddressSanitizer and UBSan), the core tests under
# ThreadSanitizer, a short fuzzing smoke run, the 64-bit and the 32-bit Windows builds, each suite
# under the Wine of its own bitness with a virtual display, and the release packages (zips, MSI
# installed under Wine). Installs what it needs first. Its last lines say what ran where; a suite
# that this machine cannot run is named there, loudly, with the reason.
set -euo pipefail
source "$(dirname "$0")/env.sh"

ran=()
not_run=()
summary() {
  local status=$?
  stop_display
  echo
  echo "== what ran where"
  local line
  for line in "${ran[@]}"; do echo "  ran: $line"; done
  for line in "${not_run[@]}"; do
    echo "  !!! NOT RUN: $line" >&2
  done
  ((status == 0)) || echo "  the run FAILED (status $status)" >&2
  exit "$status"
}
trap summary EXIT
stage() {
  stage_start=$SECONDS
  echo "== $1"
}
stage_done() { ran+=("$1 ($((SECONDS - stage_start)) s)"); }

"$root/tools/setup.sh" "$build"
# How setup found 32-bit programs to run: native, qemu (user emulation), or none and why.
wine32=$(cat "$build/wine32.txt")

stage "native build and tests"
build_tree native -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON
ctest --test-dir "$build/native" --output-on-failure -j2
stage_done "native build and tests, sanitizers on (this machine)"

stage "core tests under ThreadSanitizer (the listing threads, which read and match ahead)"
cmake -S "$root" -B "$build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build/tsan" --target core_tests
TSAN_OPTIONS=halt_on_error=1 "$build/tsan/tests/core/core_tests" --gtest_brief=1
stage_done "core tests under ThreadSanitizer (this machine)"

stage "fuzzing smoke run (30 s)"
fuzz_log=$build/fuzz-smoke.log
if "$root/tools/fuzz.sh" 30 >"$fuzz_log" 2>&1; then
  grep -E '^stat::number_of_executed_units|^Done' "$fuzz_log" || true
else
  tail -40 "$fuzz_log"
  echo "fuzzing found a failure; the whole log is $fuzz_log" >&2
  exit 1
fi
stage_done "fuzzing smoke run (this machine)"

stage "windows builds (64-bit and 32-bit)"
build_tree windows -DCMAKE_BUILD_TYPE=Release
build_tree windows32 -DCMAKE_BUILD_TYPE=Release
stage_done "64-bit and 32-bit Windows builds, every program and test"

# A Windows suite: in a Wine server of its own, started with its helper processes before ctest (the
# first Wine process of a server leaves helpers that would hold ctest's output open), and with the
# stand-in of its bitness registered. A hung test fails at the timeout.
wine_suite() {  # TREE [CTEST_ARGUMENTS...]
  restart_wine_server
  "$root/tools/register-standin.sh" "$1"
  ctest --test-dir "$build/$1" --output-on-failure --timeout 300 "${@:2}"
}

# How much of the 32-bit proof this machine can run. Under qemu-i386 user emulation a 32-bit Wine
# process crashes or loses its server connection as soon as two of its threads call Wine at once (a
# search's listing and reading threads, COM's threads in the stand-in and its clients; measured with
# qemu 7.2 and 10.0 alike), while one thread runs 1.3 to 5 times slower than the 64-bit build. There
# the 32-bit build proves what runs on one thread (label one_thread), and the rest is named below.
one_thread_reason="32-bit Wine runs here only under qemu-i386 user emulation, where a 32-bit process crashes once two of its threads call Wine at once"
start_display
case "$wine32" in
  native)
    stage "64-bit windows tests (64-bit Wine)"
    wine_suite windows -LE subset
    stage_done "64-bit Windows suite under 64-bit Wine, with the 32-bit stand-in too"
    stage "32-bit windows tests (32-bit Wine)"
    wine_suite windows32 -LE subset
    stage_done "32-bit Windows suite under 32-bit Wine, with the 64-bit stand-in too"
    ;;
  qemu)
    stage "64-bit windows tests (64-bit Wine), without the 32-bit stand-in"
    wine_suite windows -LE 'other_bitness|subset'
    stage_done "64-bit Windows suite under 64-bit Wine, but for its tests against the 32-bit stand-in"
    stage "32-bit windows tests on one thread (32-bit Wine under qemu-i386)"
    wine_suite windows32 -L one_thread
    stage_done "32-bit Windows suite's one-thread part under qemu-i386 user emulation: $(ctest --test-dir "$build/windows32" -N -L one_thread | grep -c 'Test *#') tests"
    not_run+=("the rest of the 32-bit Windows suite (build/windows32, all but ctest -L one_thread) and the 64-bit tests against the 32-bit stand-in (ctest -L other_bitness): $one_thread_reason")
    echo "!!! NOT RUN: ${not_run[-1]}" >&2
    ;;
  *)
    stage "64-bit windows tests (64-bit Wine), without the 32-bit stand-in"
    wine_suite windows -LE 'other_bitness|subset'
    stage_done "64-bit Windows suite under 64-bit Wine, but for its tests against the 32-bit stand-in"
    not_run+=("the 32-bit Windows suite (build/windows32) and the 64-bit tests against the 32-bit stand-in (ctest -L other_bitness): no 32-bit Wine here: ${wine32#none: }")
    echo "!!! NOT RUN: ${not_run[-1]}" >&2
    ;;
esac

stage "release packages"
stop_display
"$root/tools/package.sh"
"$root/tests/packaging/package-test.sh"
case "$wine32" in
  native) stage_done "release packages, the MSI installed and removed under Wine, its program searched" ;;
  qemu)
    stage_done "release packages, the MSI installed and removed under Wine"
    not_run+=("the installed 32-bit program's window (package test): $one_thread_reason") ;;
  *)
    stage_done "release packages, the MSI installed and removed under Wine"
    not_run+=("the installed 32-bit program's window (package test): no 32-bit Wine here: ${wine32#none: }") ;;
esac
