# shellcheck shell=sh
# The shell functions that the release's scripts, tests/artefact/check and
# bench/run share, sourced once each has set $me to its own name (the
# script's path otherwise): the step that runs, named as it starts and
# again when anything fails; the scratch folders $work and $stage, removed
# at the end but for $keep, which a failure names; and what a release is.
me=${me:-$0}
step="starting"
work=
stage=
keep=
# finish [STATUS], as the exit trap: STATUS, where given, is the script's.
finish() {
	status=${1:-$?}
	[ "$status" -eq 0 ] || echo "$me: FAILED at: $step" >&2
	if [ "$status" -ne 0 ] && [ -n "$keep" ]; then
		echo "$me: what failed is kept in $keep" >&2
		[ "$stage" != "$keep" ] || stage=
	fi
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
			fail "$tool is missing (debian-packages lists what to install)"
	done
}
# What packaging/release.cmake says a release is: $version, $glibc, and in
# $work/artefacts a line for each artefact, its preset, file, folder and
# program.
read_release() {
	cmake -P packaging/release.cmake >"$work/release"
	# shellcheck disable=SC2034 # for the caller
	version=$(sed -n 's/^version //p' "$work/release")
	# shellcheck disable=SC2034 # for the caller
	glibc=$(sed -n 's/^glibc //p' "$work/release")
	sed -n 's/^artefact //p' "$work/release" >"$work/artefacts"
}
# The files that SHA256SUMS names, in its order: each artefact, and the
# bill of each but the bills, the VEX, the record and the repositories'.
release_files() {
	{ cut -d ' ' -f 2 "$work/artefacts"
		grep -vE '^(bom|vex|openvex|record|repo) ' "$work/artefacts" | cut -d ' ' -f 2 | sed 's/$/.cdx.json/'
	} | LC_ALL=C sort
}
# The artefact of a preset, or the field $2 of its line.
artefact() { awk -v p="$1" -v f="${2:-2}" '$1 == p { print $f; exit }' "$work/artefacts"; }
# A folder packed, from where it is, in name order, with the release's
# time, no owner and plain modes, so that any machine packs the same bytes
# (GNU tar's own options, and strip-nondeterminism for a zip), through a
# file, not a pipe, whose first command could fail unseen:
# pack_folder FOLDER FILE.
pack_folder() {
	case $2 in
	*.zip)
		zip -X -q -r "$2" "$1"
		strip-nondeterminism --timestamp "$SOURCE_DATE_EPOCH" "$2" >/dev/null ;;
	*) tar --create --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
		--numeric-owner --mode=u+w,go-w,a+rX --file="$2.tar" "$1"
		gzip -9n <"$2.tar" >"$2"
		rm "$2.tar" ;;
	esac
}
# The time of the timestamp that osslsigncode verify wrote to file $1, as
# its version 2.5 (Debian 12's) and 2.9 (its backport) each write it.
timestamp_time() {
	sed -n -e 's/^[[:space:]]*Timestamp time: //p' -e 's/^The signature is timestamped: //p' "$1" | head -n 1
}
# The artefact $2 of the folder $1 unpacked under $work/u: a zip or a
# tarball as the folder that it holds, a package into a root named as it
# is; the page is not unpacked: unpack DIR FILE.
unpack() {
	mkdir -p "$work/u"
	case $2 in
	*.zip) (cd "$work/u" && unzip -q "$1/$2") ;;
	*.tar.gz) tar -xzf "$1/$2" -C "$work/u" ;;
	*.deb) dpkg-deb -x "$1/$2" "$work/u/$2" ;;
	*.rpm) mkdir "$work/u/$2"
		rpm --root "$work/u/$2" --initdb
		rpm --root "$work/u/$2" -i --nodeps --noscripts "$1/$2" 2>/dev/null ;;
	esac
}
