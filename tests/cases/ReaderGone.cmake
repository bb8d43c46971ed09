# Standard output a pipe whose reader has gone before the program starts.
# On Linux the program is ended by SIGPIPE, with nothing on stderr, as
# every filter is; on Windows and under Node the failed write is told, with
# exit status 1. The pipe is a FIFO that the shell opens for reading and
# writing, and whose only reader it closes before the program starts.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
set(what "a reader that has gone")
file(WRITE "${WORK}.in" "1 2 3 4 5\n")
file(REMOVE "${WORK}.fifo")
execute_process(COMMAND sh -c [=[
fifo=$1
shift
mkfifo "$fifo"
exec 3<>"$fifo" 4>"$fifo" 3<&-
exec "$@" >&4 4>&-
]=] sh "${WORK}.fifo" ${EMULATOR} "${PROG}" TIMEOUT ${patience}
  INPUT_FILE "${WORK}.in" ERROR_FILE "${WORK}.err" RESULT_VARIABLE status)
ended("${what}" "${status}")
if(KIND STREQUAL "Linux")
  expect("${what}: ended by" "${status}" SIGPIPE)
  expect_file("${what}: stderr" "${WORK}.err" "")
else()
  program_text(err write_error)
  expect("${what}: exit status" "${status}" 1)
  expect_file("${what}: stderr" "${WORK}.err" "${err}")
endif()
passed("${what}: as on ${KIND}")
