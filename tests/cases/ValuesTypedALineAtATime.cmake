# The five values through a pipe a line at a time, each sent only once its
# prompt has come, as a person types them: each prompt is written before
# the program waits for its value, and it then waits, writing nothing more
# for a fifth of a second, until the value comes. A program that read all
# its input first, or kept its prompts in a buffer, would never show the
# first prompt.
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)
set(what "values typed a line at a time")
program_text(prompt prompt)
file(REMOVE "${WORK}.fifo")
execute_process(COMMAND sh -c [=[
work=$1 prompt=$2
shift 2
mkfifo "$work.fifo"
"$@" <"$work.fifo" >"$work.out" 2>"$work.err" &
exec 3>"$work.fifo"
# Whether the output ends with prompt $1, waiting for it up to 20 s.
asks() {
	p=$(printf '%s' "$prompt" | sed "s/%d/$1/")
	for _ in $(seq 200); do
		[ "$(tail -c ${#p} "$work.out")" != "$p" ] || return 0
		sleep 0.1
	done
	return 1
}
for k in 1 2 3 4 5; do
	asks $k || { echo "prompt $k is not written before its value is sent" >&2; exit 1; }
	sleep 0.2
	asks $k || { echo "more is written before value $k is sent" >&2; exit 1; }
	echo $k >&3
done
exec 3>&-
wait $!
]=] sh "${WORK}" "${prompt}" ${EMULATOR} "${PROG}" TIMEOUT ${patience} RESULT_VARIABLE status
  ERROR_VARIABLE said)
ended("${what}" "${status}")
wine_failed("${what}" "${status}" "${WORK}.out")
expect("${what}" "${said}" "")
dialogue(want 15 120)
expect_clean("${what}" "${status}" "${want}")
passed("${what}")
