# Writes quelba-design.1 from the program's --help and --version with help2man, adding the sections
# of quelba-design.h2m. Run by cli/CMakeLists.txt with -DPROGRAM= -DINCLUDE= -DOUTPUT=.

execute_process(
  COMMAND help2man --no-info --section=1 --include=${INCLUDE}
          --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
