#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with, 32-bit Wine where
# this machine can run 32-bit programs, and makes the private Wine prefix under the build folder.
# Idempotent and quick when everything is already in place.
#   tools/setup.sh [BUILD_DIR]      (default: build)
# Where the kernel refuses 32-bit programs, it runs them through qemu-i386 user emulation (as root:
# binfmt_misc, not kept over a reboot; every run registers it again). If 32-bit Wine cannot run even
# so, it stays uninstalled: the `wine` command would start it for every program.
set -euo pipefail

[ -n "${1:-}" ] && export QUILLMERE_BUILD=$1
source "$(dirname "$0")/env.sh"
mkdir -p "$build"

packages=(
  cmake ninja-build g++ googletest git
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine64 wine libwine-dev fonts-wine
  wixl msitools zip unzip
  xvfb xauth x11-utils xdotool imagemagick
  unicode-data
  clang-14 libclang-rt-14-dev
  ripgrep time python3 strace
  fuse3 libfuse3-dev pkg-config
)

sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
apt_updated=""
install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "setup: installing ${missing[*]}"
  # Another apt on the machine may hold the lock for a while: wait for it.
  if [ -z "$apt_updated" ]; then
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 \
    --no-install-recommends "${missing[@]}" >/dev/null
}
install "${packages[@]}"

# How the kernel takes a 32-bit program: a minimal static i386 ELF whose only act is exit(42).
# Prints "runs", "refused" (Exec format error) or, for anything else, "fails STATUS".
# With "kernel", the header's ABI version is 1, which the kernel ignores but no emulator's binfmt_misc
# entry matches, so that only the kernel itself can run it.
probe_i386() {  # [kernel]
  local probe status=0 abi='\x00'
  [ "${1:-}" = kernel ] && abi='\x01'
  probe=$(mktemp)
  local header="\x7fELF\x01\x01\x01\x00$abi\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00"
  header+='\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00'
  header+='\x00\x00\x00\x00\x00\x00'
  local segment='\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00'
  segment+='\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
  local code='\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80'  # mov eax, 1; mov ebx, 42; int 0x80
  printf "$header$segment$code" >"$probe"
  chmod +x "$probe"
  (exec "$probe") 2>/dev/null || status=$?
  rm -f "$probe"
  case "$status" in
    42) echo runs ;;
    126) echo refused ;;
    *) echo "fails $status" ;;
  esac
}

# Hands i386 ELF programs to qemu-i386 through binfmt_misc (Debian registers no i386 handler on an
# amd64 machine, whose kernel usually runs them itself). Only root can.
emulate_i386() {
  install qemu-user-static || return 1
  if [ "$(id -u)" != 0 ]; then
    echo "setup: only root can register qemu-i386 for 32-bit programs" >&2
    return 1
  fi
  local misc=/proc/sys/fs/binfmt_misc
  [ -e "$misc/register" ] || mount -t binfmt_misc binfmt_misc "$misc" || return 1
  if [ ! -e "$misc/qemu-i386" ]; then
    echo "setup: registering qemu-i386 for 32-bit programs (binfmt_misc)"
    # The i386 ELF magic and mask of QEMU's own binfmt table; F opens the emulator now, so that it
    # works in every mount namespace.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      >"$misc/register" || return 1
  fi
}

# 32-bit Wine: installed where 32-bit programs run, natively or emulated. Under emulation it may
# still fail to start, or start too slowly to be of use; that is tried once, in the build's prefix
# (below), and on failure wine32 goes again. <build>/wine32.txt says how 32-bit
# programs run ("native", "qemu") or "none" and why; tools/test.sh reports it. A "none" under
# emulation stays until the file is deleted.
note=$build/wine32.txt
tried=$(cat "$note" 2>/dev/null || true)
i386=""
kernel=$(probe_i386 kernel)
if [ "$kernel" = runs ]; then
  i386=native
elif [ "$kernel" != refused ]; then
  echo "none: a minimal 32-bit program neither ran nor was refused (status ${kernel#fails })" >"$note"
elif grep -q '^none' "$note" 2>/dev/null; then
  echo "setup: no 32-bit Wine: $(cut -d' ' -f2- "$note") (delete $note to try again)" >&2
elif emulate_i386 && [ "$(probe_i386)" = runs ]; then
  i386=qemu
else
  echo "none: the kernel refuses 32-bit programs, and qemu-i386 could not be registered for them" >"$note"
fi
if [ -n "$i386" ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture"
    "${sudo_cmd[@]}" dpkg --add-architecture i386
    apt_updated=""
  fi
  install libc6:i386
  if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    # The preloader reserves the address space a 32-bit process needs before anything else is mapped;
    # without it (Debian only recommends it) each 32-bit start hunts for that space, which under
    # qemu-i386 takes minutes instead of a second.
    install wine32:i386 wine32-preloader:i386
    echo "$i386" >"$note"
  else
    echo "none: 32-bit programs start ($i386), but the 32-bit C library's loader does not" >"$note"
  fi
fi
# The Wine prefix belongs to the build folder, never to ~/.wine. A prefix made before 32-bit Wine
# was installed lacks the 32-bit system folder: 32-bit programs cannot use it.
if [ -f "$WINEPREFIX/system.reg" ] && [ -x /usr/lib/wine/wine ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  echo "setup: re-making the Wine prefix $WINEPREFIX, made before 32-bit Wine was installed"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating Wine prefix $WINEPREFIX"
  make_prefix
fi

# Whether 32-bit Wine under emulation starts at all, once: a 32-bit cmd.exe in the new prefix.
if [ "$i386" = qemu ] && [ "$(cat "$note")" = qemu ] && [ "$tried" != qemu ]; then
  status=0
  timeout 120 /usr/lib/wine/wine cmd.exe /c exit 7 </dev/null >/dev/null 2>&1 || status=$?
  if [ "$status" != 7 ]; then
    reason="it ended with status $status"
    [ "$status" = 124 ] && reason="it did not end within 120 s"
    echo "none: 32-bit Wine does not run under qemu-i386 emulation (a 32-bit cmd.exe: $reason)" >"$note"
    echo "setup: $(cut -d' ' -f2- "$note"); removing wine32:i386 again" >&2
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq -o DPkg::Lock::Timeout=900 \
      wine32:i386 wine32-preloader:i386 >/dev/null
  fi
fi
