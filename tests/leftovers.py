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
import subprocess
import sys
import time

# Run as a script, this folder is on the path; no compiled copy of
# reaper.py is left in the source tree.
sys.dont_write_bytecode = True
from reaper import descendants, end_all, reap, subreaper  # noqa: E402


def main():
    subreaper()
    status = subprocess.call(sys.argv[1:])
    time.sleep(1)
    reap()
    left = descendants()
    print("what it left running or unreaped (pid, parent, state, name):")
    for pid, (parent, state, name) in sorted(left.items()):
        print(pid, parent, state, name)
    if not left:
        print("(none)")
        return status
    end_all()
    return 1


sys.exit(main())
