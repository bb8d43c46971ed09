# 32-bit ARM Linux with hardware floating point (Debian's armhf, Raspberry
# Pi OS), cross-built with g++-arm-linux-gnueabihf and tested under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
