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
stage() {  # tree-name stage-name
  configure_tree "$1" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build/$1" --target Quillmere quillmere-find >/dev/null
  cmake --install "$build/$1" --prefix "$dist/stage/$2" --strip >/dev/null
}
stage windows32 win32
stage windows win64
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
