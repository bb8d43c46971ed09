# What the Linux cross toolchains share; each sets CMAKE_SYSTEM_PROCESSOR,
# triple (Debian's g++-<triple> and /usr/<triple>) and qemu (qemu-user's
# emulator, or nothing where the machine runs the target's code itself).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# The C library of Debian's multiarch packages, which the archive keeps up
# to date, and not the older copy in /usr/<triple> that the cross toolchain
# comes with: its start files and archives first (-B, -L), and its headers
# alone (-nostdinc), after the compiler's own. glibc (libc6-dev:<arch>) by
# default; with POLE_LIBC=musl, as the static programs are built, musl
# (musl-dev:<arch>), under its multiarch name, with -gnu made -musl. C++'s
# own headers are libstdc++'s, configured for glibc, so a musl build has
# only the compiler's headers and musl's: main.cpp needs no others.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POLE_LIBC)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch OUTPUT_VARIABLE multiarch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(POLE_LIBC STREQUAL "musl")
  string(REPLACE "-gnu" "-musl" multiarch "${multiarch}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include OUTPUT_VARIABLE includes
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(includes " -isystem ${includes} -isystem /usr/include/${multiarch}")
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c++ -E -v /dev/null OUTPUT_QUIET ERROR_VARIABLE said
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "#include <...> search starts here:\n(.*)\nEnd of search list" said "${said}")
  string(REGEX MATCHALL "[^ \n]+" searched "${CMAKE_MATCH_1}")
  set(includes "")
  foreach(dir IN LISTS searched)
    file(REAL_PATH "${dir}" dir)
    if(dir MATCHES "/c[+][+]/|/gcc-cross/")
      string(APPEND includes " -isystem ${dir}")
    endif()
  endforeach()
  string(APPEND includes " -isystem /usr/include/${multiarch} -isystem /usr/include")
endif()
if(NOT EXISTS /usr/lib/${multiarch})
  message(FATAL_ERROR "no C library in /usr/lib/${multiarch}: debian-packages names its package")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc${includes}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B/usr/lib/${multiarch}/ -L/usr/lib/${multiarch}")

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
