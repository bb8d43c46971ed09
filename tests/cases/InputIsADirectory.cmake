# A directory as standard input cannot be read: every read gives 0, the
# dialogue runs to its end, and then the failure is told on stderr, with
# exit status 1.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
get_filename_component(dir "${WORK}" DIRECTORY)
run("" "${dir}" "${WORK}.out")
dialogue(want 0 0)
program_text(err read_error)
expect_file("stdin a directory: stdout" "${WORK}.out" "${want}")
expect_file("stdin a directory: stderr" "${WORK}.err" "${err}")
expect("stdin a directory: exit status" "${status}" 1)
