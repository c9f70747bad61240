#!/usr/bin/env bash
# Checks the packages that tools/package.sh wrote, as a lab PC gets them:
# - each zip holds exactly the two programs and README.txt, of its bitness, needing no mingw DLL;
# - the MSI holds exactly those files of the 32-bit build and registers no COM class (the flexAnalysis
#   stand-in's registration would take flexAnalysis's class identifier on a real lab PC);
# - as lab IT uses it, under Wine with msiexec: installed over an earlier version it leaves one
#   installation of its own version (one uninstall entry, its files), per machine in Program Files
#   with a Start-menu shortcut; the installed 32-bit program starts from that shortcut, searches and
#   shows the rows it found; msiexec /x leaves nothing behind; over a later version it is refused
#   with its message and leaves the later one as it was.
# The earlier and later versions are the same programs packaged under other version numbers, with
# their own readme and a few bytes appended to each program, so that the versions' files differ.
# Runs in a Wine prefix of its own, so that it shows a clean PC.
#   tests/packaging/package-test.sh          (after tools/package.sh; build folder as in env.sh)
set -euo pipefail
source "$(dirname "$0")/../../tools/env.sh"
dist=$build/dist
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/windows/CMakeCache.txt")
msi=$dist/Quillmere-$version.msi
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wineprefix
passed=0
failed=0

pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
expect() {  # name command...
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# The PE header's machine field: 14c for 32-bit x86, 8664 for x86-64.
machine() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read(4096)
pe = struct.unpack_from('<I', data, 0x3c)[0]
print('%x' % struct.unpack_from('<H', data, pe + 4)[0])
EOF
}

# Every DLL a program imports is Windows' own: the mingw runtime DLLs (lib*.dll) are not on a lab PC.
system_imports_only() {
  ! x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | grep -qi '^lib'
}

for arch in win32 win64; do
  zip=$dist/Quillmere-$version-$arch.zip
  top=Quillmere-$version-$arch
  expected=$(printf '%s\n' "$top/" "$top/Quillmere.exe" "$top/README.txt" "$top/quillmere-find.exe")
  expect "$arch zip holds exactly the programs and the readme" \
    test "$(unzip -Z1 "$zip" | LC_ALL=C sort)" = "$expected"
  rm -rf "$work/$arch"
  unzip -q "$zip" -d "$work/$arch"
  want=$([ "$arch" = win32 ] && echo 14c || echo 8664)
  for program in Quillmere.exe quillmere-find.exe; do
    expect "$arch zip: $program is built for machine $want" test "$(machine "$work/$arch/$top/$program")" = "$want"
    expect "$arch zip: $program needs no mingw DLL" system_imports_only "$work/$arch/$top/$program"
  done
  expect "$arch zip: the readme has Windows line ends" grep -q $'\r$' "$work/$arch/$top/README.txt"
done

msiinfo export "$msi" File >"$work/file-table"
expect "msi holds exactly the programs and the readme" \
  test "$(tail -n +4 "$work/file-table" | cut -f3 | LC_ALL=C sort)" = "$(printf '%s\n' Quillmere.exe README.txt quillmere-find.exe)"
expect "msi installs per machine" bash -c 'msiinfo export "$1" Property | grep -q "^ALLUSERS\s1"' _ "$msi"
expect "msi is a 32-bit package" bash -c 'msiinfo suminfo "$1" | grep -q "^Template: Intel;1033$"' _ "$msi"
for table in Registry Class ProgId TypeLib Extension; do
  msiinfo export "$msi" "$table" >"$work/$table-table" 2>/dev/null || true
done
expect "msi registers no COM class or type library" \
  bash -c '! grep -qi -e CLSID -e TypeLib -e Interface "$1"/Registry-table && ! [ -s "$1"/Class-table ] && ! [ -s "$1"/TypeLib-table ]' _ "$work"
msiextract -C "$work/msi-files" "$msi" >/dev/null
expect "msi's 32-bit program is the win32 zip's" \
  cmp -s "$(find "$work/msi-files" -name Quillmere.exe)" "$work/win32/Quillmere-$version-win32/Quillmere.exe"

