# main is built with the stack protector: -fstack-protector-strong guards
# each function with an array, as main's, and calls __stack_chk_fail when
# the guard has changed.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)
expect_call(__stack_chk_fail)
