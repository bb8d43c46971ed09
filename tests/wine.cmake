# Starts a wine server that stays up for the whole test run, and stops it.
# Without it every run of pole.exe starts wine's services anew, which takes
# seconds. It stays a minute after its last client at most, so that a run
# cut short leaves no server behind. Their streams go to /dev/null: services
# that inherit ctest's pipes keep it waiting for an end of output that never
# comes.
#   cmake -DACTION=start|stop -DWINESERVER=... -DEMULATOR=wine64 -P wine.cmake
# WINEPREFIX comes from the environment.
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(ACTION STREQUAL "start")
  # wineserver will not start in a prefix that does not exist yet.
  file(MAKE_DIRECTORY "$ENV{WINEPREFIX}")
  execute_process(COMMAND "${WINESERVER}" -p60 ${quiet} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${EMULATOR}" wineboot -i ${quiet} COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND "${WINESERVER}" -k ${quiet})
endif()
