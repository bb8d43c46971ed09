# A failed read or write is told on stderr, and the exit status is 1: a
# directory as standard input, where every read gives 0 and the dialogue
# still runs to its end; standard output on /dev/full, where every write
# fails and the program still reads its five values; and both at once, the
# read's failure told first. A row a case: what stdin is, what stdout is,
# what stdout must then hold ("-": not looked at), and the texts on stderr.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
get_filename_component(dir "${WORK}" DIRECTORY)
dialogue(zeros 0 0)
set(rows
  "stdin a directory|${dir}|${WORK}.out|${zeros}|read_error"
  "stdout /dev/full|file|/dev/full|-|write_error"
  "stdin a directory, stdout /dev/full|${dir}|/dev/full|-|read_error write_error")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row what feed stdout want keys)
  string(REPLACE " " ";" keys "${keys}")
  set(err "")
  foreach(key IN LISTS keys)
    program_text(t ${key})
    string(APPEND err "${t}")
  endforeach()
  run("1 2 3 4 5\n" "${feed}" "${stdout}")
  if(NOT want STREQUAL "-")
    expect_file("${what}: stdout" "${stdout}" "${want}")
  endif()
  expect_file("${what}: stderr" "${WORK}.err" "${err}")
  expect("${what}: exit status" "${status}" 1)
endforeach()
passed("a failed read or write told, with exit status 1")
