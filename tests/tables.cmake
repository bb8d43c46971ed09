# The tables of cases, each .txt file in tests/tables: every build's tests,
# the release's checks and CI all take them from here, so that a new table
# needs no other edit. Included by tests/CMakeLists.txt and cases/table.cmake.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB pole_tables "${CMAKE_CURRENT_LIST_DIR}/tables/*.txt")
else()
  # A table added later configures the build again.
  file(GLOB pole_tables CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tables/*.txt")
endif()
