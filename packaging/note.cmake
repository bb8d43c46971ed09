# The package note of a Linux program (.note.package, owner FDO), as
# systemd's package metadata has it and Syft's ELF cataloger reads it, so
# that a scanner that finds pole out of its package can tell what it is:
# the type (POLE_PACKAGE_TYPE: deb, rpm, or generic for a tarball), name,
# version and architecture, the last two as the name of this preset's
# file of that type says them (packaging/release.cmake). GNU ld writes it
# from binutils 2.39. Included by the top CMakeLists.txt.

set(kinds deb "_([^_ ]+)_([^_ ]+)\\.deb " rpm "-([^ ]+)\\.([^. ]+)\\.rpm "
  generic "-([^- ]+)-([^ ]+)-linux\\.tar\\.gz ")
list(FIND kinds "${POLE_PACKAGE_TYPE}" at)
math(EXPR at "${at} + 1")
list(GET kinds ${at} pattern)
set(version "")
foreach(line IN LISTS POLE_ARTEFACT_LINES)
  if(line MATCHES "^${POLE_PRESET} ${PROJECT_NAME}${pattern}")
    set(version ${CMAKE_MATCH_1})
    set(arch ${CMAKE_MATCH_2})
  endif()
endforeach()
if(NOT version)
  message(FATAL_ERROR "POLE_PACKAGE_TYPE=${POLE_PACKAGE_TYPE}: the preset \"${POLE_PRESET}\" makes no such file")
endif()
# -Xlinker, as -Wl, would split the JSON at its commas.
target_link_options(pole PRIVATE "SHELL:-Xlinker '--package-metadata={\"type\":\"${POLE_PACKAGE_TYPE}\",\
\"name\":\"${PROJECT_NAME}\",\"version\":\"${version}\",\"architecture\":\"${arch}\"}'")
