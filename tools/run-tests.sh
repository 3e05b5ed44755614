#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Then builds the engine and adapter tests
# with ThreadSanitizer and runs them, so that a race between the MIDI input, audio and
# message threads fails the run. VELKOR_SKIP_TSAN=1 leaves the second part out.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
source tools/ccache-env.sh

cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/tests
ctest --test-dir build/tests --output-on-failure -j "$(nproc)"

if [[ "${VELKOR_SKIP_TSAN:-0}" == "1" ]]; then
    exit 0
fi

# Only the programs whose threads meet in the controller state: the engine tests and the
# adapter's tests of both builds. The user interface tests and the bundles add build time
# and no thread of their own.
tsan_programs=(velkor_engine_tests velkor_variant_tests velkor_variant_control_tests)

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE_THREAD=ON \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/tsan --target "${tsan_programs[@]}"

# Any report is a failure; the suppressions file names each report left alone and why.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt"

# Each program runs whole, with the home folder and display ctest gives the tests.
for program in "${tsan_programs[@]}"; do
    echo "ThreadSanitizer: ${program}"
    (cd build/tsan/tests && HOME="$PWD/home" DISPLAY=:87 "./${program}" --gtest_brief=1)
done
