#!/usr/bin/env bash
# Sets the machine up, builds the application and starts it (under a virtual
# display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target kestrova
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "[run] no display: starting under Xvfb"
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/kestrova "$@"
fi
exec build/bin/kestrova "$@"
