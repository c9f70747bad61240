#!/usr/bin/env bash
# The one way the project starts a Windows program under Wine: in the project's private prefix (never
# ~/.wine), with the Wine loader of the program's own bitness. A 64-bit program, and every Wine
# builtin named without a path (reg, winepath, msiexec, wineboot, start, cmd), runs under the 64-bit
# loader, so that it never waits for 32-bit Wine; Debian's `wine` would start the 32-bit loader first,
# which on a kernel without 32-bit support runs under emulation. A 32-bit program runs under the
# 32-bit loader.
#   wine-run.sh PROGRAM.exe|BUILTIN [ARGUMENTS...]
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${QUILLMERE_BUILD:-$root/build}/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No crash debugger (a crashed test would wait in `winedbg --auto` instead of failing) and no desktop
# menu entries in this machine's home folder.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winedbg.exe,winemenubuilder.exe=d}

# A program named by its Windows path (C:\dir\program.exe) is read through the prefix's drives.
file=$1
if [[ $file =~ ^([A-Za-z]):\\(.*)$ ]]; then
  drive=${BASH_REMATCH[1],}
  file=$WINEPREFIX/dosdevices/$drive:/${BASH_REMATCH[2]//\\//}
fi
if [ ! -f "$file" ]; then
  exec /usr/lib/wine/wine64 "$@"
fi
# The machine field of the PE header: 8664 for x86-64, 014c for i386.
machine=$(od -An -tu4 -j60 -N4 "$file" 2>/dev/null | tr -d ' ')
[ -n "$machine" ] && machine=$(od -An -tx2 -j$((machine + 4)) -N2 "$file" | tr -d ' ')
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
