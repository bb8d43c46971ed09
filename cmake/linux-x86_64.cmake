# 64-bit x86 Linux, built with Debian's g++ as for another system, so that
# it can link a C library of its own (POLE_LIBC); the machine runs the
# result itself, so the tests need no emulator.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-linux-gnu)
set(qemu "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
