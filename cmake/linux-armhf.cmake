# 32-bit ARM Linux with hardware floating point (Debian's armhf, Raspberry
# Pi OS), cross-built with g++-arm-linux-gnueabihf and tested under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu qemu-arm)
# Debian's armhf glibc has no rcrt1.o, and so no static PIE; its musl has.
if(NOT POLE_LIBC STREQUAL "musl")
  set(POLE_STATIC_PIE OFF CACHE BOOL "With POLE_STATIC, a static PIE, which keeps ASLR")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
