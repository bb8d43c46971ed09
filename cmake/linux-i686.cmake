# 32-bit x86 Linux, cross-built with g++-i686-linux-gnu; an x86_64 machine
# runs the result itself, so the tests need no emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(qemu "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
