#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with, and makes the private
# Wine prefix under the build folder. Idempotent and quick when everything is already in place.
#   tools/setup.sh [BUILD_DIR]      (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

packages=(
  cmake ninja-build g++ googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine64 wine libwine-dev fonts-wine
  wixl msitools zip unzip
  xvfb xauth xdotool imagemagick
  unicode-data
  clang-14 libclang-rt-14-dev
  ripgrep time python3
  fuse3 libfuse3-dev pkg-config
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Wine prefix belongs to the build folder, never to ~/.wine.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating Wine prefix $WINEPREFIX"
  mkdir -p "$build"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
