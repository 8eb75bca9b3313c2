# Runs the program in a fresh folder on one case and compares every
# expected file byte for byte.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
if(EXISTS "${CASE_DIR}/input.dat")
  file(COPY "${CASE_DIR}/input.dat" DESTINATION "${WORK_DIR}")
endif()
execute_process(COMMAND "${PROGRAM}"
  WORKING_DIRECTORY "${WORK_DIR}"
  INPUT_FILE "${CASE_DIR}/console.txt"
  OUTPUT_FILE "${WORK_DIR}/console.out"
  ERROR_VARIABLE stderr_text
  RESULT_VARIABLE status
  TIMEOUT 60)

set(expected_status 0)
if(EXISTS "${CASE_DIR}/exit_status")
  file(STRINGS "${CASE_DIR}/exit_status" expected_status LIMIT_COUNT 1)
endif()
set(failures "")
if(NOT "${status}" STREQUAL "${expected_status}")
  string(APPEND failures "exit status ${status}, expected ${expected_status}\n")
endif()
if(EXISTS "${CASE_DIR}/stderr_contains")
  file(STRINGS "${CASE_DIR}/stderr_contains" wanted)
  foreach(text IN LISTS wanted)
    string(FIND "${stderr_text}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND failures "standard error lacks '${text}'\n")
    endif()
  endforeach()
elseif(NOT "${stderr_text}" STREQUAL "")
  string(APPEND failures "unexpected standard error: ${stderr_text}\n")
endif()

file(GLOB expected_files RELATIVE "${CASE_DIR}/expected" "${CASE_DIR}/expected/*")
foreach(name IN LISTS expected_files)
  if(NOT EXISTS "${WORK_DIR}/${name}")
    string(APPEND failures "${name} was not written\n")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${CASE_DIR}/expected/${name}" "${WORK_DIR}/${name}"
    RESULT_VARIABLE differ)
  if(differ)
    string(APPEND failures "${name} differs from the expected file\n")
  endif()
endforeach()
if(EXISTS "${CASE_DIR}/absent")
  file(STRINGS "${CASE_DIR}/absent" absent_files)
  foreach(name IN LISTS absent_files)
    if(EXISTS "${WORK_DIR}/${name}")
      string(APPEND failures "${name} was written but must not be\n")
    endif()
  endforeach()
endif()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "case ${CASE_DIR}:\n${failures}stderr: ${stderr_text}")
endif()
