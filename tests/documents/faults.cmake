# What the document checks share: each fault told on a line of its own, a
# check that fails at the end if there were any, and a file's lines as a
# list. Each check beside it is named as its test, Documents.<name>:
#
#   cmake -DSOURCE=top-of-the-tree -P tests/documents/<name>.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE)
  message(FATAL_ERROR "SOURCE, the top of the tree, is needed: cmake -DSOURCE=. -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()
include(${SOURCE}/packaging/release.cmake)

# A list in what is shown with commas, and counts as one fault.
function(fault what)
  string(REPLACE ";" ", " what "${what}")
  message(NOTICE "${what}")
  set_property(GLOBAL APPEND PROPERTY faults "${what}")
endfunction()

# Run by hand, a check that passes says so in a line.
function(fail_on_faults)
  get_property(faults GLOBAL PROPERTY faults)
  list(LENGTH faults n)
  if(n GREATER 0)
    message(FATAL_ERROR "faults: ${n}, each told above")
  endif()
  get_filename_component(name "${CMAKE_SCRIPT_MODE_FILE}" NAME_WE)
  message(STATUS "ok: Documents.${name}")
endfunction()

# The lines of a file, as a list: a semicolon or a bracket in a line would
# split it, and a backslash at a line's end, as roff's \{\ has, would
# join it to the next and put every later line's number one too low, so
# they stand for themselves only once it is read.
function(lines_of var file)
  file(READ ${SOURCE}/${file} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\\\n" "<backslash>\n" text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
