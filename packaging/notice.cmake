# POLE_NOTICE, the notice that each copy of the program that others get
# (the portable folders, the packages, the page) carries beside its
# licence: what packaging/held-packages says that this preset's program
# holds, with each part's copyright file as Debian ships it, or the
# paragraphs of it that the table names; for a package, the same as a
# machine-readable copyright file (DEP-5), with pole's own licence first.
# Read from the system that builds, which for a release is its root; a
# part that is not installed there is named without its copyright file.
# Included by the top CMakeLists.txt.

set(POLE_NOTICE ${PROJECT_BINARY_DIR}/NOTICE)
set(licence LICENSE)
if(EMSCRIPTEN)
  set(licence "its text above")
elseif(WIN32)
  set(POLE_NOTICE ${PROJECT_BINARY_DIR}/NOTICE.txt)
  set(licence LICENSE.txt)
endif()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE own)
string(REGEX MATCH "^Copyright \\(c\\) ([^\n]+)\n\n(.*)$" _ "${own}")
set(dep5 "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: pole
Comment: usr/bin/pole holds, besides pole's own code, code that its link took
 from these packages of Debian, each in a paragraph of its own below, whose
 licence is the package's copyright file.

Files: *
Copyright: ${CMAKE_MATCH_1}
License: ISC\n")
string(REGEX REPLACE "\n+$" "" isc "${CMAKE_MATCH_2}")
string(REPLACE "\n\n" "\n.\n" isc "${isc}")
string(REPLACE "\n" "\n " dep5_texts "License: ISC\n${isc}")

# The paragraphs of a machine-readable copyright file TEXT whose Files
# name one of the patterns, without those lists of sources, and the
# licence paragraphs that they name (of a choice, the first), each once
# in the notice (texts).
function(paragraphs text patterns out)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REGEX REPLACE "\n\n+" ";" paras "${text}")
  set(kept "")
  set(named "")
  foreach(p IN LISTS paras)
    foreach(glob IN LISTS patterns)
      string(REPLACE "*" "\\*" glob "${glob}")
      if(p MATCHES "^Files:[ \n]+([^\n]+ )?${glob}( |\n)" AND p MATCHES "\nLicense: ([^\n]+)")
        # Of licences to choose from, the first.
        string(REGEX REPLACE " or .*" "" chosen "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "[^ ]+" words "${chosen}")
        list(APPEND named ${words})
        string(REGEX REPLACE "^Files:[^\n]*(\n[ \t][^\n]*)*\n" "" p "${p}")
        string(APPEND kept "${p}\n\n")
        break()
      endif()
    endforeach()
  endforeach()
  foreach(p IN LISTS paras)
    string(REPLACE "<semicolon>" ";" whole "${p}")
    string(FIND "${texts}" "${whole}" at)
    if(p MATCHES "^License: ([^\n]+)\n" AND CMAKE_MATCH_1 IN_LIST named AND at LESS 0)
      string(APPEND kept "${p}\n\n")
    endif()
  endforeach()
  string(REPLACE "<semicolon>" ";" kept "${kept}")
  string(REPLACE "<open>" "[" kept "${kept}")
  string(REPLACE "<close>" "]" kept "${kept}")
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

set(list "")
set(texts "")
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/held-packages lines REGEX "^([^ ]+,)?${POLE_PRESET}[ ,]")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  +" ";" f "${line}")
  list(GET f 1 kind)
  list(GET f 2 package)
  list(GET f 3 spdx)
  list(GET f 5 taken)
  list(GET f 6 what)
  if(kind STREQUAL "tool")
    continue()
  endif()
  string(REGEX MATCH "@(.*)" copy "${package}")
  set(folder "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "@.*" "" package "${package}")
  string(REGEX REPLACE ":.*" "" name "${package}")
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version
    RESULT_VARIABLE missing ERROR_QUIET)
  string(REGEX REPLACE ".*:" "" arch "${package}")
  set(from "Debian's ${name} ${version} (${arch})")
  if(copy AND EXISTS ${folder}/VERSION)
    file(STRINGS ${folder}/VERSION kept LIMIT_COUNT 1)
    get_filename_component(copy ${folder} NAME)
    set(from "${copy} ${kept}, kept in ${from}")
  endif()
  set(copyright /usr/share/doc/${name}/copyright)
  if(missing OR NOT EXISTS ${copyright})
    set(from "Debian's ${name}, which this system lacks, so that its copyright file is not here")
    set(text "")
  elseif(taken STREQUAL "file")
    file(READ ${copyright} text)
  else()
    file(READ ${copyright} text)
    string(REPLACE "," ";" taken "${taken}")
    paragraphs("${text}" "${taken}" text)
  endif()
  string(APPEND list "* ${what}: from ${from}, ${spdx}\n")
  # A file that the previous part's text came from too goes on under its
  # heading.
  if(NOT text STREQUAL "" AND NOT copyright STREQUAL "${previous}")
    string(APPEND texts "\n------------------------------------------------------------------------\n"
      "${name}: ${copyright}\n\n")
  endif()
  string(APPEND texts "${text}")
  set(previous ${copyright})
  # Each part's paragraph, its licence the whole copyright file.
  string(APPEND dep5 "\nFiles: usr/bin/pole
Copyright: as the copyright file of ${from} says, below
License: ${name}
Comment: ${what}, from ${from}.\n")
  string(REGEX REPLACE "[ \t\r]+\n" "\n" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "\n(\n|$)" "\n.\\1" text "${text}")
  string(REGEX REPLACE "\n(\n|$)" "\n.\\1" text "${text}")
  string(REPLACE "\n" "\n " text "\n${text}")
  string(APPEND dep5_texts "\n\nLicense: ${name}${text}")
endforeach()

set(notice "pole ${PROJECT_VERSION} (the ${POLE_PRESET} build) holds, besides pole's own code under the
ISC licence in ${licence}, code from these packages, on the terms below:\n\n${list}${texts}")
if(WIN32)
  string(REPLACE "\n" "\r\n" notice "${notice}")
endif()
file(WRITE ${POLE_NOTICE}.new "${notice}")
configure_file(${POLE_NOTICE}.new ${POLE_NOTICE} COPYONLY)
if(POLE_PACKAGE)
  file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${dep5}\n${dep5_texts}\n")
  configure_file(${PROJECT_BINARY_DIR}/copyright.new copyright COPYONLY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/held-packages)
