#!/usr/bin/env bash
# cmake/wine-run.sh starts each program under the Wine loader of its own bitness: the 64-bit loader
# for a builtin named without a path and for a 64-bit program, which then never starts the 32-bit
# loader (under emulation it would cost minutes), and the 32-bit loader first for a 32-bit program.
# The program shows the bitness it ran with in PROCESSOR_ARCHITECTURE (AMD64 or x86).
#   wine-run-test.sh 64|32    64: a builtin and 64-bit programs; 32: 32-bit programs
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$root/cmake/wine-run.sh
prefix=${WINEPREFIX:-${QUILLMERE_BUILD:-$root/build}/wineprefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # name expected-architecture first-loader program
  local name=$1 architecture=$2 loader=$3 got loaders
  # Into files: a command substitution would wait for the Wine helpers that inherit its output.
  strace -f -qq -e trace=execve -e signal=none -o "$work/trace" \
    "$runner" "$4" /c echo %PROCESSOR_ARCHITECTURE% </dev/null >"$work/out" 2>/dev/null || true
  got=$(tr -d '\r\n' <"$work/out")
  loaders=$(grep -o 'execve("/usr/lib/wine/wine\(64\)\?"' "$work/trace" | sed 's/execve("\(.*\)"/\1/' | uniq)
  if [ "$got" != "$architecture" ]; then
    echo "FAIL $name: ran as $got, expected $architecture"; failures=$((failures + 1))
  elif [ "$(head -1 <<<"$loaders")" != "$loader" ]; then
    echo "FAIL $name: the first loader was ${loaders%%$'\n'*}, expected $loader"; failures=$((failures + 1))
  elif [ "$loader" = /usr/lib/wine/wine64 ] && grep -qx /usr/lib/wine/wine <<<"$loaders"; then
    echo "FAIL $name: the 32-bit loader was started too"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case $1 in
  64)
    check "a builtin named without a path" AMD64 /usr/lib/wine/wine64 cmd.exe
    check "a 64-bit program by its Unix path" AMD64 /usr/lib/wine/wine64 "$prefix/drive_c/windows/system32/cmd.exe"
    check "a 64-bit program by its Windows path" AMD64 /usr/lib/wine/wine64 'C:\windows\system32\cmd.exe' ;;
  32)
    check "a 32-bit program by its Unix path" x86 /usr/lib/wine/wine "$prefix/drive_c/windows/syswow64/cmd.exe"
    check "a 32-bit program by its Windows path" x86 /usr/lib/wine/wine 'C:\windows\syswow64\cmd.exe' ;;
esac
exit $((failures > 0))
