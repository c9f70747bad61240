#!/usr/bin/env bash
# Checks the packages that tools/package.sh wrote, as a lab PC gets them:
# - each zip holds exactly the two programs and README.txt, of its bitness, needing no mingw DLL;
# - the MSI holds exactly those files of the 32-bit build and registers no COM class (the flexAnalysis
#   stand-in's registration would take flexAnalysis's class identifier on a real lab PC);
# - msiexec /i /qn installs it per machine into Program Files with a Start-menu shortcut and an
#   uninstall entry, and msiexec /x /qn leaves nothing behind;
# - the same installer description built with the 64-bit programs installs a program that starts
#   and shows its window (32-bit Windows programs cannot start on this project's Linux machines).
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

start_display
echo "package test: making a fresh Wine prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
wineserver -p 60
drive=$WINEPREFIX/drive_c
# Windows puts a per-machine shortcut into the all-users Start menu; Wine's installer into the user's.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere.lnk"
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillmere.lnk")
product=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r')

uninstall_entry() {  # product code; succeeds when either registry view has its uninstall entry
  local key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"
  wine reg query "$key" /v DisplayName 2>/dev/null | grep -q Quillmere ||
    wine reg query "$key" /v DisplayName /reg:32 2>/dev/null | grep -q Quillmere
}

no_uninstall_entry() { ! uninstall_entry "$1"; }

shortcut_to() {  # target path below C:\ ; the link holds the target's path as text
  local link
  for link in "${shortcuts[@]}"; do
    [ -f "$link" ] && grep -aqiF "$1" "$link" && return 0
  done
  return 1
}

no_shortcut() {
  local link
  for link in "${shortcuts[@]}"; do [ ! -e "$link" ] || return 1; done
}

install_check() {  # msi program-files-folder product-code label
  local package=$1 folder="$drive/$2/Quillmere" code=$3 label=$4
  expect "$label: msiexec /i /qn succeeds" wine msiexec /i "$(winepath -w "$package")" /qn
  for file in Quillmere.exe quillmere-find.exe README.txt; do
    expect "$label: $2\\Quillmere\\$file is installed" test -f "$folder/$file"
  done
  expect "$label: the Start-menu shortcut points at the program" shortcut_to "$2\\Quillmere\\Quillmere.exe"
  expect "$label: the uninstall entry is there" uninstall_entry "$code"
}

removal_check() {  # msi program-files-folder product-code label
  local package=$1 folder="$drive/$2/Quillmere" code=$3 label=$4
  expect "$label: msiexec /x /qn succeeds" wine msiexec /x "$(winepath -w "$package")" /qn
  expect "$label: the program folder is gone" test ! -e "$folder"
  expect "$label: the shortcut is gone" no_shortcut
  expect "$label: the uninstall entry is gone" no_uninstall_entry "$code"
  expect "$label: the installer's own registry key is gone" \
    bash -c '! wine reg query "HKLM\\Software\\Quillmere\\Installer" >/dev/null 2>&1 && ! wine reg query "HKLM\\Software\\Quillmere\\Installer" /reg:32 >/dev/null 2>&1'
}

install_check "$msi" "Program Files (x86)" "$product" "shipped msi"
removal_check "$msi" "Program Files (x86)" "$product" "shipped msi"

# The same description with the 64-bit programs, for the one step a 32-bit program cannot take here.
msi64=$work/Quillmere-$version-x64.msi
product64={5B0E2C6A-8F14-4C3D-9A7E-1D2F3B4C5E6F}
(cd "$dist/stage" && wixl -a x64 -D Version="$version" -D ProductCode="${product64//[\{\}]/}" -D Stage=win64 \
  -D Win64=yes -D ProgramFiles=ProgramFiles64Folder -o "$msi64" "$root/packaging/Quillmere.wxs")
install_check "$msi64" "Program Files" "$product64" "64-bit msi"
wine "C:\\Program Files\\Quillmere\\Quillmere.exe" </dev/null >/dev/null 2>&1 &
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Quillmere - ' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
expect "64-bit msi: the installed program starts and shows its window" test -n "$window"
if [ -n "$window" ]; then
  xdotool key --window "$window" alt+F4
  for _ in $(seq 50); do xdotool search --name '^Quillmere - ' >/dev/null 2>&1 || break; sleep 0.2; done
fi
removal_check "$msi64" "Program Files" "$product64" "64-bit msi"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
