# Runs the program on the bundled station in a fresh scratch folder,
# answering the console prompt from a file.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY "${STATION}" DESTINATION "${WORKDIR}")
execute_process(COMMAND "${PROGRAM}"
  WORKING_DIRECTORY "${WORKDIR}"
  INPUT_FILE "${CONSOLE}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "etcross ended with status ${status}")
endif()
message(STATUS "Report: ${WORKDIR}/report.txt")
message(STATUS "Daily files: ${WORKDIR}/DAILY ELEMENTS SOLAR ETrsETos KM82ETos NEGDATA")
