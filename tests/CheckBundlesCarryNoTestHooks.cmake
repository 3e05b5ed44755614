# Fails when a built plug-in carries anything of the file code's test hooks (tests/seams): the
# bundles link the seams that do nothing. The symbols are read with nm; a bundle in which the
# seams themselves cannot be found fails as well, since the check would see nothing there.
#   cmake -DNM=<nm> "-DBUNDLES=<plug-in library>;..." -P CheckBundlesCarryNoTestHooks.cmake
foreach(bundle ${BUNDLES})
    # Only the lines that name a seam or a hook: a bundle's whole list is too long for CMake's
    # regular expressions.
    execute_process(COMMAND ${NM} -C ${bundle}
                    COMMAND grep -E "FileTestSeams|Hook"
                    OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULTS_VARIABLE results)
    list(GET results 0 result)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nm could not read ${bundle}: ${errors}")
    endif()

    if(NOT symbols MATCHES "FileTestSeams::beforeReplace")
        message(FATAL_ERROR "no symbols of the file code's seams in ${bundle}: nothing to check")
    endif()

    string(REGEX MATCHALL "[^\n]*(setBeforeReplaceHook|setFolderLockWaitHook|SwappableHook|BeforeReplaceHook|FolderLockWaitHook)[^\n]*"
           hooks "${symbols}")

    if(hooks)
        list(JOIN hooks "\n" listed)
        message(FATAL_ERROR "test hooks in ${bundle}:\n${listed}")
    endif()
endforeach()
