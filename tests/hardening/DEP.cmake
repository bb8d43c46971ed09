# pole.exe runs with data execution prevention (NX_COMPAT).
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
look(headers ${OBJDUMP} -p)
if(NOT headers MATCHES "\n[ \t]*NX_COMPAT\n")
  message(FATAL_ERROR "pole.exe is not NX_COMPAT")
endif()
