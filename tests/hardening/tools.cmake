# What the checks of the program's file share, these of hardening and
# those of ../linux but Kernel.cmake, which runs the program: a look into
# the program's headers, and whether main calls one of the C library's
# checking functions. Each check is named as its test, Hardening.<name> or
# Linux.<name>:
#
#   cmake -DPROG=pole -DREADELF=readelf -DOBJDUMP=objdump [-DSTATIC=ON]
#         [-DSTATIC_PIE=ON] -P tests/hardening/<name>.cmake
#
# READELF and OBJDUMP are the target's own (a cross toolchain's), STATIC is
# set for a static program and STATIC_PIE for a static PIE.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${PROG}")
  message(FATAL_ERROR "no program ${PROG}")
endif()

# What a tool prints of the program.
function(look var tool)
  execute_process(COMMAND ${tool} ${ARGN} "${PROG}" OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} ${ARGN} ${PROG}: ${err}")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# Fails unless main calls function. A program with its symbol table shows
# each call by name, __printf_chk as ___printf_chk in a static one. One
# without it, as a package strips it, shows each call through the PLT by
# what it calls: there the program's own code calls these functions from
# main alone, as no other function of it prints or holds an array, and the
# start files call neither. Thumb-2 code, as armhf's, is disassembled as
# such where no symbol says so: its entry point's address is odd.
function(expect_call function)
  look(code ${OBJDUMP} -d --disassemble=main)
  if(code MATCHES "<main>:")
    if(NOT code MATCHES "<_*${function}(@plt)?>")
      message(FATAL_ERROR "main calls no ${function}")
    endif()
    message(STATUS "main calls ${function}")
    return()
  endif()
  if(STATIC)
    message(FATAL_ERROR "${PROG} has no symbol table, so nothing tells whether main calls ${function}")
  endif()
  set(thumb "")
  look(header ${READELF} --file-header)
  if(header MATCHES "Machine: +ARM\n" AND header MATCHES "Entry point address: +0x[0-9a-f]*[13579bdf]\n")
    set(thumb -M force-thumb)
  endif()
  look(code ${OBJDUMP} -d ${thumb})
  if(NOT code MATCHES "[ \t](call|bl|blx)[ \t]+[0-9a-f]+ <${function}@plt>")
    message(FATAL_ERROR "${PROG} calls no ${function}")
  endif()
  message(STATUS "the program calls ${function}")
endfunction()
