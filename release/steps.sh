# What packaging/release, packaging/check-release and bench/run share,
# sourced once each has set $me to its own name: the step that runs, named
# as it starts and again when anything fails, and the scratch folders $work
# and $stage, removed at the end.
step="starting"
work=
stage=
finish() {
	status=$?
	[ "$status" -eq 0 ] || echo "$me: FAILED at: $step" >&2
	rm -rf "$work" "$stage"
	exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
	echo "$me: $step: $*" >&2
	exit 1
}
say() {
	step=$*
	echo "== $step"
}
# A command's output only when it fails, so that the log shows the steps.
quietly() {
	"$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "$1 failed"; }
}
need() {
	for tool; do
		command -v "$tool" >/dev/null ||
			fail "$tool is missing (packaging/debian-packages lists what to install)"
	done
}
