# The libraries that the program needs, as the README says: the C library
# alone, or, linked statically, none at all and no loader, so that any
# Linux runs it.
#   cmake -DPROG=pole -DREADELF=readelf [-DSTATIC=ON] -P tests/linux/Libraries.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hardening/tools.cmake)
look(dynamic ${READELF} --dynamic --program-headers --wide)
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" lines "${dynamic}")
set(needed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${line}")
  list(APPEND needed ${library})
endforeach()
# glibc's loader is the C library's too: on aarch64 and armhf it exports
# the stack protector's guard, and so is named beside libc.so.6.
list(FILTER needed EXCLUDE REGEX "^ld-linux[-a-z0-9_]*\\.so\\.[0-9]+$")
set(want libc.so.6)
if(STATIC)
  set(want "")
endif()
if(NOT needed STREQUAL want)
  message(FATAL_ERROR "needs \"${needed}\", not \"${want}\"")
endif()
if(STATIC AND dynamic MATCHES "program interpreter: ([^]\n]*)")
  message(FATAL_ERROR "needs the loader ${CMAKE_MATCH_1}")
endif()
message(STATUS "needs \"${needed}\"")
