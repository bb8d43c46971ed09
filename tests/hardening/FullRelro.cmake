# Full RELRO: what the loader relocates becomes read-only once it has, and
# it binds every symbol as the program starts (BIND_NOW), so that nothing is
# left writable for later; a plain static program has nothing to bind at run
# time, and so no dynamic section.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
look(headers ${READELF} --program-headers --dynamic --wide)
if(NOT headers MATCHES "GNU_RELRO")
  message(FATAL_ERROR "no RELRO segment")
endif()
if(headers MATCHES "There is no dynamic section")
  if(NOT STATIC OR STATIC_PIE)
    message(FATAL_ERROR "no dynamic section, where BIND_NOW should be")
  endif()
elseif(NOT headers MATCHES "BIND_NOW" AND NOT headers MATCHES "Flags:[^\n]* NOW")
  message(FATAL_ERROR "RELRO without BIND_NOW: partial, not full")
endif()
message(STATUS "full RELRO")
