# main's calls of the C library are fortified: _FORTIFY_SOURCE makes its
# printf __printf_chk, which checks its arguments as it runs.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
expect_call(__printf_chk)
