# Writes quelba-design.1 from the program's --help and --version with help2man, adding the sections
# of quelba-design.h2m. Run by cli/CMakeLists.txt with -DPROGRAM= -DINCLUDE= -DOUTPUT= -DVERSION=.
#
# Until the program answers --version itself, help2man is given the version from project() instead
# of failing the build; the build says so.
execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
set(version_args)
if(NOT status EQUAL 0)
  message(WARNING "${PROGRAM} --version failed; the man page takes the version ${VERSION} from CMake")
  set(version_args "--version-string=quelba-design ${VERSION}")
endif()
execute_process(
  COMMAND help2man --no-info --section=1 --include=${INCLUDE} ${version_args}
          --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
