# Runs the program on input from a file or a pipe and compares every byte it
# writes. It needs nothing but CMake, so the same cases serve a Windows build.
#
#   cmake -DPROG=pole [-DEMULATOR=/usr/lib/wine/wine64] [-DCRLF=1] -DWORK=prefix
#         [-DTABLE=files] [-DFEED=file|pipe] | [-DSTDIN=path] [-DSTDOUT=path]
#         | -DSHARED=1 [-DGAP=n] | -DTYPED=1 | -DGONE=signal|reported
#         -P cases.cmake
#
# PROG is the program, WORK where its input and output go (WORK.in,
# WORK.out, WORK.err), and EMULATOR what runs it, if anything does.
# TABLE: one run per line of each file, its input fed as FEED says, each
# expected to write the whole dialogue with the line's sum and product,
# nothing on stderr, and exit 0. Without TABLE, every table (tables.cmake);
# without FEED, from a file and through a pipe.
# STDIN, STDOUT: one run with stdin or stdout, or both, on those files,
# expected to fail with the line for each; STDIN is one that cannot be
# read, a directory say.
# SHARED: two runs, one after the other, on one open file of ten numbers,
# the second expected to start where the first stopped (needs /bin/sh);
# GAP blanks between the two halves, where the first run may read ahead
# without giving back.
# TYPED: the five values through a pipe a line at a time, a line every
# fifth of a second, as a person types them (needs /bin/sh): each read
# takes what has come, and the next waits for more.
# GONE: stdout a pipe whose reader has gone before the first write (needs
# /bin/sh): the program is ended by SIGPIPE with nothing on stderr, as a
# filter is on Unix (signal), or its failed write is reported with exit
# status 1 (reported).
# A mismatch is reported and the script goes on; it fails at the end.

if(NOT DEFINED PROG OR NOT DEFINED WORK)
  message(FATAL_ERROR "PROG and WORK are needed: cmake -DPROG=path/to/pole -DWORK=/tmp/pole-case -P cases.cmake")
endif()
# A missing emulator would show only as empty output of every case.
if(EMULATOR)
  list(GET EMULATOR 0 runner)
  find_program(found "${runner}" NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR "no emulator ${runner}")
  endif()
elseif(NOT EXISTS "${PROG}")
  message(FATAL_ERROR "no program ${PROG}")
endif()

if(CRLF)
  set(nl "\r\n") # stdio's text mode
else()
  set(nl "\n")
endif()

# Bytes given in hex, written out with \r and \n visible.
function(show var hex)
  set(text "")
  string(LENGTH "${hex}" n)
  foreach(i RANGE 0 ${n} 2)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    if(byte STREQUAL "0d")
      string(APPEND text "\\r")
    elseif(byte STREQUAL "0a")
      string(APPEND text "\\n")
    elseif(NOT byte STREQUAL "")
      math(EXPR code "0x${byte}")
      string(ASCII ${code} c)
      string(APPEND text "${c}")
    endif()
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(expect what got want)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${what}\n  want: ${want}\n  got:  ${got}")
  endif()
endfunction()

# Compared as hex: a plain file(READ), like execute_process's output
# variables, would drop the \r of every \r\n.
function(expect_file what file want)
  file(READ "${file}" got HEX)
  string(HEX "${want}" want)
  if(NOT got STREQUAL want)
    show(got "${got}")
    show(want "${want}")
    expect("${what}" "${got}" "${want}")
  endif()
endfunction()

# A run that ended well: stdout as want, nothing on stderr, exit status 0.
function(expect_clean what status want)
  expect_file("${what}: stdout" "${WORK}.out" "${want}")
  expect_file("${what}: stderr" "${WORK}.err" "")
  expect("${what}: exit status" "${status}" 0)
endfunction()

# The program's texts, with the line breaks that it writes.
file(READ "${CMAKE_CURRENT_LIST_DIR}/dialogue.json" texts)
function(program_text var key)
  string(JSON t GET "${texts}" ${key})
  string(REPLACE "\n" "${nl}" t "${t}")
  set(${var} "${t}" PARENT_SCOPE)
endfunction()

# The whole dialogue of a run.
function(dialogue var sum product)
  program_text(all header)
  program_text(prompt prompt)
  foreach(k RANGE 1 5)
    string(REPLACE "%d" ${k} p "${prompt}")
    string(APPEND all "${p}")
  endforeach()
  program_text(s sum)
  program_text(p product)
  string(REPLACE "%d" "${sum}" s "${s}")
  string(REPLACE "%d" "${product}" p "${p}")
  set(${var} "${all}${s}${p}" PARENT_SCOPE)
endfunction()

# The escapes that a table may use, turned into the bytes they stand for,
# in one pass from the left, so that a byte that one escape gives never
# begins another.
function(unescape var text)
  string(ASCII 9 t)
  string(ASCII 10 n)
  string(ASCII 13 r)
  string(ASCII 11 v)
  string(ASCII 12 f)
  set(out "")
  while(text MATCHES "^([^\\\\]*)\\\\(x[0-9a-fA-F][0-9a-fA-F]|.)(.*)$")
    string(APPEND out "${CMAKE_MATCH_1}")
    set(escape "${CMAKE_MATCH_2}")
    set(text "${CMAKE_MATCH_3}")
    if(escape MATCHES "^x(..)$")
      math(EXPR code "0x${CMAKE_MATCH_1}")
      string(ASCII ${code} byte)
    elseif(escape MATCHES "^[tnrvf]$")
      set(byte "${${escape}}")
    else()
      # No escape: the backslash stands for itself.
      set(byte "\\${escape}")
    endif()
    string(APPEND out "${byte}")
  endwhile()
  set(${var} "${out}${text}" PARENT_SCOPE)
