# Sourced by the project's scripts: paths, the private Wine prefix and a virtual display.
#   QUILLMERE_BUILD   build folder (default: <repo>/build); the Wine prefix lives in it
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMERE_BUILD:-$root/build}
export QUILLMERE_BUILD=$build
export WINEPREFIX=$build/wineprefix
# The other Wine settings (no debug output, no crash debugger, no desktop menu entries) are
# cmake/wine-run.sh's, through which every Windows program starts.

# Polls until the command succeeds: a step waits for the state it acts on, however slowly a loaded
# machine gets there; the bound (3 minutes) only turns a state that never comes into a failure.
wait_until() {  # command...
  local deadline=$((SECONDS + 180))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# Every Windows program and Wine builtin starts here, with the loader of its own bitness.
wine_run() { "$root/cmake/wine-run.sh" "$@"; }
# The Windows path of a Unix path.
windows_path() { wine_run winepath -w "$1" 2>/dev/null; }

# Makes the Wine prefix $WINEPREFIX unless it exists. Its set-up is started by the 64-bit loader;
# where 32-bit Wine is installed, Wine runs the prefix's 32-bit part with it.
make_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  wine_run wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w
}

# Configures one of the builds: native | windows (64-bit) | windows32, in $build/KIND. Extra
# arguments go to cmake.
configure_tree() {
  local kind=$1; shift
  local args=()
  [ "$kind" = windows ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
  [ "$kind" = windows32 ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake")
  cmake -S "$root" -B "$build/$kind" -G Ninja "${args[@]}" "$@" >/dev/null
}

# Configures and builds all of one of the builds (as configure_tree).
build_tree() {
  configure_tree "$@"
  cmake --build "$build/$1"
}

# Starts Xvfb on a free display unless one is usable already, and keeps one Wine server alive so
# that every Wine process after the first starts fast. Both end with the calling script: by
# stop_display at its exit, unless the script has an exit trap of its own, which then calls it.
start_display() {
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    local n=90
    while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  fi
  wineserver -p 60 2>/dev/null || true  # already running: fine
  [ -n "$(trap -p EXIT)" ] || trap stop_display EXIT
}

# Ends the prefix's Wine server and starts a new one, with one Wine process so that its helper
# processes run before the caller's next one. A 32-bit server process of the server that made the
# prefix cannot register running objects (RegisterActiveObject fails with "RPC server unavailable").
restart_wine_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p 60
  wine_run cmd.exe /c exit </dev/null >/dev/null 2>&1
}

stop_display() {
  wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
