# Standard output on /dev/full, where every write fails: the program still
# reads its five values, and then tells of the failure on stderr, with exit
# status 1.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
run("1 2 3 4 5\n" file /dev/full)
program_text(err write_error)
expect_file("stdout /dev/full: stderr" "${WORK}.err" "${err}")
expect("stdout /dev/full: exit status" "${status}" 1)
