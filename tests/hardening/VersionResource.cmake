# pole.exe says what it is, as Windows' file properties and a school's
# inventory read it: its version resource has the release's version and
# description (packaging/release.cmake), LICENSE's copyright, and as its
# publisher the name of the maintainer that the build was given.
#   cmake -DPROG=pole.exe -DPYTHON=python3 "-DMAINTAINER=Name <address>"
#         -P tests/hardening/VersionResource.cmake
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/release.cmake)
look(said ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/resources.py)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../../LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE " <[^>]*>$" "" publisher "${MAINTAINER}")

# Windows compares four numbers, of which a version's missing ones are 0.
foreach(which "file version" "product version")
  string(JSON numbers ERROR_VARIABLE missing GET "${said}" "${which}")
  if(missing OR NOT numbers VERSION_EQUAL POLE_VERSION)
    message(FATAL_ERROR "${PROG}: ${which} \"${numbers}\", not ${POLE_VERSION}:\n${said}")
  endif()
endforeach()

foreach(pair "CompanyName|${publisher}" "FileDescription|${POLE_DESCRIPTION}"
    "FileVersion|${POLE_VERSION}" "ProductVersion|${POLE_VERSION}" "ProductName|pole"
    "OriginalFilename|pole.exe" "LegalCopyright|${copyright}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 key)
  list(GET pair 1 want)
  string(JSON got ERROR_VARIABLE missing GET "${said}" strings ${key})
  if(missing OR NOT got STREQUAL want)
    message(FATAL_ERROR "${PROG}: ${key} \"${got}\", not \"${want}\":\n${said}")
  endif()
endforeach()
message(STATUS "${PROG}: pole ${POLE_VERSION}, by ${publisher}")
