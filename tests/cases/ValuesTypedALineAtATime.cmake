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
# A loaded machine may take long to start wine, so each prompt is waited
# for until the run's own deadline (patience) draws near, not for a time
# of its own; short of that deadline, the script can still say which
# prompt never came.
math(EXPR deadline "${patience} - 5")
execute_process(COMMAND sh -c [=[
work=$1 prompt=$2 deadline=$(($(date +%s) + $3))
shift 3
mkfifo "$work.fifo"
"$@" <"$work.fifo" >"$work.out" 2>"$work.err" &
program=$!
exec 3>"$work.fifo"
# Whether the output ends with prompt $1 now, and whether it comes while
# the program runs, before the deadline.
shows() {
	p=$(printf '%s' "$prompt" | sed "s/%d/$1/")
	[ "$(tail -c ${#p} "$work.out")" = "$p" ]
}
asks() {
	until shows "$1"; do
		if ! kill -0 "$program" 2>/dev/null || [ "$(date +%s)" -ge "$deadline" ]; then
			return 1
		fi
		sleep 0.1
	done
}
for k in 1 2 3 4 5; do
	asks $k || { echo "prompt $k is not written before its value is sent" >&2; exit 1; }
	sleep 0.2
	shows $k || { echo "more is written before value $k is sent" >&2; exit 1; }
	echo $k >&3
done
exec 3>&-
wait "$program"
]=] sh "${WORK}" "${prompt}" ${deadline} ${EMULATOR} "${PROG}" TIMEOUT ${patience} RESULT_VARIABLE status
  ERROR_VARIABLE said)
ended("${what}" "${status}")
wine_failed("${what}" "${status}" "${WORK}.out")
expect("${what}" "${said}" "")
dialogue(want 15 120)
expect_clean("${what}" "${status}" "${want}")
passed("${what}")
