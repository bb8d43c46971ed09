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
# The long description is the README's paragraph that says what pole
# does, as plain text.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
if(NOT readme MATCHES "\n\n(`pole` [^\n]*(\n[^\n]+)*)")
  message(FATAL_ERROR "README.md: no paragraph begins with `pole`")
endif()
string(REPLACE "`" "" CPACK_PACKAGE_DESCRIPTION "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_VENDOR "the pole authors")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps sees only the host's own C library. For another
# architecture the dependency comes from the newest GLIBC_ symbol version
# that the program needs, which is what the C library's symbols file maps
# it to.
set(deb_arch "")
if(CMAKE_CROSSCOMPILING)
  set(deb_arches aarch64 arm64 arm armhf)
  list(FIND deb_arches "${CMAKE_SYSTEM_PROCESSOR}" i)
  if(i LESS 0)
    message(FATAL_ERROR "no Debian architecture for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  math(EXPR i "${i} + 1")
  list(GET deb_arches ${i} deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The RPM package holds the same files. The directories that Fedora's
# filesystem package owns stay out of it.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE ISC)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# Fedora's summaries begin with a capital.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/man/cs /usr/share/man/cs/man1 /usr/share/licenses)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/${PROJECT_NAME}/LICENSE")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${POLE_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
# Run as CPack starts, once for each generator, which CPACK_GENERATOR then
# names. Each package holds what everything installs and its own component.
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "\
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT \"${POLE_SOURCE_DATE}\" STREQUAL \"\")
  set(ENV{SOURCE_DATE_EPOCH} ${POLE_SOURCE_DATE})
endif()
string(TOLOWER \${CPACK_GENERATOR} own)
set(CPACK_COMPONENTS_ALL Unspecified \${own})
set(CPACK_\${CPACK_GENERATOR}_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
if(CPACK_GENERATOR STREQUAL \"DEB\" AND NOT \"${deb_arch}\" STREQUAL \"\")
  execute_process(COMMAND \"${CMAKE_READELF}\" -V --wide \"$<TARGET_FILE:pole>\"
    OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL \"GLIBC_[0-9.]+\" versions \"\${versions}\")
  set(newest 0)
  foreach(v IN LISTS versions)
    string(REPLACE GLIBC_ \"\" v \${v})
    if(v VERSION_GREATER newest)
      set(newest \${v})
    endif()
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS \"libc6 (>= \${newest})\")
endif()
")

include(CPack)
