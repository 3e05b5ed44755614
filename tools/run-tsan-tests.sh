#!/usr/bin/env bash
# Builds the engine and adapter tests with ThreadSanitizer (in build/tsan) and runs them, so that
# a race between the MIDI input, audio, sender and message threads fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
source tools/ccache-env.sh

# Only the programs whose threads meet in the controller state: the engine tests and the
# adapter's tests of both builds. The user interface tests and the bundles add build time
# and no thread of their own.
tsan_programs=(velkor_engine_tests velkor_variant_tests velkor_variant_control_tests)

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE_THREAD=ON \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/tsan --target "${tsan_programs[@]}"

# The first report ends the program with exit code 66, which fails the run; the suppressions
# file names each report left alone and why.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tools/tsan-suppressions.txt"

# ThreadSanitizer needs the fixed memory layout it was built for; kernels that randomise
# mappings more widely than it expects make it stop at start-up, so address randomisation is
# off for these programs.
no_aslr=(setarch "$(uname -m)" --addr-no-randomize)

# Each program runs whole, with the home folder and display ctest gives the tests.
for program in "${tsan_programs[@]}"; do
    echo "ThreadSanitizer: ${program}"
    (cd build/tsan/tests && mkdir -p home && \
     HOME="$PWD/home" DISPLAY=:87 "${no_aslr[@]}" "./${program}" --gtest_brief=1)
done
