# Fails when, on a program's link line, one of our archives that calls into JUCE has no JUCE
# library (velkor_juce, velkor_juce_engine) after it.
#
# A linker searches a static archive once, where it stands on the line, and takes from it only
# what is undefined by then. An archive that calls JUCE therefore needs a JUCE library after
# it: before it, the JUCE objects it needs are there only if something earlier happened to
# need them too, which differs between a Debug and a Release build (what the optimiser
# inlines). The link lines are the same in both, so reading this build's lines tells whether
# the other links as well.
#
# Reads the link lines of build.ninja in BUILD_DIR (the Ninja generator's). An archive calls
# into JUCE when `${NM} -u` lists a symbol of JUCE's namespace in it; CALLERS, when given,
# names those archives instead, separated by commas (for the check's own test).
#
#   cmake -DBUILD_DIR=<build> -DNM=<nm> [-DCALLERS=<libx.a,...>] -P CheckJuceLinkOrder.cmake

cmake_minimum_required(VERSION 3.22)

if(DEFINED CALLERS)
    string(REPLACE "," ";" CALLERS "${CALLERS}")
endif()

set(juce_archive_regex "^(.*/)?libvelkor_juce(_engine)?\\.a$")
set(own_archive_regex "^(.*/)?libvelkor_[A-Za-z0-9_]+\\.a$")

# Each program with its link line, from the generator's files.
set(programs "")

if(EXISTS "${BUILD_DIR}/build.ninja")
    file(STRINGS "${BUILD_DIR}/build.ninja" lines REGEX "^build [^:]+: [A-Z]+_(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__|^  LINK_LIBRARIES = ")
    set(program "")

    foreach(line IN LISTS lines)
        if(line MATCHES "^build ([^:]+): ")
            string(REPLACE "$ " " " program "${CMAKE_MATCH_1}")
            string(MAKE_C_IDENTIFIER "${program}" key)
        elseif(NOT program STREQUAL "" AND line MATCHES "^  LINK_LIBRARIES = (.*)$")
            list(APPEND programs "${key}")
            set(name_${key} "${program}")
            set(line_${key} "${CMAKE_MATCH_1}")
            set(program "")
        endif()
    endforeach()
else()
    message(FATAL_ERROR "${BUILD_DIR} has no build.ninja: the check reads Ninja's link lines")
endif()

if(programs STREQUAL "")
    message(FATAL_ERROR "no link line found in ${BUILD_DIR}: nothing checked")
endif()

# Whether an archive calls into JUCE, asked once per archive.
function(calls_juce archive out)
    get_filename_component(file_name "${archive}" NAME)

    if(DEFINED CALLERS)
        if(file_name IN_LIST CALLERS)
            set(${out} TRUE PARENT_SCOPE)
        else()
            set(${out} FALSE PARENT_SCOPE)
        endif()
        return()
    endif()

    set(path "${archive}")
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${BUILD_DIR}/${archive}")
    endif()

    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is not built yet: build everything before this check")
    endif()

    execute_process(COMMAND "${NM}" -u "${path}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} -u ${path} failed")
    endif()

    if(symbols MATCHES " U _Z(T[VIS])?N(K)?4juce")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(problems "")
set(checked 0)

foreach(key IN LISTS programs)
    string(REGEX REPLACE "[ \t]+" ";" items "${line_${key}}")
    set(index 0)
    set(last_juce -1)
    set(archives "")

    foreach(item IN LISTS items)
        if(item MATCHES "${juce_archive_regex}")
            set(last_juce ${index})
        elseif(item MATCHES "${own_archive_regex}")
            list(APPEND archives "${item}")
            string(MAKE_C_IDENTIFIER "${item}" archive_key)
            set(last_${key}_${archive_key} ${index})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()

    list(REMOVE_DUPLICATES archives)

    foreach(archive IN LISTS archives)
        string(MAKE_C_IDENTIFIER "${archive}" archive_key)

        if(NOT DEFINED calls_${archive_key})
            calls_juce("${archive}" answer)
            set(calls_${archive_key} ${answer})
        endif()

        if(calls_${archive_key} AND last_${key}_${archive_key} GREATER last_juce)
            get_filename_component(archive_name "${archive}" NAME)
            string(APPEND problems "\n  ${name_${key}}: ${archive_name} calls JUCE and no JUCE library follows it")
        endif()
    endforeach()

    math(EXPR checked "${checked} + 1")
endforeach()

if(NOT problems STREQUAL "")
    message(FATAL_ERROR "JUCE linked before what calls it:${problems}")
endif()

message(STATUS "${checked} link lines checked: a JUCE library follows every archive that calls it")
