# Runs the program on input from a file or a pipe and compares every byte it
# writes. It needs nothing but CMake, so the same cases serve a Windows build.
#
#   cmake -DPROG=pole [-DEMULATOR=wine64] [-DCRLF=1] -DWORK=prefix
#         [-DTABLE=files] [-DFEED=file|pipe] | -DSTDOUT=/dev/full | -DSHARED=1
#         -P cases.cmake
#
# TABLE: one run per line of each file, its input fed as FEED says, each
# expected to write the whole dialogue with the line's sum and product,
# nothing on stderr, and exit 0. Without TABLE, every table beside this
# script; without FEED, from a file and through a pipe.
# STDOUT: one run with stdout on that file, expected to fail with the line.
# SHARED: two runs, one after the other, on one open file of ten numbers,
# the second expected to start where the first stopped (needs /bin/sh);
# GAP blanks between the two halves, where the first run may read ahead
# without giving back.
# A mismatch is reported and the script goes on; it fails at the end.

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

# The whole dialogue of a run, written out once for every script test.
function(dialogue var sum product)
  set(${var} "Prvky pole:${nl}Zadej 1. prvek pole: Zadej 2. prvek pole: \
Zadej 3. prvek pole: Zadej 4. prvek pole: Zadej 5. prvek pole: \
Soucet prvku je ${sum}${nl}Soucin prvku je ${product}${nl}" PARENT_SCOPE)
endfunction()

# The escapes that a table may use, turned into the bytes they stand for.
function(unescape var text)
  while(text MATCHES "\\\\x([0-9a-fA-F][0-9a-fA-F])")
    math(EXPR code "0x${CMAKE_MATCH_1}")
    string(ASCII ${code} byte)
    string(REPLACE "\\x${CMAKE_MATCH_1}" "${byte}" text "${text}")
  endwhile()
  string(ASCII 9 tab)
  string(ASCII 11 vt)
  string(ASCII 12 ff)
  string(ASCII 13 cr)
  foreach(pair "t;${tab}" "n;\n" "r;${cr}" "v;${vt}" "f;${ff}")
    list(GET pair 0 letter)
    list(GET pair 1 byte)
    string(REPLACE "\\${letter}" "${byte}" text "${text}")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(run input feed stdout)
  file(WRITE "${WORK}.in" "${input}")
  if(feed STREQUAL "pipe")
    set(feed COMMAND "${CMAKE_COMMAND}" -E cat "${WORK}.in")
  else()
    set(feed INPUT_FILE "${WORK}.in")
  endif()
  execute_process(${feed} COMMAND ${EMULATOR} "${PROG}"
    OUTPUT_FILE "${stdout}" ERROR_FILE "${WORK}.err" RESULT_VARIABLE status)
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
    expect_file("${what}: stdout" "${WORK}.out" "${want}")
    expect_file("${what}: stderr" "${WORK}.err" "")
    expect("${what}: exit status" "${status}" 0)
    math(EXPR rows "${rows} + 1")
  endforeach()
  if(rows EQUAL 0)
    message(FATAL_ERROR "${table}: no cases")
  endif()
endfunction()

if(DEFINED STDOUT)
  run("1 2 3 4 5\n" file "${STDOUT}")
  expect_file("stdout ${STDOUT}: stderr" "${WORK}.err" "pole: vystup nelze zapsat${nl}")
  expect("stdout ${STDOUT}: exit status" "${status}" 1)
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
    execute_process(COMMAND sh -c "\"$@\" && \"$@\"" sh ${EMULATOR} "${PROG}"
      INPUT_FILE "${WORK}.in" OUTPUT_FILE "${WORK}.out" ERROR_FILE "${WORK}.err"
      RESULT_VARIABLE status)
    expect_file("${what}: stdout" "${WORK}.out" "${first}${second}")
    expect_file("${what}: stderr" "${WORK}.err" "")
    expect("${what}: exit status" "${status}" 0)
  endforeach()
else()
  if(NOT DEFINED TABLE)
    file(GLOB TABLE "${CMAKE_CURRENT_LIST_DIR}/tables/*.txt")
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
