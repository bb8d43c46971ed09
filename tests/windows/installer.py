#!/usr/bin/env python3
"""pole's installer as a school's IT deploys it, silently, under wine, in
the test's own layer over the build's booted prefix (tests/CMakeLists.txt):

    installer.py fresh|upgrade CMAKE WINE MSI FOLDER PUBLISHER

fresh: msiexec /i MSI /qn puts FOLDER, the folder that the zip holds, into
Program Files, a Start menu item that starts its pole.exe in its folder,
and an entry in the installed apps with PUBLISHER and the release's
version; the installed pole.exe passes every table and a person's session
at its own console; msiexec /x MSI /qn leaves nothing of it.

upgrade: an earlier version's installer, made by packaging/msi.cmake of
FOLDER with one more file, is installed first; MSI replaces it whole, and
the earlier one then refuses to replace MSI.

Wine's msiexec installs for the machine whatever ALLUSERS says, and puts
the Start menu item into the user's menu, not the machine's (its msi's
package.c: "FIXME: set to AllUsers profile path if ALLUSERS is set"): so
either menu is taken, and the installer's own ALLUSERS, as msiinfo reads
it, must say that it installs for the machine.
"""
import filecmp
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
MENUS = [
    "ProgramData/Microsoft/Windows/Start Menu/Programs",
    "users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs",
]


def fail(why):
    sys.exit(f"installer.py: {why}")


def run(*command, ok=True):
    """command's exit status and output. Its output goes to a file, not a
    pipe, which the services that wine starts would keep open."""
    with tempfile.TemporaryFile() as out:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT).returncode
        out.seek(0)
        said = out.read().decode(errors="replace")
    if ok and status != 0:
        fail(f"{' '.join(command)}: exit status {status}\n{said}")
    return status, said


def folded(text):
    """text as the installer holds it: ASCII, each letter without its
    diacritics (packaging/msi.cmake)."""
    bare = "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c))
    return bare.encode("ascii", errors="replace").decode()


class Machine:
    def __init__(self, wine):
        self.wine = wine
        self.drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        self.installed = os.path.join(self.drive, "Program Files", "pole")

    def msiexec(self, *args, ok=True):
        return run(self.wine, "msiexec", *args, "/qn", ok=ok)[0]

    def registry(self):
        """Each line of the machine's and the user's software keys, where an
        installer writes, as reg exports them, but wine's own: under System
        and Software\\Wine, wine writes its devices and settings as it runs."""
        lines = set()
        with tempfile.TemporaryDirectory() as tmp:
            for hive in r"HKLM\Software", r"HKCU\Software":
                out = os.path.join(tmp, "keys")
                run(self.wine, "reg", "export", hive, out, "/y")
                with open(out, encoding="utf-16") as f:
                    key = ""
                    for line in f.read().splitlines():
                        if line.startswith("["):
                            key = line
                        if line and "\\Software\\Wine" not in key:
                            lines.add((key, line))
        return lines

    def state(self):
        files = set()
        for top, dirs, names in os.walk(self.drive):
            for name in dirs + names:
                files.add(os.path.relpath(os.path.join(top, name), self.drive))
        return files, self.registry()

    def apps(self):
        """The installed apps named pole: each one's values."""
        said = run(self.wine, "reg", "query", UNINSTALL, "/s")[1]
        apps, values = [], None
        for line in said.splitlines():
            if line.startswith("HKEY_"):
                values = {}
                apps.append(values)
            elif values is not None and line.startswith("    "):
                name, _, value = line.strip().partition("    ")
                values[name] = value.partition("    ")[2]
        return [a for a in apps if a.get("DisplayName") == "pole"]


