# Generates the separator table afresh and fails, with the difference, when the committed one is not
# the same: Qt's locale data changed and the table must be regenerated.
execute_process(COMMAND ${GENERATOR} ${FRESH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${COMMITTED} ${FRESH})
  message(FATAL_ERROR "${COMMITTED} is not what this Qt gives; run the regenerate_locale_separators target")
endif()
