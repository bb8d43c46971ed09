# The five values through a pipe a line at a time, a line every fifth of a
# second, as a person types them: each read takes what has come, and the
# next waits for more.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
set(what "values typed a line at a time")
execute_process(COMMAND sh -c "for v in 1 2 3 4 5; do echo $v; sleep 0.2; done"
  COMMAND ${EMULATOR} "${PROG}" TIMEOUT ${patience}
  OUTPUT_FILE "${WORK}.out" ERROR_FILE "${WORK}.err" RESULTS_VARIABLE statuses)
list(GET statuses 1 status)
ended("${what}" "${status}")
dialogue(want 15 120)
expect_clean("${what}" "${status}" "${want}")
