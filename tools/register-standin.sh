#!/usr/bin/env bash
# Registers a built flexAnalysis stand-in in the project's Wine prefix (its class, type library and
# interfaces, for 64-bit and 32-bit clients alike), so that Quillmere's Open button finds a
# flexAnalysis to talk to. Idempotent: it writes the same keys again. Takes one Wine process start.
#   tools/register-standin.sh [TREE]   TREE: windows (the 64-bit stand-in, default) or windows32;
#                                      the build folder as in env.sh: QUILLMERE_BUILD or build/
set -euo pipefail
source "$(dirname "$0")/env.sh"

exe=$build/${1:-windows}/tools/fixtures/flexanalysis-standin/flexanalysis-standin.exe
if [ ! -f "$exe" ]; then
  echo "register-standin: $exe is not built" >&2
  exit 1
fi
# Wine's helper processes started now inherit these streams: keep them off the caller's pipes.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if ! "$root/cmake/wine-run.sh" "$exe" /RegServer </dev/null >/dev/null 2>"$errors"; then
  echo "register-standin: registering $exe failed" >&2
  grep -v -e '^wine:' -e 'wine32' "$errors" >&2 || true
  exit 1
fi
