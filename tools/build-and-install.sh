#!/usr/bin/env bash
# Installs what the build needs, builds both VST3 bundles (Release) and installs them into
# the user's VST3 folder, ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
source tools/ccache-env.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_BUILD_TESTS=OFF \
      "${velkor_cmake_cache_args[@]}" >/dev/null
cmake --build build/release --target MophoKbdVelkor_VST3 MophoKbdVelkorControl_VST3

destination="${HOME}/.vst3"
mkdir -p "$destination"
for bundle in "Mopho Kbd Velkor" "Mopho Kbd Velkor Control"; do
    source_dir=$(find build/release -type d -path "*/VST3/${bundle}.vst3" -print -quit)
    [ -n "$source_dir" ] || { echo "build-and-install: ${bundle}.vst3 was not built" >&2; exit 1; }
    rm -rf "${destination:?}/${bundle}.vst3"
    cp -R "$source_dir" "$destination/"
    echo "installed ${destination}/${bundle}.vst3"
done
