#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix (never ~/.wine).
# The prefix is <build>/wineprefix, where <build> is QUILLMERE_BUILD or the repository's build/.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${QUILLMERE_BUILD:-$root/build}/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
