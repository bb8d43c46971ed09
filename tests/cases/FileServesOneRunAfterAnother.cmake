# Two runs, one after the other, on one open file of ten numbers, as
# { pole; pole; } < file runs them: the second starts where the first
# stopped, with lines that end in \n and in \r\n.
# Node cannot seek, so what the C library read ahead, a buffer at the
# most, is lost to the next run, but not what lies beyond: there blanks
# that fill a buffer stand between the halves.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
dialogue(first 15 120)
dialogue(second 40 30240)
set(gap "")
if(KIND STREQUAL "Node")
  string(REPEAT " " 1100 gap)
endif()
string(ASCII 13 cr)
foreach(end "\n" "${cr}\n")
  string(REPLACE "${cr}" "\\r" shown "${end}")
  string(REPLACE "\n" "\\n" shown "${shown}")
  set(what "two runs on one file with lines ending in ${shown}")
  file(WRITE "${WORK}.in" "1 2 3 4 5${end}${gap}6 7 8 9 10${end}")
  execute_process(COMMAND sh -c "\"$@\" && \"$@\"" sh ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    INPUT_FILE "${WORK}.in" OUTPUT_FILE "${WORK}.out" ERROR_FILE "${WORK}.err"
    RESULT_VARIABLE status)
  ended("${what}" "${status}")
  wine_failed("${what}" "${status}" "${WORK}.out")
  expect_clean("${what}" "${status}" "${first}${second}")
endforeach()
passed("two runs on one file, each with its own five values")
