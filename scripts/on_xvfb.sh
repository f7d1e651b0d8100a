#!/usr/bin/env bash
# Runs a command on a private X server of its own (Xvfb, 1600x1000 unless
# XVFB_SCREEN says otherwise). Xvfb picks a free display itself (-displayfd), so
# runs side by side never race for one; the server ends with the command.
#   scripts/on_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
screen="${XVFB_SCREEN:-1600x1000x24}"
scratch="$(mktemp -d)"
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
if ! read -r -t 20 display <"$scratch/display"; then
  echo "[xvfb] the X server did not start:"
  cat "$scratch/xvfb.log"
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
