#!/usr/bin/env python3
"""A person at a Windows console, as wine gives one in a pseudo-terminal.

    console.py [--cmd] wine64 pole.exe

Types 3 and Enter at the first prompt, then Ctrl-Z and Enter at the second,
which ends the input: the remaining prompts must come at once, with the sum
3 and the product 0, and the program must exit 0. The terminal's suspend
character is off, so that Ctrl-Z reaches the console.

Started from a terminal, the program is alone on wine's console, as after a
double-click on Windows: it must then ask for Enter and wait for it before
it ends, though an Enter was typed ahead with Ctrl-Z's, before the results
came. With --cmd it runs in cmd.exe, as in a console that someone opened,
and must end at once.
"""
import fcntl
import json
import os
import pty
import select
import struct
import sys
import termios
import time

import pyte

TIMEOUT = 30.0  # wine may take seconds to start its console
WIDTH = 200  # wider than any line of the dialogue, which would wrap
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogue.json"), encoding="utf-8") as f:
    TEXTS = json.load(f)


class Screen:
    """What the terminal shows, as pyte draws what wine writes."""

    def __init__(self):
        self.screen = pyte.Screen(WIDTH, 50)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""

    def feed(self, data):
        self.raw += data
        self.stream.feed(data)

    def text(self):
        """The lines, and the cursor's own line up to the cursor."""
        lines = [line.rstrip() for line in self.screen.display]
        y, x = self.screen.cursor.y, self.screen.cursor.x
        lines[y] = lines[y].ljust(x)
        return "\n".join(lines).strip("\n")


def fail(why, screen):
    sys.exit(f"console.py: {why}\n--- the screen:\n{screen.text()}\n--- from:\n{screen.raw!r}")


def read_until(fd, want, screen):
    deadline = time.monotonic() + TIMEOUT
    while want not in screen.text():
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            fail(f"no {want!r}", screen)
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # EIO: the program has gone
            chunk = b""
        if not chunk:
            status = ended(CHILD, TIMEOUT)
            fail(f"ended before {want!r}, wait status {status!r}", screen)
        screen.feed(chunk)


def typed(fd, keys, screen):
    """Types keys once the console has the terminal in raw mode, as it has
    while it waits for a line."""
    deadline = time.monotonic() + TIMEOUT
    while termios.tcgetattr(fd)[3] & termios.ICANON:
        if time.monotonic() > deadline:
            fail("the console never took the terminal", screen)
        time.sleep(0.01)
    os.write(fd, keys)


def ended(pid, seconds):
    """The wait status once pid has ended, or None if it runs on."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        time.sleep(0.01)
    return None


def line(key, value=""):
    """One of the program's texts as the screen shows it: a line of its own."""
    return TEXTS[key].replace("%d", str(value)).rstrip("\n")


def main():
    in_cmd = sys.argv[1] == "--cmd"
    wine, exe = sys.argv[-2:]
    command = [wine, "cmd", "/c", os.path.basename(exe)] if in_cmd else [wine, exe]
    global CHILD
    pid, fd = pty.fork()
    CHILD = pid
    if pid == 0:
        os.chdir(os.path.dirname(os.path.abspath(exe)))
        attrs = termios.tcgetattr(0)
        attrs[6][termios.VSUSP] = 0  # _POSIX_VDISABLE on Linux
        termios.tcsetattr(0, termios.TCSANOW, attrs)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, WIDTH, 0, 0))
        os.execvp(command[0], command)
    screen = Screen()
    read_until(fd, line("prompt", 1), screen)
    typed(fd, b"3\r", screen)
    read_until(fd, line("prompt", 2), screen)
    # A line typed ahead: it must not close the window, alone on its
    # console, before the results can be read.
    typed(fd, b"\x1a\r" if in_cmd else b"\x1a\r\r", screen)
    read_until(fd, line("product", 0), screen)
    want = [
        line("header"),
        line("prompt", 1) + "3",
        line("prompt", 2) + "^Z",
        line("prompt", 3) + line("prompt", 4) + line("prompt", 5) + line("sum", 3),
        line("product", 0),
    ]
    status = ended(pid, 1 if not in_cmd else TIMEOUT)
    if not in_cmd:
        if status is not None:
            fail("the window would close before the results could be read", screen)
        want += ["", line("close_window")]
        read_until(fd, want[-1], screen)
        typed(fd, b"\r", screen)
        status = ended(pid, TIMEOUT)
    if status is None:
        fail("still running", screen)
    try:
        while select.select([fd], [], [], 0.5)[0]:
            screen.feed(os.read(fd, 4096))
    except OSError:
        pass
    if screen.text() != "\n".join(want):
        fail("the session is not the one expected", screen)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        fail(f"wait status {status:#x}", screen)
    print("console.py: ok:", " ".join(sys.argv[1:]))


main()
