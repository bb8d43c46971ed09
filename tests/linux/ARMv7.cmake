# A 32-bit ARM program runs on ARMv7, as the README says (a Raspberry Pi 2):
# the architecture that its attributes name is v7, not a later one.
#   cmake -DPROG=pole -DREADELF=readelf -P tests/linux/ARMv7.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hardening/tools.cmake)
look(attributes ${READELF} --arch-specific)
if(NOT attributes MATCHES "Tag_CPU_arch: ([^\n]*)")
  message(FATAL_ERROR "no Tag_CPU_arch in:\n${attributes}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL "v7")
  message(FATAL_ERROR "built for ${CMAKE_MATCH_1}, not v7")
endif()
message(STATUS "Tag_CPU_arch: v7")
