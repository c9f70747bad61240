#!/usr/bin/env bash
# Builds Quillmere.exe and opens its window under Wine. The first time it writes a small demo tree of
# spectra under the build folder and, when no start directory is stored yet, stores that tree as
# LastPath in HKCU\Software\Quillmere of the build's Wine prefix, so that a search finds something.
# With no usable display it starts a virtual one, runs a search in the window (xdotool), saves a
# screenshot, prints where it is and ends the program.
#   tools/run.sh [SEARCH_TEXT]        (SEARCH_TEXT for the run without a display; default: coli)
set -euo pipefail
source "$(dirname "$0")/env.sh"
search_text=${1:-coli}

"$root/tools/setup.sh" "$build"
configure_tree windows -DCMAKE_BUILD_TYPE=Release
cmake --build "$build/windows" --target Quillmere flexanalysis-standin window-probe >/dev/null
"$root/tools/register-standin.sh"
exe=$build/windows/programs/quillmere/Quillmere.exe
probe=$build/windows/tests/packaging/window-probe.exe

demo=$build/demo-spectra
if [ ! -f "$demo/.complete" ]; then
  rm -rf "$demo"
  "$root/tools/demo-tree.sh" "$demo"
  touch "$demo/.complete"
fi
if ! wine_run reg query 'HKCU\Software\Quillmere' /v LastPath >/dev/null 2>&1; then
  wine_run reg add 'HKCU\Software\Quillmere' /v LastPath /t REG_SZ /d "$(windows_path "$demo")" /f >/dev/null 2>&1
  echo "run: start directory set to the demo tree $(windows_path "$demo")"
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$root/cmake/wine-run.sh" "$exe"
fi

# No display: a virtual one, a search typed into the window, a screenshot. A Wine server left running
# in the prefix would make start_display fail, so it ends first.
wineserver -k 2>/dev/null || true
start_display
wine_run "$exe" &
probe_rows() { wine_run "$probe" rows 'Quillmere - ' 2>/dev/null; }
window=""
window_shown() { window=$(xdotool search --name '^Quillmere - ' 2>/dev/null | head -1) && [ -n "$window" ]; }
wait_until window_shown || { echo "run: the window did not appear" >&2; exit 1; }
# Clicks into the search text field, then on Search, where the probe finds them in the window's client
# coordinates: without a window manager no frame is drawn, so the X window is the client area.
click() {  # the probe's path to the control
  local at
  at=$(wine_run "$probe" at 'Quillmere - ' "$@")
  xdotool mousemove --window "$window" $at click 1
}
field_holds_text() { [ "$(wine_run "$probe" text 'Quillmere - ' 'Edit@Search for:' 2>/dev/null)" = "$search_text" ]; }
click 'Edit@Search for:'
xdotool type --delay 30 "$search_text"
wait_until field_holds_text || echo "run: the search text field does not show '$search_text'" >&2
click Button=Search
# The picture is taken once the list shows rows and two looks a second apart agree, or, for a text
# that finds nothing, once the bound is reached.
rows_settled() {
  local before
  before=$(probe_rows) && [ -n "$before" ] && sleep 1 && [ "$(probe_rows)" = "$before" ]
}
wait_until rows_settled || echo "run: the list shows no rows for '$search_text'" >&2
xdotool mousemove --window "$window" 300 250
shot=$build/quillmere-window.png
import -window "$window" "$shot"
echo "run: screenshot of the window after a search for '$search_text': $shot"
