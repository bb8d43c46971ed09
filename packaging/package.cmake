# The Debian and RPM packages that CPack makes of what packaging/install.cmake
# installs. Included by the top CMakeLists.txt where POLE_PACKAGE is on, as
# the package presets have it.

# The time stamped on what the packages hold, so that the same sources give
# the same packages: SOURCE_DATE_EPOCH when set, else the last commit's
# time, else (in a source tarball, which has no git) the one that git
# archive wrote into it.
set(POLE_SOURCE_DATE "")
find_package(Git QUIET)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(POLE_SOURCE_DATE $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git AND GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE POLE_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source-date POLE_SOURCE_DATE REGEX "^[0-9]+$")
endif()
set(POLE_SOURCE_DATE "${POLE_SOURCE_DATE}" CACHE INTERNAL "Time stamped on the packages")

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
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH OUTPUT_VARIABLE deb_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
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
# "- ...". Where a text has a semicolon, which would split CMake's list,
# it stands for itself only once written.
file(READ ${PROJECT_BINARY_DIR}/changelog.signed debian)
string(REPLACE ";" "<semicolon>" debian "${debian}")
string(REGEX MATCHALL "[^\n]+ \\([^)]+\\)[^\n]*\n(\n|  [^\n]*\n)*\n -- [^\n]+" entries "${debian}")
set(rpm_changelog "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^[^ ]+ \\(([^)]+)\\)" _ "${entry}")
  set(version ${CMAKE_MATCH_1})
  if(NOT entry MATCHES "\n -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "packaging/changelog: an entry for ${version} that is signed with no date")
  endif()
  string(APPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} "
    "${CMAKE_MATCH_1} - ${version}-${CPACK_RPM_PACKAGE_RELEASE}\n")
  string(REGEX MATCHALL "\n  [^\n]*" items "${entry}")
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\n  \\* " "- " item "${item}")
    string(REGEX REPLACE "^\n  " "" item "${item}")
    string(APPEND rpm_changelog "${item}\n")
  endforeach()
  string(APPEND rpm_changelog "\n")
endforeach()
string(REPLACE "<semicolon>" ";" rpm_changelog "${rpm_changelog}")
string(STRIP "${rpm_changelog}" rpm_changelog)
file(WRITE ${PROJECT_BINARY_DIR}/rpm-changelog.new "${rpm_changelog}\n")
configure_file(${PROJECT_BINARY_DIR}/rpm-changelog.new rpm-changelog COPYONLY)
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
