#!/usr/bin/env bash
# Makes the user guide's pictures from the real window under a virtual display: after a search,
# sorted by a column, with rows selected and then opened in the flexAnalysis stand-in, with the
# folder browser open, and with an error box. Run it again whenever the window changes, and look at
# every picture before it goes in.
#   tools/screenshots.sh [OUT_DIR]        (default: docs/images)
# The run has a Wine prefix of its own under <build>/screenshots, with drive D: holding a demo tree,
# so that the pictures show the paths a lab PC shows and the project's own prefix stays untouched.
# The windows are drawn as on Windows: Wine's virtual desktop draws their frames and title bars, the
# prefix has Wine's Tahoma and Marlett (title bar buttons), and the folder browser lacks Wine's own
# entries for the Unix root and the Linux trash, and no drive Z: (Wine's view of the Unix root): the
# programs run from drive C:.
set -euo pipefail
source "$(dirname "$0")/env.sh"
out=$(realpath -m "${1:-$root/docs/images}")

"$root/tools/setup.sh" "$build" >/dev/null
cmake -S "$root" -B "$build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/windows" --target Quillmere flexanalysis-standin window-probe >/dev/null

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
  make_prefix
  wineserver -p 60
fi
ln -sfn "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
rm -f "$WINEPREFIX/dosdevices/z:"
mkdir -p "$WINEPREFIX/drive_c/screenshots"
cp "$build/windows/programs/quillmere/Quillmere.exe" "$build/windows/tools/fixtures/flexanalysis-standin/flexanalysis-standin.exe" \
  "$build/windows/tests/packaging/window-probe.exe" "$WINEPREFIX/drive_c/screenshots/"
exe='C:\screenshots\Quillmere.exe'
standin='C:\screenshots\flexanalysis-standin.exe'
probe='C:\screenshots\window-probe.exe'
cd "$WINEPREFIX/drive_c"  # a working folder that the programs can reach
cp /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
reg() { wine_run reg "$@" >/dev/null 2>&1; }
# Every window of the prefix opens on one virtual desktop of this size.
reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f
reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1000x700 /f
# The shell's "/" (the Unix file system) and "Trash" entries on the Desktop, in both registry views.
for view in 32 64; do
  for entry in '{9D20AAE8-0625-44B0-9CA7-71889C2254D9}' '{645FF040-5081-101B-9F08-00AA002F954E}'; do
    reg delete "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\Namespace\\$entry" \
      /f /reg:$view || true
  done
done
wine_run "$standin" /RegServer </dev/null >/dev/null 2>&1

set_start_directory() {
  reg add 'HKCU\Software\Quillmere' /v LastPath /t REG_SZ /d "$1" /f
}

found_window=""
window_shown() { found_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$found_window" ]; }
wait_for_window() {  # caption pattern; prints the window id
  wait_until window_shown "$1" || { echo "screenshots: no window '$1' appeared" >&2; exit 1; }
  echo "$found_window"
}

# The list's rows, once it shows some and two looks a second apart agree.
rows_settled() {
  local before
  before=$(wine_run "$probe" rows 'Quillmere - ' 2>/dev/null) && [ -n "$before" ] && sleep 1 &&
    [ "$(wine_run "$probe" rows 'Quillmere - ' 2>/dev/null)" = "$before" ]
}

# The windows on the desktop, cut to the smallest box that holds them all with a margin of the
# desktop's colour.
shoot_screen() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 1000x700+0+0 +repage -trim +repage \
    -bordercolor "$(convert "$work/screen.png" -format '%[pixel:p{999,699}]' info:)" -border 12 "$out/$1"
  echo "screenshots: $out/$1"
}

shoot_window() {  # window-id file: the window with its frame and title bar
  import -window "$1" "$out/$2"
  echo "screenshots: $out/$2"
}

probe_click() {  # window-probe verb and arguments: a click in the main window where the probe finds the place
  local at x y
  at=$(wine_run "$probe" "$@")
  read -r x y <<<"$at"
  xdotool mousemove --window "$main" $((x + client_x)) $((y + client_y)) click 1
  sleep 0.4
}
click() { probe_click at 'Quillmere - ' "$@"; }  # the probe's path to a control of the main window
click_column() { probe_click column 'Quillmere - ' "$1"; }
click_row() { probe_click row 'Quillmere - ' "$1"; }

start_quillmere() {
  wine_run "$exe" </dev/null >/dev/null 2>&1 &
  main=$(wait_for_window '^Quillmere - ')
  # Top left, clear of the dialogs that open centred on the screen.
  xdotool windowmove "$main" 20 20
  sleep 1
  read -r client_x client_y < <(wine_run "$probe" client 'Quillmere - ')
}

close_window() {  # window-id: a click on the close button at the title bar's right end
  local width
  width=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  xdotool mousemove --window "$1" $((width - client_x - 9)) $((client_y / 2 + 2)) click 1
}

quillmere_gone() { ! xdotool search --name '^Quillmere - ' >/dev/null 2>&1; }
close_quillmere() {
  close_window "$main"
  wait_until quillmere_gone || { echo "screenshots: the main window did not close" >&2; exit 1; }
}

# 1. A search for a text in the comments.
set_start_directory 'D:\Spectra'
start_quillmere
click 'Edit@Search for:'
xdotool type --delay 40 "coli"
click Button=Search
wait_until rows_settled || { echo "screenshots: the search showed no rows" >&2; exit 1; }
xdotool mousemove --window "$main" 700 330
shoot_window "$main" search.png

# 2. Sorted by acquisition date, newest first: two clicks on the AcquDate header.
click_column AcquDate
sleep 1
click_column AcquDate
sleep 1
xdotool mousemove --window "$main" 700 330
shoot_window "$main" sorted.png

# 3. Three rows selected, then opened in flexAnalysis (here its stand-in). The selection shows
# while the list has the focus, so it is taken before the click on Open.
click_row 0
xdotool keydown shift
click_row 2
xdotool keyup shift
xdotool mousemove --window "$main" 700 330
sleep 0.5
shoot_window "$main" open-selected.png
click 'Button=Open in FlexAnalysis'
standin_window=$(wait_for_window '^flexAnalysis stand-in$')
sleep 1
xdotool windowmove "$standin_window" 330 250
sleep 1
shoot_screen open-in-flexanalysis.png
close_window "$standin_window"
sleep 1

# 4. The folder browser, opened with the field's folder button.
click 'Edit@Start Path' Button
wait_for_window 'Browse for Folder|Select Start Directory' >/dev/null
sleep 2
shoot_screen folder-browser.png
xdotool key Escape  # to the dialog, which has the focus
sleep 1
close_quillmere

# 5. The error box of a search whose start directory is gone (a folder moved, a drive not there).
set_start_directory 'D:\Spectra\Plate09'
start_quillmere
click 'Edit@Search for:'
xdotool type --delay 40 "coli"
click Button=Search
wait_for_window '^Quillmere$|Error' >/dev/null
sleep 1
shoot_screen error-box.png
xdotool key Return
sleep 1
close_quillmere