def shortcut(path):
    """The target, working folder and arguments of a shell link (MS-SHLLINK):
    its LinkInfo's local base path, and its string data."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        base = at + struct.unpack_from("<I", data, at + 16)[0]
        target = data[base:data.index(b"\0", base)].decode("cp1252")
        at += struct.unpack_from("<I", data, at)[0]
    strings = {}
    for bit, name in (0x4, "name"), (0x8, "relative path"), (0x10, "folder"), (0x20, "arguments"):
        if flags & bit:
            n = struct.unpack_from("<H", data, at)[0]
            # Wine counts the string's NUL too.
            strings[name] = data[at + 2:at + 2 + 2 * n].decode("utf-16-le").rstrip("\0")
            at += 2 + 2 * n
    return target, strings.get("folder"), strings.get("arguments", "")


def same_folder(got, want):
    names = sorted(os.listdir(want))
    if not os.path.isdir(got) or sorted(os.listdir(got)) != names:
        fail(f"{got} holds {sorted(os.listdir(got)) if os.path.isdir(got) else 'nothing'}, not {names}")
    _, mismatch, errors = filecmp.cmpfiles(got, want, names, shallow=False)
    if mismatch or errors:
        fail(f"{got}: not as {want}: {mismatch + errors}")


def installed(machine, folder, publisher, version):
    same_folder(machine.installed, folder)
    links = [link for m in MENUS for link in glob.glob(os.path.join(machine.drive, m, "pole.lnk"))]
    if len(links) != 1:
        fail(f"{len(links)} Start menu items named pole")
    target, working, arguments = shortcut(links[0])
    if (target, working, arguments) != (r"C:\Program Files\pole\pole.exe", "C:\\Program Files\\pole\\", ""):
        fail(f"{links[0]}: starts {target!r} {arguments!r} in {working!r}")
    apps = machine.apps()
    if len(apps) != 1:
        fail(f"{len(apps)} installed apps named pole: {apps}")
    got = apps[0].get("Publisher"), apps[0].get("DisplayVersion")
    if got != (folded(publisher), version):
        fail(f"the installed app's publisher and version {got}, not {(folded(publisher), version)}")
    print(f"installer.py: installed pole {version} by {got[0]}, its Start menu item {os.path.relpath(links[0], machine.drive)}")


def removed(machine, before):
    files, registry = machine.state()
    # msiexec keeps its own folder, and its own keys, empty.
    left = sorted(files - before[0] - {os.path.join("windows", "Installer")})
    left += sorted(f"{key} {line}" for key, line in registry - before[1]
                   if line != key or "\\Installer" not in key)
    gone = sorted(before[0] - files) + sorted(f"{key} {line}" for key, line in before[1] - registry)
    if left or gone:
        fail("removed, it left:\n" + "\n".join(left) + "\nand took away:\n" + "\n".join(gone))
    print("installer.py: removed, with nothing left")


def earlier(cmake, folder, publisher, tmp):
    """An installer of version 0.9, whose folder has a file that 1.0 lacks."""
    old = os.path.join(tmp, os.path.basename(folder))
    shutil.copytree(folder, old)
    with open(os.path.join(old, "earlier.txt"), "w") as f:
        f.write("only in 0.9\n")
    msi = os.path.join(tmp, "earlier.msi")
    run(cmake, f"-DFOLDER={old}", f"-DOUTPUT={msi}", f"-DPUBLISHER={publisher}", "-DVERSION=0.9",
        "-P", os.path.join(SOURCE, "packaging", "msi.cmake"))
    return msi, old


def main():
    mode, cmake, wine, msi, folder, publisher = sys.argv[1:]
    facts = run(cmake, "-P", os.path.join(SOURCE, "packaging", "release.cmake"))[1]
    version = next(line.split()[1] for line in facts.splitlines() if line.startswith("version "))
    said = run("msiinfo", "export", msi, "Property")[1]
    if "ALLUSERS\t1" not in said.splitlines():
        fail(f"{msi} installs for the user alone: its properties are\n{said}")
    machine = Machine(wine)
    before = machine.state()
    with tempfile.TemporaryDirectory() as tmp:
        if mode == "upgrade":
            old_msi, old_folder = earlier(cmake, folder, publisher, tmp)
            machine.msiexec("/i", old_msi)
            installed(machine, old_folder, publisher, "0.9")
        machine.msiexec("/i", msi)
        installed(machine, folder, publisher, version)
        if mode == "upgrade":
            if machine.msiexec("/i", old_msi, ok=False) == 0:
                fail("0.9 replaced 1.0")
            installed(machine, folder, publisher, version)
            print("installer.py: 0.9 refused to replace it")
        else:
            exe = os.path.join(machine.installed, "pole.exe")
            run(cmake, f"-DPROG={exe}", f"-DEMULATOR={wine}", "-DCRLF=1", "-DFEED=file",
                f"-DWORK={tmp}/case", "-P", os.path.join(SOURCE, "tests", "cases", "table.cmake"))
            run(sys.executable, os.path.join(HERE, "console.py"), wine, exe)
            print("installer.py: the installed pole.exe passes every table, and a session at its console")
        machine.msiexec("/x", msi)
        removed(machine, before)


main()
