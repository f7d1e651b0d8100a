#!/usr/bin/env bash
# Sets the machine up, checks the formatting, builds everything (app, tests,
# benchmarks, tools), runs every test, makes and installs the Debian package and
# starts it, then runs the quick tests under the sanitizers and every fuzz harness
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format.sh --check
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900)
bash scripts/package_smoke.sh
bash scripts/sanitize.sh
bash scripts/fuzz.sh 20
