# Fails when ctest lists a test name more than once: each test runs once, and a test that runs
# in both builds carries the build in its name.
#     cmake -DCTEST=<ctest> -DBUILD_DIR=<top build folder> -P CheckTestNames.cmake
execute_process(COMMAND "${CTEST}" -N --test-dir "${BUILD_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest -N failed:\n${listing}")
endif()

string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
set(names "")
foreach(line ${lines})
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    list(APPEND names "${name}")
endforeach()

list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "ctest -N listed no tests:\n${listing}")
endif()

set(unique ${names})
list(REMOVE_DUPLICATES unique)
list(LENGTH unique uniqueCount)
if(NOT uniqueCount EQUAL count)
    set(repeated "")
    foreach(name ${unique})
        list(FIND names "${name}" first)
        list(REMOVE_AT names ${first})
        list(FIND names "${name}" again)
        if(NOT again EQUAL -1)
            list(APPEND repeated "${name}")
        endif()
    endforeach()
    list(JOIN repeated "\n  " text)
    message(FATAL_ERROR "these test names are listed more than once:\n  ${text}")
endif()

message(STATUS "${count} test names, each once")
