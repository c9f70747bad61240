#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix (never ~/.wine), with the Wine
# loader of the program's own bitness: the 64-bit loader for a 64-bit program, so that it never
# depends on whether 32-bit Wine is installed, and the 32-bit loader for a 32-bit one.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${QUILLMERE_BUILD:-$root/build}/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}

# The machine field of the PE header: 8664 for x86-64, 014c for i386.
machine=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
[ -n "$machine" ] && machine=$(od -An -tx2 -j$((machine + 4)) -N2 "$1" | tr -d ' ')
case "$machine" in
  8664) exec /usr/lib/wine/wine64 "$@" ;;
  014c)
    if [ ! -x /usr/lib/wine/wine ]; then
      echo "wine-run: $1 is a 32-bit program, and 32-bit Wine (wine32:i386) is not installed" >&2
      exit 1
    fi
    exec /usr/lib/wine/wine "$@" ;;
  *) echo "wine-run: $1 is not a Windows program for x86-64 or i386" >&2; exit 1 ;;
esac
