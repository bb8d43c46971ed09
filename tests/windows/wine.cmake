# Starts the wine server that serves the whole test run, and stops it.
# Without it every run of pole.exe would start wine's services anew, which
# takes seconds. It stays a minute after its last client at most, so that
# a run cut short leaves no server behind for longer. Their streams go to
# /dev/null: services that inherit ctest's pipes keep it waiting for an end
# of output that never comes.
#   cmake -DACTION=start|stop -DWINESERVER=wineserver -DEMULATOR=wine64 -P wine.cmake
# WINEPREFIX and the rest come from the environment (tests/CMakeLists.txt).
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(ACTION STREQUAL "start")
  # wineserver will not start in a prefix that does not exist yet.
  file(MAKE_DIRECTORY "$ENV{WINEPREFIX}")
  # A server that already runs for the prefix is another run's, or one that
  # is still ending: once it went, its clients, this run's programs among
  # them, would end with exit status 1 and nothing written. So first it
  # ends, and then this run's starts.
  execute_process(COMMAND "${WINESERVER}" -w ${quiet})
  # A new prefix first boots to its end (prefix.cmake), and then the
  # run's own session boots the prefix as it then is.
  include(${CMAKE_CURRENT_LIST_DIR}/prefix.cmake)
  boot_new_prefix("${EMULATOR}" "${WINESERVER}")
  execute_process(COMMAND "${WINESERVER}" -p60 ${quiet} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Another test run of this build has started a wine server for $ENV{WINEPREFIX}; "
      "two runs at once would end each other's programs. Run the tests again when it has ended.")
  endif()
  execute_process(COMMAND "${EMULATOR}" wineboot -i ${quiet} COMMAND_ERROR_IS_FATAL ANY)
else()
  # Until the server has gone, so that the next run finds none; then its
  # folder in TMPDIR, which the prefix names, goes too.
  execute_process(COMMAND "${WINESERVER}" -k ${quiet})
  execute_process(COMMAND "${WINESERVER}" -w ${quiet})
  if(EXISTS "$ENV{WINEPREFIX}/wineserver")
    file(STRINGS "$ENV{WINEPREFIX}/wineserver" folder LIMIT_COUNT 1)
    if(folder MATCHES "^wine-[A-Za-z0-9]+$")
      file(REMOVE_RECURSE "$ENV{TMPDIR}/${folder}")
    endif()
  endif()
endif()
