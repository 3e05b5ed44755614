# Fails when a test file of the user-interface program (compiled for the instrument build
# alone) asks which build it runs in: cmake sorts such files into the programs of both builds
# when it runs, so a file that learnt to ask since then needs cmake to run again.
#     cmake "-DFILES=<files>" "-DQUESTION=<regex>" -P CheckUiTestsAskNoBuild.cmake
set(failures "")
foreach(file ${FILES})
    if(EXISTS "${file}")
        file(STRINGS "${file}" asks REGEX "${QUESTION}")
        if(asks)
            list(APPEND failures "${file}")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "these test files ask which build they run in; run cmake again so that "
                        "they run in both builds:\n  ${text}")
endif()
