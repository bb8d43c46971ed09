#!/usr/bin/env python3
"""Runs a test that starts programs of its own, or the benchmark's browsers,
and ends them all with it.

    reaper.py SECONDS COMMAND [ARG...]

A browser's helpers, a display, a session bus and the services that it
starts, a screen reader: some of them leave their parent on purpose, as
daemons do, and would then belong to the system's first process, which on
some machines reaps nothing. Here they belong to this process instead, a
subreaper. COMMAND runs with HOME and TMPDIR in a new folder of /tmp, and
without the desktop's display, session bus, sound or accessibility bus, so
that nothing of the test shows, sounds or lands on the machine. When it ends,
or after SECONDS, or when this process is asked to end (SIGINT, SIGTERM),
COMMAND is asked to end; then all that is left of it is asked to end, made
to after a grace, and reaped, and the folder is removed. The exit
status is COMMAND's, or 124 if it ran out of time.
"""
import ctypes
import os
import shutil
import signal
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36
# What would lead to the desktop around the test; the user's own folders
# are named anew below.
DESKTOP = ["DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
           "PULSE_SERVER", "PIPEWIRE_REMOTE", "XDG_RUNTIME_DIR"]
GRACE = 5.0  # seconds for a program to end once asked
asked = False


def ask(signum, frame):
    global asked
    asked = True


def processes():
    """{pid: (parent, state, name)} of every process that can be read."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:  # it has gone
            continue
        # The name is in parentheses, and may hold spaces and parentheses.
        name = stat[stat.index(b"(") + 1:stat.rindex(b")")].decode(errors="replace")
        state, parent = stat[stat.rindex(b")") + 2:].split()[:2]
        found[int(entry)] = (int(parent), state.decode(), name)
    return found


def children():
    """The processes whose parent this one is now."""
    me = os.getpid()
    return [pid for pid, (parent, _, _) in processes().items() if parent == me]


def descendants():
    """This process's descendants, {pid: (parent, state, name)}."""
    table, me = processes(), os.getpid()
    found, grew = {}, True
    while grew:
        grew = False
        for pid, (parent, state, name) in table.items():
            if pid not in found and (parent == me or parent in found):
                found[pid] = (parent, state, name)
                grew = True
    return found


def subreaper():
    """Makes this process the one that orphans of its descendants come to."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit(f"{os.path.basename(sys.argv[0])}: no subreaper: {os.strerror(ctypes.get_errno())}")


def reap():
    """Reaps the children that have ended: {pid: wait status}."""
    ended = {}
    while True:
        try:
            pid, status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return ended
        if pid == 0:
            return ended
        ended[pid] = status


def end_all():
    """Ends every child, those that come to this process meanwhile too."""
    first = {}
    while True:
        reap()
        left = children()
        if not left:
            return
        now = time.monotonic()
        for pid in left:
            first.setdefault(pid, now)
            try:
                os.kill(pid, signal.SIGKILL if now - first[pid] > GRACE else signal.SIGTERM)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


def main():
    seconds, command = float(sys.argv[1]), sys.argv[2:]
    subreaper()
    signal.signal(signal.SIGINT, ask)
    signal.signal(signal.SIGTERM, ask)
    # In /tmp, not in the build's TMPDIR: the sockets that the browsers,
    # the display and the buses make in it take 107 bytes at the most.
    folder = tempfile.mkdtemp(prefix="pole-test-", dir="/tmp")
    told = status = None
    try:
        env = {k: v for k, v in os.environ.items() if k not in DESKTOP}
        home = os.path.join(folder, "home")
        # The XDG folders too: mesa finds the user's own home in the
        # system's list of users when no XDG_CACHE_HOME names its cache.
        env.update(HOME=home, TMPDIR=os.path.join(folder, "tmp"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"))
        for d in (env["HOME"], env["TMPDIR"]):
            os.mkdir(d, 0o700)
        pid = os.fork()
        if pid == 0:
            for s in (signal.SIGINT, signal.SIGTERM):
                signal.signal(s, signal.SIG_DFL)
            try:
                os.execvpe(command[0], command, env)
            finally:
                os._exit(127)
        deadline = time.monotonic() + seconds
        while True:
            status = reap().get(pid)
            if status is not None:
                break
            now = time.monotonic()
            if told is None and (asked or now > deadline):
                if not asked:
                    print(f"reaper.py: {' '.join(command)}: still running after {seconds:.0f} s",
                          file=sys.stderr)
                told = now
                os.kill(pid, signal.SIGTERM)
            elif told is not None and now - told > GRACE:
                os.kill(pid, signal.SIGKILL)
            time.sleep(0.05)
    finally:
        end_all()
        shutil.rmtree(folder, ignore_errors=True)
    if told is not None and not asked:
        return 124
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == "__main__":
    sys.exit(main())
