#!/usr/bin/env bash
# Builds the Windows test program (tests/windows) with mingw-w64 into BUILD/mingw and
# runs it under Wine: the console cases headless, the window cases on a Wine desktop
# under Xvfb. Quiet on success but for one summary line per group.
#
#   scripts/windows_tests.sh [BUILD]        (BUILD: the build folder, default ./build)
#   scripts/windows_tests.sh BUILD --case NAME --window-cases   (one case, for debugging)
#
# The Wine prefix is made once (slow) and kept in
# ${XDG_CACHE_HOME:-$HOME/.cache}/kestrova/wine-prefix.
# Exit codes: 0 all passed, 1 a failure, 77 mingw-w64 or Wine is not installed.
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(realpath -m "${1:-$ROOT/build}")"
shift $(($# > 0 ? 1 : 0))
OUT="$BUILD/mingw"
PROGRAM=kestrova_windows_tests.exe
# mingw-w64 with POSIX threads: the shared code uses std::mutex and std::thread.
CXX=x86_64-w64-mingw32-g++-posix

for tool in "$CXX" wine wineserver xvfb-run cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "[windows] skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

LOGS="$OUT/logs"
mkdir -p "$LOGS"

# Prints the end of a log when a step failed, then ends the run.
fail_with() {
  echo "[windows] $1 (the whole log: $2)"
  [ -s "$2" ] && tail -n 60 "$2" | sed 's/^/    /'
  exit 1
}

# --- Build ---------------------------------------------------------------------------
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$OUT/build.ninja" ] ||
  ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$CXX\$" "$OUT/CMakeCache.txt"; then
  rm -rf "$OUT/CMakeCache.txt" "$OUT/CMakeFiles"
  cmake -S "$ROOT/tests/windows" -B "$OUT" -G Ninja -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER="$CXX" "${launcher[@]}" >"$LOGS/configure.log" 2>&1 ||
    fail_with "configuring the Windows build failed" "$LOGS/configure.log"
fi
cmake --build "$OUT" -j2 >"$LOGS/build.log" 2>&1 ||
  fail_with "building the Windows test program failed" "$LOGS/build.log"

# --- Wine ----------------------------------------------------------------------------
export WINEPREFIX="${XDG_CACHE_HOME:-$HOME/.cache}/kestrova/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset WAYLAND_DISPLAY
# The Windows C runtime reads TZ in its own format; Wine gives it the host's zone.
unset TZ
mkdir -p "$(dirname "$WINEPREFIX")"

# One run at a time per prefix: the cases inject keys and end processes by name.
exec 9>"$WINEPREFIX.lock"
flock 9

cleanup() { wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/.kestrova-ready" ]; then
  rm -rf "$WINEPREFIX"
  (env -u DISPLAY wineboot --init && wineserver -w) >"$LOGS/wineboot.log" 2>&1 ||
    fail_with "creating the Wine prefix failed" "$LOGS/wineboot.log"
  touch "$WINEPREFIX/.kestrova-ready"
fi

status=0
cd "$OUT" || exit 1

# Console cases: no display at all.
if [ $# -eq 0 ] || [[ " $* " != *" --window-cases "* ]]; then
  env -u DISPLAY timeout 300 wine "$PROGRAM" "$@" >"$LOGS/console.log" 2>"$LOGS/console.err"
  code=$?
  cat "$LOGS/console.log"
  if [ $code -ne 0 ]; then
    echo "[windows] console cases ended with code $code"
    [ -s "$LOGS/console.err" ] && sed 's/^/    /' "$LOGS/console.err"
    status=1
  fi
fi

# Window cases: a Wine desktop (with its taskbar) on a private X server. Explorer's
# exit code is not the program's, so the summary line decides.
if [ $# -eq 0 ] || [[ " $* " == *" --window-cases "* ]]; then
  wineserver -k >/dev/null 2>&1
  args=("$@")
  [ $# -eq 0 ] && args=(--window-cases)
  timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" \
    wine explorer /desktop=kestrova,1024x768 "$PROGRAM" "${args[@]}" \
    >"$LOGS/window.log" 2>"$LOGS/window.err"
  code=$?
  cat "$LOGS/window.log"
  if ! grep -q '^windows window cases: [0-9]* passed' "$LOGS/window.log"; then
    echo "[windows] window cases did not pass (code $code)"
    [ -s "$LOGS/window.err" ] && sed 's/^/    /' "$LOGS/window.err"
    status=1
  fi
fi

exit $status
