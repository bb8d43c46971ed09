# Runs tables of cases, each row's input given to the program from a file
# and through a pipe: each run must write the whole dialogue with the row's
# sum and product, nothing on stderr, and exit 0.
#
#   cmake -DPROG=pole -DWORK=prefix [-DEMULATOR=qemu-arm] [-DCRLF=1]
#         [-DTABLE=file...] [-DFEED=file|pipe] -P table.cmake
#
# Without TABLE, every table (tables.cmake); without FEED, from a file and
# through a pipe. PROG, WORK, EMULATOR and CRLF are program.cmake's.
#
# A row is its input, then the sum and the product. The input is one or
# more pieces in double quotes, each a count of times and * ahead of it if
# it repeats; in them \t \n \r \v \f stand for those characters, \xHH for
# the byte of that hex value, and any other backslash for itself.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)

# The escapes, turned into the bytes they stand for, in one pass from the
# left, so that a byte that one escape gives never begins another. By hand,
# not by printf %b: CMake drops the \r of each \r\n that a command gives
# it, and a piece repeated to a mebibyte would not fit one argument.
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
      set(byte "\\${escape}")
    endif()
    string(APPEND out "${byte}")
  endwhile()
  set(${var} "${out}${text}" PARENT_SCOPE)
endfunction()

# A row's input, from its pieces, and how it is shown in a message.
function(input_of var shown pieces)
  set(input "")
  set(text "")
  while(pieces MATCHES "^[ \t]*(([0-9]+)\\*)?\"([^\"]*)\"(.*)$")
    set(times 1)
    if(CMAKE_MATCH_2)
      set(times ${CMAKE_MATCH_2})
    endif()
    set(piece "${CMAKE_MATCH_3}")
    set(pieces "${CMAKE_MATCH_4}")
    unescape(bytes "${piece}")
    string(REPEAT "${bytes}" ${times} bytes)
    string(APPEND input "${bytes}")
    string(APPEND text "${CMAKE_MATCH_1}\"${piece}\" ")
  endwhile()
  set(${var} "${input}" PARENT_SCOPE)
  string(STRIP "${text}" text)
  set(${shown} "${text}" PARENT_SCOPE)
endfunction()

set(runs 0)
function(run_table table feed)
  file(STRINGS "${table}" lines)
  set(rows 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^(([0-9]+\\*)?\"[^\"]*\"[ \t]*)+[ \t](-?[0-9]+)[ \t]+(-?[0-9]+)$")
      message(FATAL_ERROR "${table}: not a case: ${line}")
    endif()
    set(sum "${CMAKE_MATCH_3}")
    set(product "${CMAKE_MATCH_4}")
    string(REGEX REPLACE "[ \t]+-?[0-9]+[ \t]+-?[0-9]+$" "" pieces "${line}")
    input_of(input shown "${pieces}")
    dialogue(want "${sum}" "${product}")
    run("${input}" ${feed} "${WORK}.out")
    expect_clean("${table}: input ${shown} from a ${feed}" "${status}" "${want}")
    math(EXPR rows "${rows} + 1")
  endforeach()
  if(rows EQUAL 0)
    message(FATAL_ERROR "${table}: no cases")
  endif()
  math(EXPR runs "${runs} + ${rows}")
  set(runs ${runs} PARENT_SCOPE)
endfunction()

if(NOT DEFINED TABLE)
  include("${CMAKE_CURRENT_LIST_DIR}/../tables.cmake")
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
passed("${runs} runs of ${PROG}, each as its table's row says")
