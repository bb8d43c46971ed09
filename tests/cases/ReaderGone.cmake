# Standard output a pipe whose reader has gone before the first write. On
# Linux the program is ended by SIGPIPE, with nothing on stderr, as every
# filter is; on Windows and under Node the failed write is told, with exit
# status 1.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
set(what "a reader that has gone")
file(WRITE "${WORK}.in" "1 2 3 4 5\n")
# The reader ends at once; the program starts a moment later.
function(run_reader_gone)
  execute_process(COMMAND sh -c "sleep 0.5; exec \"$@\"" sh ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    COMMAND ${CMAKE_COMMAND} -E true
    INPUT_FILE "${WORK}.in" ERROR_FILE "${WORK}.err" RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  ended("${what}" "${status}")
  set(status "${status}" PARENT_SCOPE)
endfunction()
run_reader_gone()
# Once in CI, wine ended this run at once with exit status 1 and nothing on
# stderr, which pole.exe never does: its status 1 comes with its message.
# Such a run is wine's, so it is run once more; a program that fails so
# fails the second run as well.
file(SIZE "${WORK}.err" said)
if(KIND STREQUAL "Windows" AND status EQUAL 1 AND said EQUAL 0)
  message(WARNING "${what}: exit status 1 and nothing on stderr, which is wine's; once more")
  run_reader_gone()
endif()
if(KIND STREQUAL "Linux")
  expect("${what}: ended by" "${status}" SIGPIPE)
  expect_file("${what}: stderr" "${WORK}.err" "")
else()
  program_text(err write_error)
  expect("${what}: exit status" "${status}" 1)
  expect_file("${what}: stderr" "${WORK}.err" "${err}")
endif()