endfunction()

# Every run has all its input at once, so one that has not ended after
# this many seconds never will. It is killed, and the script stops: left to
# ctest's own deadline, the run would outlive the test and keep its output
# open, and ctest would wait for that for ever.
set(patience 60)
function(ended what status)
  if(status MATCHES "timeout")
    message(FATAL_ERROR "${what}: still running after ${patience} s")
  endif()
endfunction()

# One run on input, fed from a file or through a pipe, or read from the
# file stdin if given; stdout and stderr go to files.
function(run input feed stdout)
  if(DEFINED STDIN)
    set(feed INPUT_FILE "${STDIN}")
  elseif(feed STREQUAL "pipe")
    file(WRITE "${WORK}.in" "${input}")
    set(feed COMMAND "${CMAKE_COMMAND}" -E cat "${WORK}.in")
  else()
    file(WRITE "${WORK}.in" "${input}")
    set(feed INPUT_FILE "${WORK}.in")
  endif()
  execute_process(${feed} COMMAND ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    OUTPUT_FILE "${stdout}" ERROR_FILE "${WORK}.err" RESULT_VARIABLE status)
  ended("${PROG}" "${status}")
  set(status "${status}" PARENT_SCOPE)
endfunction()

function(run_table table feed)
  file(STRINGS "${table}" lines)
  set(rows 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^\"([^\"]*)\"[ \t]+(-?[0-9]+)[ \t]+(-?[0-9]+)$")
      message(FATAL_ERROR "${table}: not a case: ${line}")
    endif()
    set(what "${table}: input \"${CMAKE_MATCH_1}\" from a ${feed}")
    dialogue(want "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
    unescape(input "${CMAKE_MATCH_1}")
    run("${input}" ${feed} "${WORK}.out")
    expect_clean("${what}" "${status}" "${want}")
    math(EXPR rows "${rows} + 1")
  endforeach()
  if(rows EQUAL 0)
    message(FATAL_ERROR "${table}: no cases")
  endif()
endfunction()

if(DEFINED STDIN OR DEFINED STDOUT)
  set(what "stdin ${STDIN}, stdout ${STDOUT}")
  set(err "")
  if(DEFINED STDIN)
    program_text(err read_error)
  endif()
  if(DEFINED STDOUT)
    program_text(line write_error)
    string(APPEND err "${line}")
    run("1 2 3 4 5\n" file "${STDOUT}")
  else()
    # Nothing could be read, so every read gave 0.
    run("" file "${WORK}.out")
    dialogue(want 0 0)
    expect_file("${what}: stdout" "${WORK}.out" "${want}")
  endif()
  expect_file("${what}: stderr" "${WORK}.err" "${err}")
  expect("${what}: exit status" "${status}" 1)
elseif(SHARED)
  dialogue(first 15 120)
  dialogue(second 40 30240)
  string(ASCII 13 cr)
  if(NOT DEFINED GAP)
    set(GAP 0)
  endif()
  string(REPEAT " " ${GAP} gap)
  foreach(end "\n" "${cr}\n")
    string(REPLACE "${cr}" "\\r" shown "${end}")
    string(REPLACE "\n" "\\n" shown "${shown}")
    set(what "two runs on one file with lines ending in ${shown}")
    file(WRITE "${WORK}.in" "1 2 3 4 5${end}${gap}6 7 8 9 10${end}")
    execute_process(COMMAND sh -c "\"$@\" && \"$@\"" sh ${EMULATOR} "${PROG}" TIMEOUT ${patience}
      INPUT_FILE "${WORK}.in" OUTPUT_FILE "${WORK}.out" ERROR_FILE "${WORK}.err"
      RESULT_VARIABLE status)
    ended("${what}" "${status}")
    expect_clean("${what}" "${status}" "${first}${second}")
  endforeach()
elseif(DEFINED GONE)
  set(what "a reader that has gone")
  file(WRITE "${WORK}.in" "1 2 3 4 5\n")
  # The reader ends at once; the program starts a moment later.
  execute_process(COMMAND sh -c "sleep 0.5; exec \"$@\"" sh ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    COMMAND ${CMAKE_COMMAND} -E true
    INPUT_FILE "${WORK}.in" ERROR_FILE "${WORK}.err" RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  ended("${what}" "${status}")
  if(GONE STREQUAL "signal")
    expect("${what}: ended by" "${status}" SIGPIPE)
    expect_file("${what}: stderr" "${WORK}.err" "")
  else()
    program_text(err write_error)
    expect("${what}: exit status" "${status}" 1)
    expect_file("${what}: stderr" "${WORK}.err" "${err}")
  endif()
elseif(TYPED)
  set(what "values typed a line at a time")
  execute_process(COMMAND sh -c "for v in 1 2 3 4 5; do echo $v; sleep 0.2; done"
    COMMAND ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    OUTPUT_FILE "${WORK}.out" ERROR_FILE "${WORK}.err" RESULTS_VARIABLE statuses)
  list(GET statuses 1 status)
  ended("${what}" "${status}")
  dialogue(want 15 120)
  expect_clean("${what}" "${status}" "${want}")
else()
  if(NOT DEFINED TABLE)
    include("${CMAKE_CURRENT_LIST_DIR}/tables.cmake")
    set(TABLE "${pole_tables}")
  endif()
  if(NOT DEFINED FEED)
    set(FEED file pipe)
  endif()
  foreach(table IN LISTS TABLE)
    foreach(feed IN LISTS FEED)
      run_table("${table}" ${feed})
    endforeach()
  endforeach()
endif()
