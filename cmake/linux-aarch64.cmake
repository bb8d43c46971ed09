# 64-bit ARM Linux (Debian's arm64), cross-built with g++-aarch64-linux-gnu
# and tested under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
