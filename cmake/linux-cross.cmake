# What the Linux cross toolchains share; each sets CMAKE_SYSTEM_PROCESSOR,
# triple (Debian's g++-<triple> and /usr/<triple>) and qemu (qemu-user's
# emulator, or nothing where the machine runs the target's code itself).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# Libraries and headers from the target's tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static build is run with no file of the target's tree, which shows that
# it needs none; a dynamic one finds the target's C library there.
if(qemu AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  if(POLE_STATIC)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple})
  endif()
endif()
