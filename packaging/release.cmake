# What a release of pole is, each fact said once: its version, its one-line
# and long descriptions, the oldest C library that its packages run on,
# and its artefacts. The top CMakeLists.txt includes it, and CPack takes
# the version and the description from there; so do the document checks
# (tests/documents). Run as a script, it prints the facts a line each, for
# the release's scripts (read_release):
#
#   cmake -P packaging/release.cmake
#   version 1.0
#   glibc 2.34
#   artefact windows pole-1.0-x86_64-windows.zip pole-1.0-x86_64-windows pole.exe
#   ...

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
# An artefact a line: the preset that builds it ("source" is git
# archive's tarball), its file, what it unpacks into (a zip or a tarball
# one folder, a package a root, /; the page is not unpacked, -) and where
# its program is there (the page is its program; pole's source has none,
# -, and neither have the bills, the VEX, the record and the apt and dnf
# repositories' indexes, "repo", release/repos's).
set(POLE_ARTEFACT_LINES
  "windows pole-${POLE_VERSION}-x86_64-windows.zip pole-${POLE_VERSION}-x86_64-windows pole.exe"
  "windows pole-${POLE_VERSION}-x86_64-windows.msi pole-${POLE_VERSION}-x86_64-windows pole.exe"
  "linux-x86_64 pole-${POLE_VERSION}-x86_64-linux.tar.gz pole-${POLE_VERSION}-x86_64-linux pole"
  "linux-i686 pole-${POLE_VERSION}-i686-linux.tar.gz pole-${POLE_VERSION}-i686-linux pole"
  "linux-aarch64 pole-${POLE_VERSION}-aarch64-linux.tar.gz pole-${POLE_VERSION}-aarch64-linux pole"
  "linux-armhf pole-${POLE_VERSION}-armhf-linux.tar.gz pole-${POLE_VERSION}-armhf-linux pole"
  "package pole_${POLE_VERSION}_amd64.deb / usr/bin/pole"
  "package-rpm pole-${POLE_VERSION}-1.x86_64.rpm / usr/bin/pole"
  "package-arm64 pole_${POLE_VERSION}_arm64.deb / usr/bin/pole"
  "package-armhf pole_${POLE_VERSION}_armhf.deb / usr/bin/pole"
  "web pole-${POLE_VERSION}.html - pole-${POLE_VERSION}.html"
  "repo Packages - -"
  "repo Release - -"
  "repo repodata/repomd.xml - -"
  "repo repodata/primary.xml.gz - -"
  "repo repodata/filelists.xml.gz - -"
  "repo repodata/other.xml.gz - -"
  "source pole-${POLE_VERSION}.tar.gz pole-${POLE_VERSION} -"
  "record pole-${POLE_VERSION}.buildinfo - -"
  "bom pole-${POLE_VERSION}.cdx.json - -"
  "vex pole-${POLE_VERSION}.vex.cdx.json - -"
  "openvex pole-${POLE_VERSION}.openvex.json - -")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(lines "version ${POLE_VERSION}\nglibc ${POLE_GLIBC}\n")
  foreach(line IN LISTS POLE_ARTEFACT_LINES)
    string(APPEND lines "artefact ${line}\n")
  endforeach()
  # message() would write to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
endif()
