# Fails unless the layering check, run on the small source tree in FIXTURE, fails and names
# every include that breaks a rule there and no include that keeps the rules. Each file of the
# tree is listed below as breaking or keeping, so that a file added to it is sorted here too.
#     cmake -DCHECK=<CheckLayering.cmake> -DFIXTURE=<tree> -P CheckLayeringCatches.cmake
cmake_minimum_required(VERSION 3.22)

set(breaking
    model/IncludesEngine.h
    core/engine/IncludesAdapter.h
    core/engine/IncludesGuiModule.h
    core/engine/IncludesAccess.h
    core/access/IncludesAdapter.h
    core/access/IncludesService.h
    core/adapter/IncludesWidgets.h
    core/adapter/IncludesPanels.h
    core/adapter/IncludesLibrary.h
    core/adapter/IncludesMainwindow.cpp
    core/adapter/IncludesResources.h
    widgets/IncludesPanels.h
    widgets/IncludesLibrary.h
    widgets/IncludesMainwindow.h
    panels/IncludesLibrary.h
    panels/IncludesMainwindow.h
    panels/IncludesService.h
    library/IncludesMainwindow.h
    mainwindow/IncludesControllerState.cpp)
set(keeping
    core/access/LooksDown.h
    core/adapter/LooksDown.h
    widgets/LooksDown.h
    panels/LooksDown.h
    library/LooksDown.h
    mainwindow/LooksDown.h)

set(failures "")
file(GLOB_RECURSE files RELATIVE "${FIXTURE}" "${FIXTURE}/*")
foreach(file ${files})
    if(NOT file IN_LIST breaking AND NOT file IN_LIST keeping)
        list(APPEND failures "${file} is in the fixture but neither breaking nor keeping here")
    endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${FIXTURE} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    list(APPEND failures "the check passed a tree with upward includes")
endif()

foreach(file ${breaking})
    if(NOT EXISTS "${FIXTURE}/${file}")
        list(APPEND failures "${file} is missing from the fixture")
    endif()
    string(FIND "${output}" "${file}: " found)
    if(found EQUAL -1)
        list(APPEND failures "${file}: not named")
    endif()
endforeach()
foreach(file ${keeping})
    string(FIND "${output}" "${file}: " found)
    if(NOT found EQUAL -1)
        list(APPEND failures "${file}: named, though it includes only layers below it")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "the layering check misses:\n  ${text}\nits output:\n${output}")
endif()
