# A new wine prefix's first boot goes on after wineboot has returned, and a
# program that starts meanwhile can wait two minutes for it, or be ended
# with it. So a new prefix boots in a session of its own, which ends once
# all of the boot has. Included by wine.cmake and ../cases/program.cmake.
function(boot_new_prefix emulator wineserver)
  if(EXISTS "$ENV{WINEPREFIX}/system.reg")
    return()
  endif()
  execute_process(COMMAND ${emulator} wineboot -i INPUT_FILE /dev/null OUTPUT_QUIET
    ERROR_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wine made no prefix in $ENV{WINEPREFIX}: ${said}")
  endif()
  execute_process(COMMAND "${wineserver}" -w INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
endfunction()
