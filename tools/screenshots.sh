#!/usr/bin/env bash
# Makes the user guide's pictures from the real window under a virtual display: after a search,
# sorted by a column, with the folder browser open, with an error box, and the flexAnalysis
# stand-in's window with the spectra it was asked to open. Run it again whenever the window
# changes, and look at every picture before it goes in.
#   tools/screenshots.sh [OUT_DIR]        (default: docs/images)
# The run has a Wine prefix of its own under <build>/screenshots, with drive D: holding a demo tree,
# so that the pictures show the paths a lab PC shows and the project's own prefix stays untouched.
set -euo pipefail
source "$(dirname "$0")/env.sh"
out=$(realpath -m "${1:-$root/docs/images}")

"$root/tools/setup.sh" "$build" >/dev/null
build_tree windows -DCMAKE_BUILD_TYPE=Release >/dev/null
exe=$build/windows/window/Quillmere.exe
standin=$build/windows/tools/flexanalysis-standin/flexanalysis-standin.exe

work=$build/screenshots
export WINEPREFIX=$work/wineprefix
mkdir -p "$work" "$out"
if [ ! -f "$work/drive-d/Spectra/.complete" ]; then
  rm -rf "$work/drive-d"
  "$root/tools/demo-tree.sh" "$work/drive-d/Spectra"
  touch "$work/drive-d/Spectra/.complete"
fi
start_display
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p 60
fi
ln -sfn "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
wine "$standin" /RegServer </dev/null >/dev/null 2>&1

set_start_directory() {
  wine reg add 'HKCU\Software\Quillmere' /v LastPath /t REG_SZ /d "$1" /f >/dev/null 2>&1
}

wait_for_window() {  # caption pattern; prints the window id
  local id=""
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "screenshots: no window '$1' appeared" >&2; exit 1; }
  echo "$id"
}

# The windows on the screen, cut to the smallest box that holds them all, on a desktop colour: the
# screen is black, and the black around the windows is filled from a corner, so that black text stays.
shoot_screen() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -trim +repage -bordercolor black -border 12 \
    -fill '#3b6e8f' -draw 'color 0,0 floodfill' "$out/$1"
  echo "screenshots: $out/$1"
}

shoot_window() {  # window-id file
  import -window "$1" "$out/$2"
  echo "screenshots: $out/$2"
}

click() {  # window x y  (in the window's 96-dpi client coordinates)
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}

start_quillmere() {
  wine "$exe" </dev/null >/dev/null 2>&1 &
  main=$(wait_for_window '^Quillmere - ')
  # Top left, clear of the dialogs that open centred on the screen.
  xdotool windowmove "$main" 20 20
  sleep 1
}

close_quillmere() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" alt+F4
  for _ in $(seq 50); do xdotool search --name '^Quillmere - ' >/dev/null 2>&1 || return 0; sleep 0.2; done
  echo "screenshots: the main window did not close" >&2
  exit 1
}

# 1. A search for a text in the comments.
set_start_directory 'D:\Spectra'
start_quillmere
click "$main" 200 76
xdotool type --delay 40 "coli"
click "$main" 385 77
sleep 3
xdotool mousemove --window "$main" 700 300
shoot_window "$main" search.png

# 2. Sorted by acquisition date, newest first: two clicks on the AcquDate header.
click "$main" 610 114
sleep 1
click "$main" 610 114
sleep 1
xdotool mousemove --window "$main" 700 300
shoot_window "$main" sorted.png

# 3. Three rows selected and opened in flexAnalysis (here its stand-in).
click "$main" 120 131
xdotool keydown shift
click "$main" 120 163
xdotool keyup shift
click "$main" 644 386
standin_window=$(wait_for_window '^flexAnalysis stand-in$')
sleep 1
xdotool windowmove "$standin_window" 380 300
sleep 1
shoot_screen open-in-flexanalysis.png
xdotool key --window "$standin_window" alt+F4
sleep 1

# 4. The folder browser, opened with the field's folder button.
click "$main" 423 34
browser=$(wait_for_window 'Browse for Folder|Select Start Directory')
sleep 2
shoot_screen folder-browser.png
xdotool key --window "$browser" Escape
sleep 1
close_quillmere

# 5. The error box of a search whose start directory is gone (a folder moved, a drive not there).
set_start_directory 'D:\Spectra\Plate09'
start_quillmere
click "$main" 200 76
xdotool type --delay 40 "coli"
click "$main" 385 77
box=$(wait_for_window '^Quillmere$|Error')
sleep 1
shoot_screen error-box.png
xdotool key --window "$box" Return
sleep 1
close_quillmere
