# Sourced by the build scripts: compiler cache settings that make repeated builds fast.
# JUCE stamps its build time into juce_core, so time macros must not break cache hits.
velkor_cmake_cache_args=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,pch_defines}"
    velkor_cmake_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
