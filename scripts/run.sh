#!/usr/bin/env bash
# Sets the machine up, builds the application and starts it (under a virtual
# display when there is none). Without a configured account service the
# application starts its own, built beside it, and stops it when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target kestrova kestrova_account_service

program="$PWD/build/bin/kestrova"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "[run] no display: starting under Xvfb"
  # The display lives as long as the program does, also across "Restart now",
  # which replaces the program's process with a new one.
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    "$0" "$@" || status=$?
    while pgrep -f -x -- "$0( .*)?" >/dev/null; do sleep 1; done
    exit "${status:-0}"' "$program" "$@"
else
  exec "$program" "$@"
fi
