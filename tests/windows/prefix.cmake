# Boots the build's new wine prefix, once, before any test runs pole.exe
# (the fixture Wine.Prefix). A new prefix's first boot goes on after
# wineboot has returned, and a program that starts meanwhile can wait two
# minutes for it, or be ended with it; so it boots until the wine server,
# which saves the prefix, has ended. Each test then starts a server of its
# own in its sandbox, which on a booted prefix takes half a second.
#   cmake -DEMULATOR=wine64 -DWINESERVER=wineserver -P prefix.cmake
# WINEPREFIX and the rest come from the environment (tests/CMakeLists.txt).
if(EXISTS "$ENV{WINEPREFIX}/system.reg")
  return()
endif()
execute_process(COMMAND ${EMULATOR} wineboot -i INPUT_FILE /dev/null OUTPUT_QUIET
  ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wine made no prefix in $ENV{WINEPREFIX}: ${said}")
endif()
execute_process(COMMAND "${WINESERVER}" -w INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
