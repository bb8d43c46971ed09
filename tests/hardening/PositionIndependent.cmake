# The program is a position-independent executable, which the system loads
# at an address of its own choosing each time (ASLR): a static PIE has no
# interpreter and needs no library, a dynamic one has both.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
look(headers ${READELF} --file-header --program-headers --dynamic --wide)
if(NOT headers MATCHES "Type: +DYN ")
  message(FATAL_ERROR "not a PIE:\n${headers}")
endif()
if(NOT headers MATCHES "Flags:[^\n]* PIE")
  message(FATAL_ERROR "no PIE flag in the dynamic section")
endif()
if(STATIC AND headers MATCHES "INTERP|\\(NEEDED\\)")
  message(FATAL_ERROR "a static PIE with an interpreter or a library")
elseif(NOT STATIC AND NOT headers MATCHES "INTERP")
  message(FATAL_ERROR "a dynamic PIE with no interpreter")
endif()
message(STATUS "a PIE")
