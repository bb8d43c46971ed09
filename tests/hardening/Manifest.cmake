# pole.exe's manifest runs it as whoever starts it, with no administrator's
# rights asked for (asInvoker), and names as the Windows versions that it
# supports those that the README names for the zip, each by the Id that
# Microsoft gives it: Windows 10 and 11 share one.
#   cmake -DPROG=pole.exe -DPYTHON=python3 -DXMLLINT=xmllint -P tests/hardening/Manifest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../xpath.cmake)
set(read ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/resources.py --manifest ${PROG})
set(Windows_7 {35138b9a-5d96-4fbd-8e2d-a2440225f93a})
set(Windows_8 {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38})
set(Windows_8.1 {1f676c76-80e1-4239-95bb-83d0f6d0da78})
set(Windows_10 {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a})
set(Windows_11 ${Windows_10})

xpath(level "string(//*[local-name()='requestedExecutionLevel']/@level)" ${read})
xpath(ui "string(//*[local-name()='requestedExecutionLevel']/@uiAccess)" ${read})
if(NOT level STREQUAL "asInvoker" OR NOT ui STREQUAL "false")
  message(FATAL_ERROR "${PROG}: the execution level \"${level}\", uiAccess \"${ui}\", not asInvoker and false")
endif()

# The README's row for the zip: "| Windows 10 or 11 (64-bit) | ...".
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../README.md readme)
if(NOT readme MATCHES "\n\\| Windows ([0-9., or]+) \\(64-bit\\) \\|")
  message(FATAL_ERROR "README.md: no row of the Windows versions that the zip serves")
endif()
string(REGEX MATCHALL "[0-9.]+" versions "${CMAKE_MATCH_1}")
set(want "")
foreach(version IN LISTS versions)
  if(NOT DEFINED Windows_${version})
    message(FATAL_ERROR "README.md: Windows ${version}, whose Id this test does not know")
  endif()
  list(APPEND want ${Windows_${version}})
endforeach()
xpath(got "//*[local-name()='supportedOS']/@Id" ${read})
string(REGEX MATCHALL "{[^}]*}" got "${got}")
foreach(list want got)
  list(REMOVE_DUPLICATES ${list})
  list(SORT ${list})
endforeach()
if(NOT got STREQUAL want)
  message(FATAL_ERROR "${PROG}: supports \"${got}\", not \"${want}\" of Windows ${versions}")
endif()
string(JOIN " and " versions ${versions})
message(STATUS "${PROG}: asInvoker, on Windows ${versions}")
