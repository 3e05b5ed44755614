# Regenerates the factory banks into OUTPUT with GENERATOR and compares them byte for byte
# with the committed EXPECTED file.
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "velkor_factorygen failed: ${result}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${EXPECTED} is not what tools/factorygen makes; "
                        "regenerate it with: velkor_factorygen ${EXPECTED}")
endif()
