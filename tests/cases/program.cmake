# What the table and each case share: the program under test, run with its
# streams in files and all its input at once, and its bytes compared with
# the dialogue's texts. Included by table.cmake and the cases beside it,
# each named as its test, Cases.<name>, and run as
#
#   cmake -DPROG=pole -DWORK=prefix [-DEMULATOR=qemu-arm] [-DCRLF=1]
#         [-DKIND=Linux|Windows|Node] -P tests/cases/<name>.cmake
#
# PROG is the program, WORK where its input and output go (WORK.in,
# WORK.out, WORK.err, and WORK.want, what the output should be), EMULATOR
# what runs it, if anything does (a command with its arguments), CRLF set
# where its line breaks are CRLF, and KIND the system that the program is
# built for, where a case differs by it. A mismatch is told and the script
# goes on; it fails at its end, in passed().

if(NOT DEFINED PROG OR NOT DEFINED WORK)
  message(FATAL_ERROR "PROG and WORK are needed: cmake -DPROG=path/to/pole -DWORK=build/case -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()
get_filename_component(WORK "${WORK}" ABSOLUTE)
# A missing emulator or program would show only as empty output of every
# run.
set(runner "")
if(EMULATOR)
  list(GET EMULATOR 0 runner)
  find_program(found "${runner}" NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR "no emulator ${runner}")
  endif()
  # Wine keeps a prefix of 700 MB, and a server and services that outlive
  # the run: a build's tests give it theirs (tests/CMakeLists.txt), and
  # each test's server ends with its sandbox.
  get_filename_component(runner "${runner}" NAME)
  if(runner MATCHES "^wine" AND NOT DEFINED ENV{WINEPREFIX})
    message(FATAL_ERROR "under wine, run the tests of a Windows build on the program: "
      "cmake --preset windows -B DIR -DPOLE_UNDER_TEST=${PROG} && ctest --test-dir DIR")
  endif()
elseif(NOT EXISTS "${PROG}")
  # Under an emulator, PROG may be a path in another root.
  message(FATAL_ERROR "no program ${PROG}")
endif()

if(CRLF)
  set(nl "\r\n") # stdio's text mode
else()
  set(nl "\n")
endif()

# Each mismatch is told as it is, unwrapped, and counted; each script ends
# with passed(), which fails if any were told, and says so if none were.
function(mismatch text)
  message(NOTICE "${text}")
  set_property(GLOBAL APPEND PROPERTY mismatches x)
endfunction()
function(passed what)
  get_property(mismatches GLOBAL PROPERTY mismatches)
  list(LENGTH mismatches n)
  if(n GREATER 0)
    message(FATAL_ERROR "${n} mismatches, each told above")
  endif()
  message(STATUS "ok: ${what}")
endfunction()

function(expect what got want)
  if(NOT got STREQUAL want)
    mismatch("${what}\n  want: ${want}\n  got:  ${got}")
  endif()
endfunction()

# Compared by cmp and, where they differ, shown as a diff of their lines
# with each carriage return as \r: CMake's own reads would drop the \r of
# every \r\n. What a run should write is made of the program's texts,
# which are kept in one file, named where a run differs.
set(texts_file tests/dialogue.json)
function(expect_file what file want)
  file(WRITE "${WORK}.want" "${want}")
  execute_process(COMMAND cmp -s "${WORK}.want" "${file}" RESULT_VARIABLE differ)
  if(differ)
    execute_process(COMMAND sh -c [[diff -u --label want --label got "$1" "$2" | sed 's/\r/\\r/g']]
      sh "${WORK}.want" "${file}" OUTPUT_VARIABLE lines)
    mismatch("${what}: not as the texts of ${texts_file} make it (- want, + got):\n${lines}")
  endif()
endfunction()

# A run that ended well: stdout as want, nothing on stderr, exit status 0.
function(expect_clean what status want)
  expect_file("${what}: stdout" "${WORK}.out" "${want}")
  expect_file("${what}: stderr" "${WORK}.err" "")
  expect("${what}: exit status" "${status}" 0)
endfunction()

# The program's texts, with the line breaks that it writes.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../${texts_file}" texts)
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

# A run under wine that failed with no output, and with no message of the
# program's, is wine's own failure: told with wine's standard error and
# its state, which the diff of the output would not show: the test's
# processes, the server among them, and the folder of the prefix's server,
# its socket and lock, named by the prefix's device and inode, where
# Debian's wine keeps it: under /run/user where the user has a folder
# there, else in /tmp. WINEDEBUG=-all keeps wine's own reason unsaid.
function(wine_failed what status stdout)
  if(NOT runner MATCHES "^wine" OR status EQUAL 0)
    return()
  endif()
  file(SIZE "${stdout}" size)
  file(READ "${WORK}.err" said)
  if(size GREATER 0 OR said MATCHES "^pole: ")
    return()
  endif()
  execute_process(COMMAND sh -c [=[
echo "the test's processes: $(ps -e -o pid=,stat=,etime=,comm= | paste -s -d ';')"
server=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
for d in /run/user/$(id -u)/wine /tmp/.wine-$(id -u); do
	[ ! -d "$d" ] || { echo "$d/$server:"; ls -l "$d/$server/" 2>&1; break; }
done
]=] OUTPUT_VARIABLE state ERROR_VARIABLE state)
  mismatch("${what}: wine ended with status ${status} and no output, and said: ${said}  its server: ${state}")
endfunction()

# One run on input, fed from a file or through a pipe, or with stdin from
# the file given as feed; stdout into the file stdout, stderr into
# WORK.err. The exit status goes into status.
function(run input feed stdout)
  if(feed STREQUAL "pipe")
    file(WRITE "${WORK}.in" "${input}")
    set(feed COMMAND "${CMAKE_COMMAND}" -E cat "${WORK}.in")
  elseif(feed STREQUAL "file")
    file(WRITE "${WORK}.in" "${input}")
    set(feed INPUT_FILE "${WORK}.in")
  else()
    set(feed INPUT_FILE "${feed}")
  endif()
  execute_process(${feed} COMMAND ${EMULATOR} "${PROG}" TIMEOUT ${patience}
    OUTPUT_FILE "${stdout}" ERROR_FILE "${WORK}.err" RESULT_VARIABLE status)
  ended("${PROG}" "${status}")
  wine_failed("${PROG}" "${status}" "${stdout}")
  set(status "${status}" PARENT_SCOPE)
endfunction()
