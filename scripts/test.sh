#!/usr/bin/env bash
# Sets the machine up, builds everything (app, tests, benchmarks, tools) and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900
