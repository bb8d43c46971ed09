# Fails unless the program imports only DLLs that every Windows has: the
# system's own (advapi32 seeds the stack protector's guard) and the C
# runtime (msvcrt, or the UCRT's forwarders).
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROG=pole.exe -P imports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROG}" OUTPUT_VARIABLE dump
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
if(NOT names)
  message(FATAL_ERROR "no imports found: not a PE file?")
endif()
foreach(name IN LISTS names)
  string(REPLACE "DLL Name: " "" dll "${name}")
  string(TOLOWER "${dll}" dll)
  message("imports ${dll}")
  if(NOT dll MATCHES "^(kernel32|advapi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "${PROG} needs ${dll}, which Windows does not ship")
  endif()
endforeach()
