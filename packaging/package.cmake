# The Debian and RPM packages that CPack makes of what packaging/install.cmake
# installs. Included by the top CMakeLists.txt where POLE_PACKAGE is on, as
# the package presets have it.

# The time stamped on what the packages hold, so that the same sources give
# the same packages: SOURCE_DATE_EPOCH when set, else the one that git
# archive wrote into a source tarball, which has no git, else the last
# commit's.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source-date POLE_SOURCE_DATE REGEX "^[0-9]+$")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(POLE_SOURCE_DATE $ENV{SOURCE_DATE_EPOCH})
elseif(NOT POLE_SOURCE_DATE)
  find_package(Git QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE POLE_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(CPACK_PACKAGE_CONTACT "${POLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${POLE_LONG_DESCRIPTION}")
set(CPACK_PACKAGE_VENDOR "the pole authors")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps makes the dependencies of a .deb, for another
# architecture too (cpack-project.cmake.in).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(deb_arch "")
if(CMAKE_CROSSCOMPILING)
  # Debian's name for the compiler's target (arm-linux-gnueabihf: armhf).
  find_program(DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
endif()

# The RPM package holds the same files. The directories that Fedora's
# filesystem package owns stay out of it.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE ISC)
# CPack makes a package relocatable unless told otherwise, and Fedora's
# are not: nothing in pole may move from /usr.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# The changelog's entries, as the .deb has them, in RPM's form, newest
# first: "* Tue Dec 22 2026 Name <address> - 1.0-1", then each item as
# "- ...", the entry's lines that follow it as they are.
execute_process(COMMAND awk -v release=${CPACK_RPM_PACKAGE_RELEASE} [[
  /^[^ ]/ { version = substr($2, 2, length($2) - 2); items = "" }
  /^  \* / { items = items "- " substr($0, 5) "\n"; next }
  /^  / { items = items substr($0, 3) "\n" }
  /^ -- / {
    split($0, signed, "  "); split(signed[2], day, /[ ,]+/)
    printf "%s* %s %s %s %s %s - %s-%s\n%s", gap, day[1], day[3], day[2], day[4], substr(signed[1], 5),
      version, release, items
    gap = "\n"
  }]] ${PROJECT_BINARY_DIR}/changelog.signed
  OUTPUT_FILE ${PROJECT_BINARY_DIR}/rpm-changelog COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
# Fedora's summaries begin with a capital.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/man/cs /usr/share/man/cs/man1 /usr/share/licenses)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/${PROJECT_NAME}/LICENSE"
  "%license /usr/share/licenses/${PROJECT_NAME}/NOTICE")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${POLE_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")

# What CPack runs as it starts, once for each generator: its template,
# with this build's settings in, and then the program's path.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake.in CPackProject.cmake.in @ONLY)
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} INPUT ${PROJECT_BINARY_DIR}/CPackProject.cmake.in)

include(CPack)
