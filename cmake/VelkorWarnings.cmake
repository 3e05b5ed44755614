# Our own sources build without a single compiler warning, and the build keeps them so.
#
# The warning set is JUCE's recommended one (juce::juce_recommended_warning_flags, which every
# target gets through velkor_juce or velkor_juce_engine_api); velkor_fail_on_warnings turns it
# into errors for one target. JUCE's own sources (velkor_juce, velkor_juce_engine and the
# plug-in wrappers' JUCE code) keep their warnings as warnings.

# On wherever the tests are built (developers, CI); the release build that installs the bundles
# (tools/build-and-install.sh, without tests) never stops for a warning.
option(VELKOR_WARNINGS_AS_ERRORS "Fail the build on a compiler warning in the project's own sources"
       ${VELKOR_BUILD_TESTS})

function(velkor_fail_on_warnings name)
    if(VELKOR_WARNINGS_AS_ERRORS)
        # -Winvalid-pch as well: a precompiled header that a target cannot use is then an error,
        # not a silently slower build.
        target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror -Winvalid-pch>)
    endif()
endfunction()
