# Runs a link and keeps what the linker says on standard output, its trace
# of the files that it took (--trace), in TRACE; its messages on standard
# error pass as they are. packaging/parts.cmake makes it the launcher of
# pole's link. A launcher, not the linker's own -Map: emscripten's em++
# takes no -Map, and only what runs the link can keep its output.
#
#   cmake -DTRACE=FILE -P trace.cmake -- LINK-COMMAND...

set(command "")
set(i 0)
while(i LESS CMAKE_ARGC)
  if(after)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after ON)
  endif()
  math(EXPR i "${i} + 1")
endwhile()
execute_process(COMMAND ${command} OUTPUT_FILE ${TRACE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the link failed: ${failed}")
endif()
