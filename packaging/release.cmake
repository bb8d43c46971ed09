# What a release of pole is, each fact said once: its version, its one-line
# and long descriptions, the oldest C library that its packages run on,
# and its artefacts, each beside the preset that builds it ("source" is
# git archive's tarball), with what it unpacks into and where its program
# is there. The top CMakeLists.txt includes it, and CPack takes the version and
# the description from there; so do the document checks (tests/documents).
# Run as a script, it prints the facts a line each, for release/build and
# release/check:
#
#   cmake -P packaging/release.cmake
#   version 1.0
#   glibc 2.34
#   artefact windows pole-1.0-x86_64-windows.zip pole-1.0-x86_64-windows pole.exe
#   ...
#
# An artefact's line is its preset, its file, what it unpacks into and its
# program's path there: a zip or a tarball holds one folder named as it is
# less .zip or .tar.gz, a package unpacks into a root (/), and the page is
# not unpacked (-) but is the program itself; pole's source has none (-),
# and neither has the release's bill of materials.

set(POLE_VERSION 1.0)
set(POLE_DESCRIPTION "sum and product of five whole numbers, asked for in Czech")
# What the .deb and the .rpm say of pole beyond that line, as a package
# manager shows it: lines of at most 80 characters.
set(POLE_LONG_DESCRIPTION "pole asks for five whole numbers, one at a time, and writes their sum
and their product; all its texts are Czech without diacritics. It reads
only standard input, so it serves a person at a terminal and a script
that pipes numbers into it alike. Its manual is in English and Czech:
man pole, man -L cs pole.")
# The newest GLIBC_ symbol version that the packages' program needs.
set(POLE_GLIBC 2.34)
set(POLE_ARTEFACTS
  windows       pole-${POLE_VERSION}-x86_64-windows.zip
  linux-x86_64  pole-${POLE_VERSION}-x86_64-linux.tar.gz
  linux-i686    pole-${POLE_VERSION}-i686-linux.tar.gz
  linux-aarch64 pole-${POLE_VERSION}-aarch64-linux.tar.gz
  linux-armhf   pole-${POLE_VERSION}-armhf-linux.tar.gz
  package       pole_${POLE_VERSION}_amd64.deb
  package       pole-${POLE_VERSION}-1.x86_64.rpm
  package-arm64 pole_${POLE_VERSION}_arm64.deb
  package-armhf pole_${POLE_VERSION}_armhf.deb
  web           pole-${POLE_VERSION}.html
  source        pole-${POLE_VERSION}.tar.gz
  record        pole-${POLE_VERSION}.buildinfo
  bom           pole-${POLE_VERSION}.cdx.json
  vex           pole-${POLE_VERSION}.vex.cdx.json
  openvex       pole-${POLE_VERSION}.openvex.json)

# The same, an artefact a line in the printed form: POLE_ARTEFACT_LINES.
set(POLE_ARTEFACT_LINES "")
set(artefacts ${POLE_ARTEFACTS})
while(artefacts)
  list(POP_FRONT artefacts preset file)
  set(folder -)
  set(program -)
  if(file MATCHES "^(.*)\\.(zip|tar\\.gz)$")
    set(folder ${CMAKE_MATCH_1})
  elseif(file MATCHES "\\.(deb|rpm)$")
    set(folder /)
  endif()
  if(file MATCHES "\\.zip$")
    set(program pole.exe)
  elseif(file MATCHES "\\.tar\\.gz$" AND NOT preset STREQUAL "source")
    set(program pole)
  elseif(file MATCHES "\\.(deb|rpm)$")
    set(program usr/bin/pole)
  elseif(file MATCHES "\\.html$")
    set(program ${file})
  endif()
  list(APPEND POLE_ARTEFACT_LINES "${preset} ${file} ${folder} ${program}")
endwhile()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(lines "version ${POLE_VERSION}\nglibc ${POLE_GLIBC}\n")
  foreach(line IN LISTS POLE_ARTEFACT_LINES)
    string(APPEND lines "artefact ${line}\n")
  endforeach()
  # message() would write to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
endif()
