# What release/build, release/check and bench/run share, sourced once each
# has set $me to its own name: the step that runs, named as it starts and
# again when anything fails; the scratch folders $work and $stage, removed
# at the end but for $keep, which a failure names; and the release's facts.
step="starting"
work=
stage=
keep=
finish() {
	status=$?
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
# packaging/facts.cmake's facts: $version, $glibc, and in $work/artefacts
# a line for each artefact, its preset, file, folder and program.
facts() {
	cmake -P packaging/facts.cmake >"$work/facts"
	version=$(sed -n 's/^version //p' "$work/facts")
	glibc=$(sed -n 's/^glibc //p' "$work/facts")
	sed -n 's/^artefact //p' "$work/facts" >"$work/artefacts"
}
# The artefact of a preset, or the field $2 of its line.
artefact() { awk -v p="$1" -v f="${2:-2}" '$1 == p { print $f; exit }' "$work/artefacts"; }
# The files of Debian's source packages in folder $1, against the list of
# their hashes there, SHA256SUMS, as Debian's signed index gives them: each
# that is there as its hash says, each .dsc signed by a key of Debian's
# keyrings; prints each that is not there, with its hash.
source_files() {
	python3 - "$1" <<'EOF'
import hashlib, os, sys
folder = sys.argv[1]
for line in open(os.path.join(folder, "SHA256SUMS"), encoding="utf-8"):
    digest, name = line.split()
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        print(name, digest)
        continue
    with open(path, "rb") as f:
        if hashlib.file_digest(f, "sha256").hexdigest() != digest:
            sys.exit(f"{path}: not the file that Debian's index names")
EOF
	for dsc in "$1"/*.dsc; do
		[ -e "$dsc" ] || continue
		gpgv --keyring /usr/share/keyrings/debian-keyring.gpg \
			--keyring /usr/share/keyrings/debian-maintainers.gpg "$dsc" >"$work/gpgv" 2>&1 ||
			{ cat "$work/gpgv" >&2; echo "$dsc: not signed by a key of Debian's keyrings" >&2; return 1; }
	done
}
# An artefact of the folder $dir unpacked under $work/u: a zip or a
# tarball as the folder that it holds, a package into a root named as it
# is; the page is not unpacked.
unpack() {
	mkdir -p "$work/u"
	case $1 in
	*.zip) (cd "$work/u" && unzip -q "$dir/$1") ;;
	*.tar.gz) tar -xzf "$dir/$1" -C "$work/u" ;;
	*.deb) dpkg-deb -x "$dir/$1" "$work/u/$1" ;;
	*.rpm) mkdir "$work/u/$1"
		rpm --root "$work/u/$1" --initdb
		rpm --root "$work/u/$1" -i --nodeps --noscripts "$dir/$1" 2>/dev/null ;;
	esac
}
