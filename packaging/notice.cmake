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

# TEXT as a licence paragraph of a DEP-5 file, named NAME, appended to
# the variable OUT: each line indented, an empty one a dot.
function(dep5_licence out name text)
  string(REGEX REPLACE "[ \t\r]+\n" "\n" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "\n(\n|$)" "\n.\\1" text "${text}")
  string(REGEX REPLACE "\n(\n|$)" "\n.\\1" text "${text}")
  string(REPLACE "\n" "\n " text "\n${text}")
  set(${out} "${${out}}\nLicense: ${name}${text}\n" PARENT_SCOPE)
endfunction()

# Of the DEP-5 file TEXT, the paragraph whose Files field is each of the
# PATTERNS alone, less that field, and the licence paragraphs that it
# names (of a choice, the first), each once in the notice (texts).
function(paragraphs out text patterns)
  set(kept "")
  foreach(glob IN LISTS patterns)
    string(REGEX REPLACE "[][+.*()^$?|\\]" "\\\\\\0" glob "${glob}")
    string(REGEX MATCH "\nFiles:[ \n]+${glob}\n(([^\n]+\n)*)" _ "${text}")
    string(APPEND kept "${CMAKE_MATCH_1}\n")
    string(REGEX MATCH "\nLicense: ([^\n]+)" _ "${CMAKE_MATCH_1}")
    string(REGEX REPLACE " or .*" "" chosen "${CMAKE_MATCH_1}")
    string(REPLACE " and " ";" chosen "${chosen}")
    foreach(name IN LISTS chosen)
      string(REGEX REPLACE "[][+.*()^$?|\\]" "\\\\\\0" name "${name}")
      string(REGEX MATCH "\n\n(License: ${name}\n([^\n]+\n)*)" _ "${text}")
      string(FIND "${texts}${kept}" "${CMAKE_MATCH_1}" at)
      if(at LESS 0)
        string(APPEND kept "${CMAKE_MATCH_1}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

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
set(dep5_texts "")
dep5_licence(dep5_texts ISC "${CMAKE_MATCH_2}")

set(list "")
set(texts "")
set(previous "")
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
  string(REGEX MATCH "^(([^:@]+):?([^@]*))@?(.*)$" _ "${package}")
  set(package ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(folder "${CMAKE_MATCH_4}")
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version
    RESULT_VARIABLE missing ERROR_QUIET)
  set(from "Debian's ${name} ${version} (${CMAKE_MATCH_3})")
  if(folder AND EXISTS ${folder}/VERSION)
    file(STRINGS ${folder}/VERSION kept LIMIT_COUNT 1)
    get_filename_component(copy ${folder} NAME)
    set(from "${copy} ${kept}, kept in ${from}")
  endif()
  set(copyright /usr/share/doc/${name}/copyright)
  set(text "")
  if(missing OR NOT EXISTS ${copyright})
    set(from "Debian's ${name}, which this system lacks, so that its copyright file is not here")
  else()
    file(READ ${copyright} text)
    if(NOT taken STREQUAL "file")
      string(REPLACE "," ";" taken "${taken}")
      paragraphs(text "${text}" "${taken}")
    endif()
  endif()
  string(APPEND list "* ${what}: from ${from}, ${spdx}\n")
  # A file that the previous part's text came from too goes on under its
  # heading.
  if(NOT text STREQUAL "" AND NOT copyright STREQUAL previous)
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
  dep5_licence(dep5_texts ${name} "${text}")
endforeach()

set(notice "pole ${PROJECT_VERSION} (the ${POLE_PRESET} build) holds, besides pole's own code under the
ISC licence in ${licence}, code from these packages, on the terms below:\n\n${list}${texts}")
if(WIN32)
  string(REPLACE "\n" "\r\n" notice "${notice}")
endif()
file(WRITE ${POLE_NOTICE}.new "${notice}")
configure_file(${POLE_NOTICE}.new ${POLE_NOTICE} COPYONLY)
if(POLE_PACKAGE)
  file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${dep5}${dep5_texts}")
  configure_file(${PROJECT_BINARY_DIR}/copyright.new copyright COPYONLY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/held-packages)
