# What `cmake --install` puts in place: the program, and beside it either
# the portable folder's manuals and licence (POLE_PORTABLE, packaging/
# portable.cmake), or on Unix the manual pages, the licence and the
# changelog where the system keeps them, which the packages hold too.
# Included by the top CMakeLists.txt.

# Directories as Debian and Fedora have them, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(POLE_PORTABLE)
  # The program at the folder's top, beside its manuals.
  install(TARGETS pole DESTINATION .)
  include(${CMAKE_CURRENT_LIST_DIR}/portable.cmake)
  return()
endif()
install(TARGETS pole DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT UNIX)
  return()
endif()

file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
string(FIND "${changelog}" "\n -- " at)
string(SUBSTRING "${changelog}" 0 ${at} newest)
string(SUBSTRING "${changelog}" ${at} -1 rest)
string(REGEX REPLACE "^\n -- [^\n]*>  " "\n -- ${POLE_MAINTAINER}  " rest "${rest}")
# Written again only when it changes, so that a configure alone makes
# nothing new to gzip.
file(WRITE ${PROJECT_BINARY_DIR}/changelog.new "${newest}${rest}")
configure_file(${PROJECT_BINARY_DIR}/changelog.new changelog.signed COPYONLY)

# Manuals, licence and changelog, where a Unix system keeps them. They are
# gzipped as Debian asks, with no name or time in the header (gzip -n), so
# that the same sources give the same files.
find_program(GZIP gzip REQUIRED)
function(add_gzipped src name)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${name}
    COMMAND ${GZIP} -9nf ${name}
    DEPENDS ${src} VERBATIM)
endfunction()
add_gzipped(${PROJECT_SOURCE_DIR}/man/pole.1 pole.1)
add_gzipped(${PROJECT_SOURCE_DIR}/man/cs/pole.1 pole.cs.1)
add_gzipped(${PROJECT_BINARY_DIR}/changelog.signed changelog)
add_custom_target(docs ALL DEPENDS pole.1.gz pole.cs.1.gz changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/pole.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/pole.cs.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man1 RENAME pole.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence where each system looks for it: Debian's copyright file, or
# Fedora's licenses folder, where %license puts it, which only the rpm
# holds. A copy made at build time, so that its time is not the checkout's,
# which rpmbuild would keep where it is older than SOURCE_DATE_EPOCH. A
# package for others holds the notice of what else its program holds too
# (packaging/notice.cmake): the .deb as its machine-readable copyright
# file, the .rpm as a licence file of its own.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE COPYONLY)
if(POLE_NOTICE)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb)
  install(FILES ${POLE_NOTICE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
    COMPONENT rpm EXCLUDE_FROM_ALL)
else()
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
    RENAME copyright COMPONENT deb)
endif()
install(FILES ${PROJECT_BINARY_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
  COMPONENT rpm EXCLUDE_FROM_ALL)
