#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
source tools/ccache-env.sh

cmake -S . -B build/tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/tests
ctest --test-dir build/tests --output-on-failure -j "$(nproc)"
