#!/usr/bin/env bash
# Builds the quick test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# into their own folder (build-asan unless named) and runs them. A memory error,
# undefined behaviour or a leak fails the class it happens in, with the report.
#   bash scripts/sanitize.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="${1:-build-asan}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f "$dir/build.ninja" ]; then
  # -O1, as the sanitizers' own documentation advises: reports stay exact and the
  # build takes less time than at -O2.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DKESTROVA_BUILD_BENCH=OFF -DKESTROVA_WERROR=OFF
fi

# The programs of the quick areas, and the AI client's, whose HTTP stays on loopback.
areas=(core database pdf vision ai)
targets=()
for area in "${areas[@]}"; do targets+=("tst_$area"); done
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# OpenCV's gphoto2 backend scans USB for cameras on every open and leaks libusb's
# device lists inside a plugin it unloads, where no suppression can name it. These
# machines have no such camera: the backend is turned off.
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
cd "$dir"
# Both sets run, so that one report lists every failing class.
status=0
ctest -L unit --output-on-failure -j2 || status=1
ctest -R '^ai\.' --output-on-failure -j2 || status=1
exit "$status"
