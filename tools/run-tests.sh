#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. With VELKOR_TSAN=1 it then runs the engine
# and adapter tests under ThreadSanitizer as well (tools/run-tsan-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
source tools/ccache-env.sh

cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/tests
ctest --test-dir build/tests --output-on-failure -j "$(nproc)"

# The ThreadSanitizer run on request: a cold build of it takes about half an hour on two cores.
if [[ "${VELKOR_TSAN:-0}" == "1" ]]; then
    bash tools/run-tsan-tests.sh
fi
