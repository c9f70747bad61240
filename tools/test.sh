#!/usr/bin/env bash
# Runs every test: the native build (with AddressSanitizer and UBSan), the Windows build under Wine
# with a virtual display, and a short fuzzing smoke run. Installs what it needs first.
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$root/tools/setup.sh" "$build"

echo "== native build and tests"
build_tree native -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON
ctest --test-dir "$build/native" --output-on-failure -j2

echo "== windows build and tests (Wine)"
build_tree windows -DCMAKE_BUILD_TYPE=Release
start_display
"$root/tools/register-standin.sh"
ctest --test-dir "$build/windows" --output-on-failure

if [ -x "$root/tools/fuzz.sh" ]; then
  echo "== fuzzing smoke run"
  "$root/tools/fuzz.sh" 30
fi
