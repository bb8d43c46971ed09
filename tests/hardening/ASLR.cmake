# pole.exe may be loaded anywhere (DYNAMIC_BASE), in all of the 64-bit
# address space (HIGH_ENTROPY_VA).
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
look(headers ${OBJDUMP} -p)
foreach(flag DYNAMIC_BASE HIGH_ENTROPY_VA)
  if(NOT headers MATCHES "\n[ \t]*${flag}\n")
    message(FATAL_ERROR "pole.exe is not ${flag}")
  endif()
endforeach()
