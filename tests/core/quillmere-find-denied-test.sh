#!/usr/bin/env bash
# Runs the Windows quillmere-find under Wine over a tree with a folder it may not list: that folder
# contributes nothing and the rest is searched.
#   quillmere-find-denied-test.sh PROGRAM
# Root may list anything, so as root the search runs as the unprivileged user nobody, in a Wine prefix
# of its own (Wine refuses a prefix owned by someone else) that is made once under the build folder.
set -euo pipefail
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$root/cmake/wine-run.sh
work=$(mktemp -d)
nobodyServer=

cleanup() {
  # Wine as nobody keeps a server of its own; stop it, and only it.
  if [ -n "$nobodyServer" ]; then as_nobody wineserver -k 2>/dev/null || true; fi
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Start directory: its own hit, then a folder without access that holds a hit, then a later folder
# with another hit (folders are walked in listing order, which the run with access below pins).
mkdir -p "$work/start/closed" "$work/start/open"
for file in acqus closed/acqus open/acqus; do printf '##$POLARI= 1\r\n' >"$work/start/$file"; done
chmod 755 "$work"
chmod 000 "$work/start/closed"

start="Z:${work//\//\\}\\start"
header=$'Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n'
hit=$'\t\t\tpositive\r\n'
top="$start\\acqus$hit" closed="$start\\closed\\acqus$hit" open="$start\\open\\acqus$hit"
failures=0

check() {  # name expected-stdout command...
  local name=$1 expected=$2
  shift 2
  local got=0
  "$@" "$program" "$start" polari >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != 0 ]; then
    echo "FAIL $name: exit status $got, expected 0"; cat "$work/err"; failures=$((failures + 1))
  elif ! cmp -s "$work/out" <(printf '%s' "$expected"); then
    echo "FAIL $name: standard output differs"; od -c "$work/out" | head -20; failures=$((failures + 1))
  elif [ -s "$work/err" ]; then
    echo "FAIL $name: standard error is not empty"; cat "$work/err"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

as_nobody() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -u DISPLAY HOME="$nobodyHome" WINEPREFIX="$nobodyPrefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES=winedbg.exe,winemenubuilder.exe=d "$@"
}

if [ "$(id -u)" = 0 ]; then
  # The fixture tells the outcomes apart: with access, all three are found.
  check with-access "$header$top$closed$open" "$runner"

  nobodyDir=${QUILLMERE_BUILD:-$root/build}/wine-nobody
  nobodyPrefix=$nobodyDir/wineprefix
  nobodyHome=$nobodyDir/home
  nobodyServer=yes
  if [ ! -f "$nobodyPrefix/system.reg" ]; then
    echo "making the Wine prefix of nobody: $nobodyPrefix"
    mkdir -p "$nobodyPrefix" "$nobodyHome"
    chown -R nobody:nogroup "$nobodyDir"
    as_nobody "$runner" wineboot -i </dev/null >/dev/null 2>&1 || true
    as_nobody wineserver -w
  fi
  check access-denied "$header$top$open" as_nobody "$runner"
else
  chmod 755 "$work/start/closed"
  check with-access "$header$top$closed$open" "$runner"
  chmod 000 "$work/start/closed"
  check access-denied "$header$top$open" "$runner"
fi

exit $((failures > 0))
