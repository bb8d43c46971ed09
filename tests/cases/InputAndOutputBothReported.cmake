# Both failures at once are both told, the read's first, and the exit status
# is 1.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
get_filename_component(dir "${WORK}" DIRECTORY)
run("" "${dir}" /dev/full)
program_text(read read_error)
program_text(write write_error)
expect_file("stdin a directory, stdout /dev/full: stderr" "${WORK}.err" "${read}${write}")
expect("stdin a directory, stdout /dev/full: exit status" "${status}" 1)