# The version before this one and the one after it, packaged from the same programs as this one is.
IFS=. read -r major minor patch <<<"$version"
if ((patch > 0)); then earlier=$major.$minor.$((patch - 1))
elif ((minor > 0)); then earlier=$major.$((minor - 1)).0
else earlier=$((major - 1)).0.0; fi
later=$major.$minor.$((patch + 1))
package_other_version() {  # version; writes the stage and the installer of that version into $work
  local stage=$work/stage-$1 program
  rm -rf "$stage"
  cp -r "$dist/stage/win32" "$stage"
  sed -i "s/^Version $version\r\$/Version $1\r/" "$stage/README.txt"
  # Past the end of the program's image: Windows loads it as before.
  for program in Quillmere.exe quillmere-find.exe; do printf 'Quillmere %s' "$1" >>"$stage/$program"; done
  "$root/packaging/msi.sh" "$stage" "$build/windows32/window/Quillmere.ico" "$1" "$work/Quillmere-$1.msi"
}
package_other_version "$earlier"
package_other_version "$later"
expect "the $earlier package's readme names its version" grep -q "^Version $earlier"$'\r$' "$work/stage-$earlier/README.txt"
shipped_files=$work/msi-files/Program\ Files/Quillmere

# The installed program's window is read, and its controls found, by the probe of its own bitness.
cmake --build "$build/windows32" --target window-probe >/dev/null
probe=$build/windows32/tests/packaging/window-probe.exe

start_display
echo "package test: making a fresh Wine prefix"
make_prefix
wineserver -p 60
drive=$WINEPREFIX/drive_c
folder=$drive/Program\ Files\ \(x86\)/Quillmere
# Windows puts a per-machine shortcut into the all-users Start menu; Wine's installer into the user's.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere.lnk"
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillmere.lnk")
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r'; }
product=$(product_code "$msi")
earlier_product=$(product_code "$work/Quillmere-$earlier.msi")
later_product=$(product_code "$work/Quillmere-$later.msi")

# The uninstall entries named Quillmere, in both registry views: "<view> <product code>" each.
uninstall_entries() {
  local view
  for view in 32 64; do
    wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /v DisplayName /reg:$view \
      2>/dev/null | tr -d '\r' | awk -v view=$view '/^HKEY/ { key = $0 } /DisplayName.*Quillmere/ {
        sub(/.*\\/, "", key); print view " " key }'
  done
}

only_uninstall_entry() {  # product code version; the one entry is that product's, showing that version
  local entries view
  entries=$(uninstall_entries)
  [ "$(wc -l <<<"$entries")" = 1 ] && [ "${entries#* }" = "$1" ] || { echo "  uninstall entries: ${entries:-none}"; return 1; }
  view=${entries%% *}
  wine_run reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v DisplayVersion /reg:$view \
    2>/dev/null | tr -d '\r' | grep -q "DisplayVersion\s*REG_SZ\s*$2$"
}

installed_files_are() {  # folder with the files that the installation must hold, byte for byte
  local file
  for file in Quillmere.exe quillmere-find.exe README.txt; do cmp -s "$1/$file" "$folder/$file" || return 1; done
  [ "$(ls "$folder" | LC_ALL=C sort)" = "$(printf '%s\n' Quillmere.exe README.txt quillmere-find.exe)" ]
}

shortcut() {  # prints the Start-menu shortcut that exists
  local link
  for link in "${shortcuts[@]}"; do [ -f "$link" ] && echo "$link" && return 0; done
  return 1
}

shortcut_to_program() {  # the link holds the target's path as text
  local link
  link=$(shortcut) && grep -aqiF 'Program Files (x86)\Quillmere\Quillmere.exe' "$link"
}

msi_install() {  # msi
  wine_run msiexec /i "$(windows_path "$1")" /qn
}

# Everything that names Quillmere or one of its installer codes, in the registry and in drive C:.
packed_guid() {  # the form in which Windows Installer keys its registry entries
  python3 -c "import sys; g = sys.argv[1].strip('{}').replace('-', ''); \
print(g[7::-1] + g[11:7:-1] + g[15:11:-1] + ''.join(g[i + 1] + g[i] for i in range(16, 32, 2)))" "$1"
}
upgrade_code=$(msiinfo export "$msi" Property | sed -n 's/^UpgradeCode\t//p' | tr -d '\r')
codes=()
for code in "$product" "$earlier_product" "$later_product" "$upgrade_code"; do
  codes+=(-e "${code//[\{\}]/}" -e "$(packed_guid "$code")")
