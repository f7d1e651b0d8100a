#!/usr/bin/env bash
# Sets the machine up, checks the formatting, builds everything (app, tests,
# benchmarks, tools), runs every test, makes and installs the Debian package and
# starts it, then runs the quick tests under the sanitizers and every fuzz harness
# for a bounded time. Each step prints its wall time as it ends, and a summary
# closes the run; CONTRIBUTING.md keeps the budget of each step.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
run_start=$SECONDS

# step NAME COMMAND...: runs one step and records how long it took.
step() {
  local name="$1"
  shift
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  timings+=("$(printf '%-10s %3dm%02ds' "$name" $((took / 60)) $((took % 60)))")
  echo "[time] $name: $((took / 60))m$(printf '%02d' $((took % 60)))s"
}

run_tests() {
  # Two at a time: entries that share a port or Wine hold a CTest resource lock.
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j2)
}

step setup bash scripts/setup.sh
step format bash scripts/format.sh --check
step build bash scripts/build.sh
step tests run_tests
step package bash scripts/package_smoke.sh
step sanitize bash scripts/sanitize.sh
step fuzz bash scripts/fuzz.sh 20

total=$((SECONDS - run_start))
echo "[time] steps:"
printf '  %s\n' "${timings[@]}"
echo "[time] total: $((total / 60))m$(printf '%02d' $((total % 60)))s"
