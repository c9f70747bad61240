#!/usr/bin/env bash
# Builds the release for both bitnesses and writes the packages a lab PC gets, into <build>/dist:
#   Quillmere-<version>-win32.zip   the 32-bit programs and README.txt (runs on every supported Windows)
#   Quillmere-<version>-win64.zip   the 64-bit programs and README.txt
#   Quillmere-<version>.msi         the installer, with the 32-bit programs: per machine into Program
#                                   Files, a Start-menu shortcut and an uninstall entry
# A package takes what the build's install rules stage (cmake/Package.cmake) and nothing else.
#   tools/package.sh               (the build folder as in env.sh: QUILLMERE_BUILD or build/)
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$root/tools/setup.sh" "$build" >/dev/null
dist=$build/dist
rm -rf "$dist"
mkdir -p "$dist/stage"

# One Release tree per bitness, the same trees the test run uses; only the shipped programs are built.
stage() {  # tree-name toolchain-file stage-name
  local tree=$build/$1
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$tree" --target Quillmere quillmere-find >/dev/null
  cmake --install "$tree" --prefix "$dist/stage/$3" --strip >/dev/null
}
stage windows32 mingw-w64-i686.cmake win32
stage windows mingw-w64.cmake win64
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/windows/CMakeCache.txt")

for arch in win32 win64; do
  name=Quillmere-$version-$arch
  mv "$dist/stage/$arch" "$dist/stage/$name"
  (cd "$dist/stage" && zip -q -X -r "$dist/$name.zip" "$name")
  mv "$dist/stage/$name" "$dist/stage/$arch"
done

# The icon of the uninstall entry is the program's own, drawn by the build.
"$root/packaging/msi.sh" "$dist/stage/win32" "$build/windows32/window/Quillmere.ico" "$version" \
  "$dist/Quillmere-$version.msi"

(cd "$dist" && ls -l ./*.zip ./*.msi | awk '{print "package: " $NF "  " $5 " bytes"}')
