# main is built with the stack protector: -fstack-protector-strong guards
# each function with an array, as main's, and calls __stack_chk_fail when
# the guard has changed. A pole.exe stripped of its symbols, as the zip
# holds it, names no function, but a static link takes libssp's
# __stack_chk_fail, and its message, only where the program's code calls
# it: the MinGW-w64 runtime's own code does not.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
look(symbols ${OBJDUMP} -f)
if(symbols MATCHES "file format pei-" AND NOT symbols MATCHES "HAS_SYMS")
  file(STRINGS "${PROG}" told REGEX "stack smashing detected" LIMIT_COUNT 1)
  if(NOT told)
    message(FATAL_ERROR "${PROG} holds no __stack_chk_fail of libssp")
  endif()
  message(STATUS "the program holds libssp's __stack_chk_fail")
  return()
endif()
expect_call(__stack_chk_fail)
