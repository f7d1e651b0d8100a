#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each for SECONDS (20 unless
# given) on a scratch copy of its seed corpus in fuzz/corpus/<reader>/. One line per
# harness, two at a time; a crash, hang or memory blow-up fails the run with its
# reproducer.
#   bash scripts/fuzz.sh [SECONDS]
#   build-fuzz/bin/fuzz_<reader> REPRODUCER      # replays one input
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-20}"
dir=build-fuzz
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_FUZZ=ON \
    -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j"$(nproc)" --target kestrova_fuzzers

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="$root/$dir/artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Runs one harness; prints its line, and on a failure the end of its log.
run_harness() {
  local name="$1" reader="${1#fuzz_}"
  local corpus="$scratch/$reader"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$reader"/* "$corpus"/
  local seeds
  seeds="$(ls "$corpus" | wc -l)"
  local log="$scratch/$reader.log"
  local extra=()
  # The loaded variables are kept for the life of the process by design, so every
  # input would trigger libFuzzer's costly leak recheck for memory still reachable.
  [ "$reader" = dotenv ] && extra+=(-detect_leaks=0)
  # Standard output is closed: the readers print their warnings there.
  if "$dir/bin/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -close_fd_mask=1 -artifact_prefix="$artifacts/$reader-" "${extra[@]}" "$corpus" >"$log" 2>&1; then
    local runs
    runs="$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo '?')"
    echo "[fuzz] $reader: ok, $runs runs in ${seconds} s, corpus $seeds -> $(ls "$corpus" | wc -l) inputs"
  else
    local reproducer
    reproducer="$(grep -o "Test unit written to .*" "$log" | sed 's/Test unit written to //' | tail -1)"
    tail -n 60 "$log"
    echo "[fuzz] $reader: FAILED, reproducer: ${reproducer:-none written (see the log above)}"
    return 1
  fi
}

# Two harnesses at a time, one a core; each still gets its full SECONDS.
status=0
running=0
for source in fuzz/fuzz_*.cpp; do
  if [ "$running" -ge 2 ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_harness "$(basename "$source" .cpp)" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
