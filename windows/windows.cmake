# What pole.exe says of itself to Windows' file properties and to a
# school's inventory: a version resource with the release's facts, its
# publisher and LICENSE's copyright, and a manifest (pole.manifest) that
# runs it as whoever starts it, never asking for an administrator, on the
# Windows versions that the README names: 10 and 11, which share one Id.
# Included by the top CMakeLists.txt in a Windows build.

enable_language(RC)
# The publisher is the maintainer's name, without the address; a quote
# is doubled in a resource's string.
string(REGEX REPLACE " *<[^>]*>$" "" POLE_PUBLISHER "${POLE_MAINTAINER}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
string(REPLACE "\"" "\"\"" publisher "${POLE_PUBLISHER}")
# Windows compares four numbers: 1.0 is 1,0,0,0.
string(REPLACE "." ";" numbers "${PROJECT_VERSION}.0.0.0")
list(SUBLIST numbers 0 4 numbers)
string(JOIN "," numbers ${numbers})
set(manifest ${CMAKE_CURRENT_LIST_DIR}/pole.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pole.rc.in pole.rc @ONLY)
target_sources(pole PRIVATE ${PROJECT_BINARY_DIR}/pole.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/pole.rc PROPERTIES OBJECT_DEPENDS ${manifest})
# MSVC's linker would write a manifest of its own, which two cannot share.
if(MSVC)
  target_link_options(pole PRIVATE /MANIFEST:NO)
endif()
