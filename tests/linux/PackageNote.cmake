# The program says which package it comes in, as a scanner that finds it
# on a disk reads it (Syft's ELF cataloger): its package note, owner FDO,
# is systemd's package metadata, whose type is the build's, or the kind of
# the release's file that it came from, whose name is pole, whose version
# is the release's, as that type says it (an .rpm's with its release,
# 1.0-1), and whose architecture is the program's machine in the type's
# own terms, which the file's name says too.
#   cmake -DPROG=pole -DREADELF=readelf -DTYPE=deb [-DARTEFACT=FILE]
#         -P tests/linux/PackageNote.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hardening/tools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/release.cmake)
# Each machine, as readelf names it, and its names as a .deb, an .rpm and
# a tarball of the release give them.
set(machines
  "X86-64   amd64 x86_64  x86_64"
  "80386    i386  i686    i686"
  "AArch64  arm64 aarch64 aarch64"
  "ARM      armhf armv7hl armhf")

if(ARTEFACT MATCHES "\\.(deb|rpm)$")
  set(TYPE ${CMAKE_MATCH_1})
elseif(ARTEFACT)
  set(TYPE generic)
endif()
look(notes ${READELF} --notes)
look(header ${READELF} --file-header)
if(NOT notes MATCHES "\n  FDO +0x[0-9a-f]+[ \t]+FDO_PACKAGING_METADATA[ \t\n]+Packaging Metadata: ([^\n]*)\n")
  message(FATAL_ERROR "${PROG}: no package note:\n${notes}")
endif()
set(said "${CMAKE_MATCH_1}")
foreach(key type name version architecture)
  string(JSON ${key} ERROR_VARIABLE missing GET "${said}" ${key})
  if(missing)
    message(FATAL_ERROR "${PROG}: a package note with no ${key}: ${said}")
  endif()
endforeach()

set(types deb rpm generic)
list(FIND types "${TYPE}" column)
math(EXPR column "${column} + 1")
set(want_arch "")
foreach(machine IN LISTS machines)
  string(REGEX REPLACE " +" ";" machine "${machine}")
  list(GET machine 0 elf)
  if(header MATCHES "\n  Machine: +[^\n]*${elf}\n")
    list(GET machine ${column} want_arch)
  endif()
endforeach()
set(want_version ${POLE_VERSION})
if(TYPE STREQUAL "rpm")
  set(want_version "${POLE_VERSION}-[0-9]+")
endif()
get_filename_component(file "${ARTEFACT}" NAME)
if(NOT type STREQUAL TYPE OR NOT name STREQUAL "pole" OR NOT version MATCHES "^${want_version}$"
    OR NOT architecture STREQUAL want_arch)
  message(FATAL_ERROR "${PROG}: the package note ${said}, not of a ${TYPE} of pole ${want_version} for ${want_arch}")
elseif(file AND NOT file MATCHES "${version}[-_.]${architecture}")
  message(FATAL_ERROR "${PROG}: the package note ${said}, which ${file} does not name")
endif()
message(STATUS "${PROG}: ${said}")