done
traces() {
  local hive
  for hive in HKLM HKCU; do
    wine_run reg export "$hive" "$(windows_path "$work/$hive.reg")" /y >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/$hive.reg" | tr -d '\r' | grep -i -F -e quillmere "${codes[@]}" || true
  done
  (cd "$drive" && find . | grep -i -F -e quillmere "${codes[@]}") || true
}
# Drive C:'s files, but for the Windows Installer's cache folder itself (every Windows has it; a fresh
# Wine prefix gets it with the first install) and Wine's cached copy of the package REFUSED, whose
# install was refused (Windows deletes it).
files_in_drive_c() {  # [REFUSED]
  local file refused=${1:-}
  (cd "$drive" && find . | LC_ALL=C sort) | while read -r file; do
    case $file in
      ./windows/Installer) ;;
      ./windows/Installer/*.msi) [ -n "$refused" ] && cmp -s "$drive/$file" "$refused" || echo "$file" ;;
      *) echo "$file" ;;
    esac
  done
}

installation_is() {  # product-code version folder-of-its-files; one installation of that version
  only_uninstall_entry "$1" "$2" && installed_files_are "$3" && shortcut_to_program
}

# The search a user makes in the installed window: start directory D:\Spectra, search text "coli".
mkdir -p "$work/drive-d"
ln -sfn "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
spectrum() {  # plate/well comment1 comment2 date polarity
  mkdir -p "$work/drive-d/Spectra/$1/1/1SLin"
  printf '%s\r\n' "##TITLE= Parameter file, Version 2.0" "##\$AQ_DATE= <$4T09:30:00.000+01:00>" \
    "##\$CMT1= <$2>" "##\$CMT2= <$3>" "##\$CMT3= <>" "##\$POLARI= $5" "##END=" >"$work/drive-d/Spectra/$1/1/1SLin/acqus"
}
spectrum Plate2/0_C3 "E. COLI" "" 2024-01-05 0
spectrum Plate1/0_B2 "Bacillus subtilis" "" 2024-03-11 1
spectrum Plate1/0_A1 "Escherichia coli" "replicate 1" 2024-07-19 1
expected_rows=$(printf '%s\t%s\t%s\t%s\n' \
  'D:\Spectra\Plate1\0_A1\1\1SLin\acqus' 'Escherichia coli | replicate 1' 2024-07-19 positive \
  'D:\Spectra\Plate2\0_C3\1\1SLin\acqus' 'E. COLI' 2024-01-05 negative)

window=""
window_shown() { window=$(xdotool search --onlyvisible --name '^Quillmere - ' 2>/dev/null | head -1) && [ -n "$window" ]; }
start_from_shortcut() {  # the window of the program that the Start-menu shortcut starts
  local link
  link=$(shortcut) || return 1
  wine_run start /unix "$link" </dev/null >/dev/null 2>&1
  wait_until window_shown
}

click() {  # the probe's path to a control of the window: a click where the window shows it
  local at
  at=$(wine_run "$probe" at 'Quillmere - ' "$@") && xdotool mousemove --window "$window" $at click 1
}

rows=""
shows_rows() { rows=$(wine_run "$probe" rows 'Quillmere - ' 2>/dev/null) && [ "$rows" = "$expected_rows" ]; }
field_holds_text() { [ "$(wine_run "$probe" text 'Quillmere - ' 'Edit@Search for:' 2>/dev/null)" = coli ]; }
search_shows_rows() {  # a click into the search text field, the text typed, a click on Search
  click 'Edit@Search for:' || return 1
  xdotool type --delay 30 coli
  wait_until field_holds_text || { echo "  the search text field does not hold the typed text"; return 1; }
  click Button=Search || return 1
  wait_until shows_rows && return 0
  printf '  the window shows:\n%s\n' "$rows"
  return 1
}

window_gone() { ! xdotool search --name '^Quillmere - ' >/dev/null 2>&1; }
close_window() {
  xdotool key --window "$window" alt+F4
  wait_until window_gone
}

nothing_left() {  # [REFUSED]; nothing of any version: no registry entry, drive C: as before the first install
  local left
  left=$(traces)
  [ -z "$left" ] || { echo "  left behind:"; echo "$left" | head -20; return 1; }
  files_in_drive_c "$@" >"$work/files-now"
  diff "$work/files-before" "$work/files-now" >"$work/files-diff" || { echo "  drive C: changed:"; head -20 "$work/files-diff"; return 1; }
}

files_in_drive_c >"$work/files-before"
expect "a fresh PC holds no trace of Quillmere" test -z "$(traces)"

# Lab IT updates a PC that has the earlier version.
expect "$earlier: msiexec /i /qn succeeds" msi_install "$work/Quillmere-$earlier.msi"
expect "$earlier: installed, one uninstall entry" installation_is "$earlier_product" "$earlier" "$work/stage-$earlier"
expect "$version over $earlier: msiexec /i /qn succeeds" msi_install "$msi"
expect "$version over $earlier: one installation of $version, its uninstall entry and files" \
  installation_is "$product" "$version" "$shipped_files"

# The installed program is 32-bit: it is driven only where this machine runs 32-bit programs itself
# (tools/setup.sh); under qemu-i386 its search's threads crash it, and a 32-bit process that ended
# under emulation has made the uninstall that follows fail.
wine32=$(cat "$build/wine32.txt" 2>/dev/null || echo none)
wine_run reg add 'HKCU\Software\Quillmere' /v LastPath /t REG_SZ /d 'D:\Spectra' /f >/dev/null 2>&1
if [ "$wine32" = native ]; then
  expect "$version: the Start-menu shortcut starts the installed program's window" start_from_shortcut
  if [ -n "$window" ]; then
    expect "$version: a search in the installed program shows the rows found" search_shows_rows
    expect "$version: the window closes" close_window
  fi
else
  echo "NOT RUN: the installed 32-bit program's window (32-bit Wine here: $wine32)"
fi
# The start directory that the program keeps for its user: the user's own setting, not the installer's.
wine_run reg delete 'HKCU\Software\Quillmere' /f >/dev/null 2>&1

expect "$version: msiexec /x /qn succeeds" wine_run msiexec /x "$(windows_path "$msi")" /qn
expect "$version: removed, nothing of it or of $earlier is left" nothing_left

# A PC that has the later version: this one is refused with its message and changes nothing.
expect "$later: msiexec /i /qn succeeds" msi_install "$work/Quillmere-$later.msi"
installer=""
message=""
downgrade_message_or_end() {  # the downgrade box is shown, or msiexec has ended without one
  message=$(wine_run "$probe" texts 2>/dev/null | grep -F $'\tA newer version of Quillmere is already installed.' | head -1) || true
  [ -n "$message" ] || ! kill -0 "$installer" 2>/dev/null
}
box_answered() {  # OK pressed until the box has taken it (a box that has just appeared may miss a key)
  kill -0 "$installer" 2>/dev/null || return 0
  local box
  box=$(xdotool search --onlyvisible --name "^${message%%$'\t'*}\$" 2>/dev/null | head -1) || true
  [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null
  return 1
}
downgrade_refused() {
  local status=0
  wine_run msiexec /i "$(windows_path "$msi")" /qb </dev/null >/dev/null 2>&1 &
  installer=$!
  wait_until downgrade_message_or_end || true
  [ -n "$message" ] || echo "  no window showed the downgrade message"
  [ -n "$message" ] && { wait_until box_answered || true; }
  if kill -0 "$installer" 2>/dev/null; then
    echo "  msiexec did not end"
    kill "$installer"
  fi
  wait "$installer" || status=$?
  [ -n "$message" ] && [ "$status" != 0 ]
}
expect "$version over $later: refused with the message 'A newer version of Quillmere is already installed.'" \
  downgrade_refused
expect "$version over $later: $later stays installed as it was" \
  installation_is "$later_product" "$later" "$work/stage-$later"
expect "$later: msiexec /x /qn succeeds" wine_run msiexec /x "$(windows_path "$work/Quillmere-$later.msi")" /qn
expect "$later: removed, nothing is left" nothing_left "$msi"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
