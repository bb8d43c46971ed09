#!/usr/bin/env python3
"""Runs COMMAND, and fails if it leaves a process of its own behind.

    leftovers.py COMMAND [ARG...]

As a subreaper, this process inherits every process that COMMAND started
and that left its parent, however it left, and no other: another user's
programs, or a browser that the user opens meanwhile, count for nothing.
Once COMMAND has ended, and a moment later, what of it has ended and come
to this process is reaped; what is still there, running or left unreaped
by its own parent, is listed and ended, and the exit status is 1; else it
is COMMAND's.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def processes():
    """{pid: (parent, state, name)} of every process that can be read."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The name is in parentheses, and may hold spaces and parentheses.
        name = stat[stat.index(b"(") + 1:stat.rindex(b")")].decode(errors="replace")
        state, parent = stat[stat.rindex(b")") + 2:].split()[:2]
        found[int(entry)] = (int(parent), state.decode(), name)
    return found


def mine():
    """This process's descendants, by their parents."""
    table, me = processes(), os.getpid()
    left, grew = {}, True
    while grew:
        grew = False
        for pid, (parent, state, name) in table.items():
            if pid not in left and (parent == me or parent in left):
                left[pid] = (parent, state, name)
                grew = True
    return left


def reap():
    """Reaps what of this process's children has ended, the orphans that
    came to it among them; whether any child is left."""
    try:
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        return False
    return True


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit(f"leftovers.py: no subreaper: {os.strerror(ctypes.get_errno())}")
    status = subprocess.call(sys.argv[1:])
    time.sleep(1)
    reap()
    left = mine()
    print("what it left running or unreaped (pid, parent, state, name):")
    for pid, (parent, state, name) in sorted(left.items()):
        print(pid, parent, state, name)
    if not left:
        print("(none)")
        return status
    for end in range(50):
        for pid in mine():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if not reap():
            break
        time.sleep(0.1)
    return 1


sys.exit(main())
