# Fails unless the tests that ran took every line and every branch of
# main.cpp, and names those that they did not take. The branches that g++
# adds for exceptions after calls into the C library, which never throw,
# are left out. Only the whole suite takes them all, so a part of it
# (ctest -R) fails here, saying so and how to run a part without this.
#
#   cmake -DGCOVR=gcovr -DSOURCE=top-of-the-tree -DCOUNTS=dir -P coverage.cmake
set(report ${GCOVR} --root ${SOURCE} --filter ${SOURCE}/main.cpp --exclude-throw-branches ${COUNTS})
# The branches taken, then the lines, with the summary that .ci/run shows.
execute_process(COMMAND ${report} --branches WORKING_DIRECTORY ${SOURCE})
execute_process(COMMAND ${report} --fail-under-line 100 --fail-under-branch 100 --print-summary
  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "main.cpp: the lines and branches listed as missing above were not taken. "
    "Only the whole suite takes them all, as `ctest --preset coverage` runs it; a part of it "
    "runs without this check as `ctest --preset coverage -R REGEX -FC coverage`.")
endif()
message(STATUS "ok: every line and branch of main.cpp")
