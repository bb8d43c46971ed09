#!/usr/bin/env python3
# What pole's link put into the program, found from the linker's trace
# (packaging/trace.cmake): each file that it took, the Debian package that
# ships it (dpkg -S), and the code that the package carries, at its version,
# with its licence and notice as packaging/notices.json knows them. A part
# that notices.json does not know stops the build, named; so does a file
# that no package ships, with --strict, as the release builds. Otherwise,
# as when someone links pole with a C library of their own, such a file is
# named as no package's. Writes the parts as JSON, for the release's bill
# of materials, and the notice that goes with every copy of the program;
# with --dep5, the same as a Debian package's machine-readable copyright
# file, with pole's licence first; with --tools, the package of each
# program that built pole, one a line in LIST, as JSON too.
#
#   parts.py TRACE BUILD TITLE LICENCE JSON NOTICE [--runtime FILE] [--strict]
#            [--symbols MAP --nm NM] [--objdump OBJDUMP] [--crlf] [--dep5 COPYRIGHT]
#            [--tools LIST TOOLS-JSON]
#
# BUILD is the build tree, whose files are pole's own; TITLE what the
# notice calls the program, and LICENCE the file beside it that holds
# pole's own licence; --crlf ends the notice's lines as Windows does; --runtime a
# file of the compiler's whose package's code goes into every program that
# it makes (em++'s JavaScript runtime); --symbols the symbol map of a link
# with a link-time optimiser, and --nm the nm that reads its archives;
# --objdump the one that reads the debug information of the target's
# objects, where a part's sources are found there.
import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys
import textwrap

from debian.copyright import Copyright, NotMachineReadableError

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "notices.json"), encoding="utf-8") as f:
    KNOWN = json.load(f)
LICENCES = "/usr/share/common-licenses"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def fail(why):
    sys.exit(f"parts.py: {why}")


# GNU ld's --trace --trace names an archive's member as (archive)member,
# lld's as archive(member); an object alone is always taken, an archive
# named alone only opened, a shared library not held.
def taken(trace, build):
    files = {}
    with open(trace, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for line in lines:
        line = line.strip()
        m = re.fullmatch(r"\((.+)\)(.+)", line) or re.fullmatch(r"(.+\.a)\((.+)\)", line)
        if m:
            path, member = m.groups()
        elif line.endswith((".o", ".obj")):
            path, member = line, None
        else:
            continue
        path = os.path.normpath(os.path.join(build, path))
        if path.startswith(os.path.normpath(build) + os.sep):
            continue
        files.setdefault(path, set())
        if member:
            files[path].add(member)
    return files


# A link-time optimiser takes in members that it may call for, and then
# drops what nothing calls: of those, only the members that define a
# function left in the program (the symbol map that the link wrote), or no
# function at all, are in it.
def kept(files, symbols, nm):
    left = {line.split(":", 1)[1].strip() for line in read(symbols).split("\n") if ":" in line}
    for archive, members in files.items():
        if not members:
            continue
        defined, member = {}, None
        for line in subprocess.run([nm, "--defined-only", archive], capture_output=True, text=True,
                                   check=True).stdout.split("\n"):
            if line.endswith(".o:"):
                member = defined.setdefault(line[:-1], [])
            elif member is not None and len(line.split()) == 3 and line.split()[1] in "TtWw":
                member.append(line.split()[2])
        files[archive] = {m for m in members if not defined.get(m) or left.intersection(defined[m])}
    return {f: m for f, m in files.items() if m or not f.endswith(".a")}


def query(package, fields):
    out = subprocess.run(["dpkg-query", "-W", "-f", "\t".join(f"${{{f}}}" for f in fields), package],
                         capture_output=True, text=True, check=True).stdout
    return dict(zip(fields, out.split("\t")))


# The package that ships path, as dpkg names it: with its architecture
# where packages of several architectures may ship the same paths
# (libc6-dev:i386); None if none does.
def owner(path):
    for p in dict.fromkeys([path, os.path.realpath(path)]):
        r = subprocess.run(["dpkg-query", "-S", p], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(": ")[0].split(",")[0].strip()
    return None


def known(package):
    name_only = package.split(":")[0]
    for name, part in KNOWN.items():
        if name != "about" and any(fnmatch.fnmatchcase(name_only, p) for p in part["packages"]):
            return name, part
    fail(f"{package}: the link took code from it, and packaging/notices.json has no notice for it")


# The version of source's code in a package: the package's own source, or
# what it was built from (a cross package's Built-Using).
def code_version(package, info, source):
    if info["source:Package"] == source:
        return info["source:Version"]
    m = re.search(rf"(?:^|, ){re.escape(source)} \(= ([^)]+)\)", info["Built-Using"])
    if not m:
        fail(f"{package}: built from {info['source:Package']}, and its Built-Using names no {source}")
    return m.group(1)


# A machine-readable copyright file (DEP-5), as python3-debian reads it,
# or None; not strictly, as emscripten's repeats a field.
def dep5(path):
    try:
        return Copyright(read(path).splitlines(keepends=True), strict=False)
    except NotMachineReadableError:
        return None


def lines_of(copyright):
    return [line.strip() for line in (copyright or "").split("\n") if line.strip()]


def copyright_lines(path):
    c = dep5(path)
    if c:
        return list(dict.fromkeys(line for p in c.all_files_paragraphs() for line in lines_of(p.copyright)))
    return list(dict.fromkeys(l.strip() for l in read(path).split("\n")
                              if re.match(r"\s*(Portions\s+)?Copyright\s+(\(C\)|©|\d)", l, re.I)))


# Debian's names of licences, with a ~ before a variant's name, as SPDX's.
SPDX = {"Expat": "MIT", "NCSA": "NCSA", "BSD-3-clause": "BSD-3-Clause", "BSD-2-clause": "BSD-2-Clause",
        "Zlib": "Zlib", "ISC": "ISC", "FSFULLR~Sun": "SunPro", "Apache-2.0": "Apache-2.0",
        "public-domain": "LicenseRef-public-domain", "ZPL-2.1": "ZPL-2.1", "Lucent": "LicenseRef-Lucent",
        "Keith-Marshall": "LicenseRef-Keith-Marshall"}
# Licences whose code, compiled into a program, may go without the notice.
NO_NOTICE = {"Apache-2.0 with LLVM exception": "Apache-2.0 WITH LLVM-exception"}


def spdx(dep5):
    if dep5 in NO_NOTICE:
        return NO_NOTICE[dep5]
    out = []
    for word in dep5.split():
        if word in SPDX:
            out.append(SPDX[word])
            continue
        if word in ("or", "and"):
            out.append(word.upper())
        elif word.split("~")[0] in SPDX:
            out.append(SPDX[word.split("~")[0]])
        else:
            fail(f"no SPDX name known for the licence {word!r} ({dep5})")
    return " ".join(out)


# The sources of the members taken, found by name in the package's tree, in
# the folder of the library's name where there is one, the runtime's among
# them; a member whose source is not found is the package's own.
def sources_in_tree(part, files):
    tree = part["tree"]
    sources = {}
    for d, _, names in os.walk(os.path.join(tree, "system", "lib")):
        for n in names:
            stem, ext = os.path.splitext(n)
            if ext in (".c", ".cpp", ".s", ".S"):
                sources.setdefault(stem, []).append(os.path.relpath(os.path.join(d, n), tree))
    wanted = [part["runtime"]]
    for archive, members in sorted(files.items()):
        name = re.sub(r"^lib|(-[a-z]+)*\.a$", "", os.path.basename(archive))
        folders = [os.path.join("system", "lib", n) for n in (name, name.replace("_", "-"))]
        for m in sorted(members):
            found = sources.get(os.path.splitext(m)[0], ["*"])
            wanted += [f for f in found if any(f.startswith(d) for d in folders)] or found
    return wanted


# The sources of the objects and members taken, as their debug information
# names each (its compile unit's first name, from the top of the source
# tree); one with none, as an import library's stub, is the package's own.
def sources_in_debug_info(files, objdump):
    wanted = []
    for path, members in sorted(files.items()):
        out = subprocess.run([objdump, "--dwarf=info", path], capture_output=True, text=True,
                             check=True).stdout
        named, member = {}, None
        for line in out.split("\n"):
            m = re.match(r"(\S+):\s+file format ", line)
            if m:
                member = os.path.basename(m.group(1))
            m = re.search(r"DW_AT_name\s*:.*?: (\S+)$", line) or re.search(r"DW_AT_name\s*: (\S+)$", line)
            if m and member is not None and member not in named:
                named[member] = os.path.normpath(m.group(1))
        for m in sorted(members) or [os.path.basename(path)]:
            wanted.append(named.get(m, "*"))
    return wanted


# The stanzas of the package's copyright file that cover the sources of
# what the link took.
def stanzas(part, copyright, files, objdump):
    wanted = sources_in_debug_info(files, objdump) if part.get("sources") == "debug info" else \
        sources_in_tree(part, files)
    c = dep5(copyright)
    paras = list(c.all_files_paragraphs())
    used = []
    # The last paragraph whose Files match, by fnmatch: Debian 12's
    # python3-debian anchors only its last pattern's end, so that */compile
    # would match compiler-rt/.
    for path in wanted:
        last = None
        for p in paras:
            if any(fnmatch.fnmatchcase(path, g) for g in p.files):
                last = p
        if last is not None and last not in used:
            used.append(last)
    # In the copyright file's order, whatever the order of the members.
    used.sort(key=lambda p: next(i for i, q in enumerate(paras) if q is p))
    # A licence's text stands in a paragraph of its own, or in the first
    # Files paragraph that names it.
    texts = {p.license.synopsis: p.license for p in c.all_license_paragraphs()}
    for p in paras:
        if p.license.text.strip():
            texts.setdefault(p.license.synopsis, p.license)
    return used, texts


def listing(files):
    return sorted(f + (f" ({len(m)} member{'s' if len(m) > 1 else ''})" if m else "") for f, m in files.items())


def describe(part, name, package, info, files, objdump):
    arch = info["Architecture"]
    version = code_version(package, info, name)
    package = package.split(":")[0]
    doc = os.path.join("/usr/share/doc", package, "copyright")
    # A library linked dynamically leaves only its start files in the
    # program, under the exception that its licence makes for them.
    held = "library" not in part or any(os.path.basename(f) == part["library"] for f in files)
    entry = {
        "name": name, "what": part["what"] if held else part["start files"], "version": version,
        "package": package, "package_version": info["Version"], "arch": arch, "held": held,
        "supplier": "Debian", "maintainer": info["Maintainer"],
        "source": info["source:Package"], "source_version": info["source:Version"],
        "files": listing(files), "paths": sorted(files),
    }
    kind = part["notice"]
    if kind == "none":
        entry.update(licence=part["licence"], copyright=[], why=part["why"], appendix="")
        held_by = re.search(part["holder"], read(doc), re.S) if "holder" in part else None
        if held_by:
            entry["holder"] = " ".join(held_by.group(1).split())
    elif kind == "copyright file":
        text = read(doc)
        appendix = f"{name}: the copyright file of Debian's {package}\n\n{text}"
        for t in part["texts"]:
            appendix += f"\n\n{name}: {t}, from {LICENCES}/{t}\n\n" + read(os.path.join(LICENCES, t))
        entry.update(licence=part["licence"], copyright=copyright_lines(doc), appendix=appendix)
    else:
        used, texts = stanzas(part, doc, files, objdump)
        names = list(dict.fromkeys(p.license.synopsis for p in used))
        licence = " AND ".join(f"({spdx(n)})" if " " in n else spdx(n) for n in names)
        lines = list(dict.fromkeys(line for p in used for line in lines_of(p.copyright)))
        # Of a choice of licences, the first is taken; what asks for no
        # notice is named only.
        taken_names = [n.split(" or ")[0] for n in names if n not in NO_NOTICE]
        appendix = f"{name}: the copyright and licences of the code taken, from Debian's copyright file\n"
        for p in used:
            appendix += "\nCopyright: " + "; ".join(lines_of(p.copyright))
            appendix += "\nLicense: " + p.license.synopsis + "\n"
        for n in dict.fromkeys(w for n in taken_names for w in n.split() if w != "and"):
            if n not in texts:
                fail(f"{doc}: no text of the licence {n}")
            appendix += f"\nLicense: {n}\n{texts[n].text}\n"
        entry.update(licence=licence, copyright=lines, appendix=appendix, listed=False)
    return entry


# A file of no package's, as a C library of someone's own that pole is
# linked with.
def unowned(path, members):
    return {"name": os.path.basename(path), "what": "a file that no Debian package ships",
            "files": listing({path: members}), "copyright": [], "appendix": "",
            "why": "its terms are those of whoever made it"}


def parts(trace, build, runtime, symbols, nm, objdump, strict):
    files = taken(trace, build)
    if symbols:
        files = kept(files, symbols, nm)
    by_package, found = {}, []
    for path, members in files.items():
        package = owner(path)
        if package:
            by_package.setdefault(package, {})[path] = members
        elif strict:
            fail(f"{path}: no Debian package ships it, so nothing tells what it is and under which terms")
        else:
            found.append(unowned(path, members))
    if runtime:
        by_package.setdefault(owner(runtime), {})
    for package, files in sorted(by_package.items()):
        name, part = known(package)
        info = query(package, ["Version", "Architecture", "source:Package", "source:Version", "Built-Using",
                               "Maintainer"])
        found.append(describe(part, name, package, info, files, objdump))
    return sorted(found, key=lambda p: "package" not in p)


# Debian's name of each licence that a package's program may hold, as
# DEP-5 writes it, and its text: in full where Debian has no copy of it in
# /usr/share/common-licenses, which its policy asks a package to point to.
DEP5 = {
    "LGPL-2.1-or-later": ("LGPL-2.1+", "This library is free software; you can redistribute it and/or modify it "
                          "under the terms of the GNU Lesser General Public License as published by the Free "
                          "Software Foundation; either version 2.1 of the License, or (at your option) any "
                          "later version.", "LGPL-2.1"),
    "GPL-3.0-or-later WITH GCC-exception-3.1": (
        "GPL-3+ with GCC-exception-3.1 exception", "This library is free software; you can redistribute it "
        "and/or modify it under the terms of the GNU General Public License as published by the Free Software "
        "Foundation; either version 3 of the License, or (at your option) any later version, with the GCC "
        "Runtime Library Exception, version 3.1, below.", "GPL-3"),
}


def dep5_text(lines):
    return "\n".join(f" {l}" if l.strip() else " ." for l in lines)


# The exception's text, as the package's copyright file has it.
def exception_text(path):
    m = re.search(r"^GCC RUNTIME LIBRARY EXCEPTION\n.*?requirements of the license of GCC\.\n", read(path), re.M | re.S)
    if not m:
        fail(f"{path}: no text of the GCC Runtime Library Exception")
    return m.group(0).rstrip("\n").split("\n")


def dep5_copyright(licence, found):
    own = read(licence).strip("\n").split("\n")
    out = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", "Upstream-Name: pole",
           "Comment: usr/bin/pole holds, besides pole's own code, code that its link took",
           " from these packages of Debian 12, each in a paragraph of its own below.", "",
           "Files: *", f"Copyright: {own[0].removeprefix('Copyright (c) ')}", "License: ISC", ""]
    texts = {"ISC": "\n".join(own[1:]).strip("\n").split("\n")}
    for p in found:
        if "package" not in p:
            fail(f"{p['name']}: {p['what']}, which no copyright file can name")
        if p["licence"] not in DEP5:
            fail(f"{p['package']}: no DEP-5 name known for the licence {p['licence']}")
        name, grant, common = DEP5[p["licence"]]
        held = p["copyright"] or (textwrap.wrap(f"Copyright (C) {p['holder']}", 70) if p.get("holder") else [])
        if not held:
            fail(f"{p['package']}: no copyright line found for its paragraph")
        out += ["Files: " + " ".join(f.lstrip("/") for f in p["paths"]),
                "Copyright: " + "\n ".join(held), f"License: {name}",
                "Comment: " + "\n ".join(textwrap.wrap(f"{p['name']} {p['version']}: {p['what']}; from Debian's "
                                                        f"{p['package']} {p['package_version']} ({p['arch']}).", 70)),
                ""]
        text = textwrap.wrap(grant, 72) + ["", "On Debian systems, the complete text of the licence is in",
                                           f"/usr/share/common-licenses/{common}."]
        if "GCC-exception" in p["licence"]:
            text += [""] + exception_text(os.path.join("/usr/share/doc", p["package"], "copyright"))
        texts[name] = text
    for name, text in texts.items():
        out += [f"License: {name}", dep5_text(text), ""]
    return "\n".join(out).rstrip("\n") + "\n"


# The Debian package of each program that built pole, with its source and
# what its code was built from (a cross compiler's Built-Using).
def tools(listed):
    found = []
    for path in read(listed).split("\n"):
        if path:
            package = owner(path) or fail(f"{path}: it built pole, and no Debian package ships it")
            found.append(dict(path=path, **query(package, ["Package", "Version", "Architecture", "source:Package",
                                                           "source:Version", "Built-Using"])))
    return found


def notice(title, licence, found):
    out = [f"{title} holds, besides pole's own code under the ISC licence in {licence},",
           "code from these packages of Debian 12, as its build took them:", ""]
    for p in found:
        if "package" not in p:
            out += [f"* {p['name']}: {p['what']}; {p['why']}: {', '.join(p['files'])}", ""]
            continue
        out.append(f"* {p['name']} {p['version']}: {p['what']}")
        out.append(f"  from {p['package']} {p['package_version']} ({p['arch']}), {p['licence']}")
        out += [f"  {l}" for l in p["copyright"] if p.get("listed", True)]
        if p.get("why"):
            out.append(f"  {p['why']}.")
        out.append("")
    for p in found:
        if p["appendix"]:
            out += ["-" * 72, "", p["appendix"].rstrip("\n"), ""]
    return "\n".join(out)


def main():
    args = argparse.ArgumentParser()
    for name in ("trace", "build", "title", "licence", "json", "notice"):
        args.add_argument(name)
    args.add_argument("--crlf", action="store_true")
    args.add_argument("--runtime")
    args.add_argument("--symbols")
    args.add_argument("--nm", default="llvm-nm")
    args.add_argument("--objdump", default="objdump")
    args.add_argument("--strict", action="store_true")
    args.add_argument("--dep5")
    args.add_argument("--tools", nargs=2)
    a = args.parse_args()
    found = parts(a.trace, a.build, a.runtime, a.symbols, a.nm, a.objdump, a.strict)
    with open(a.json, "w", encoding="utf-8") as f:
        json.dump([{k: v for k, v in p.items() if k not in ("appendix", "listed", "paths", "holder")} for p in found],
                  f, indent=1)
        f.write("\n")
    with open(a.notice, "w", encoding="utf-8", newline="\r\n" if a.crlf else "\n") as f:
        f.write(notice(a.title, a.licence, found))
    if a.tools:
        with open(a.tools[1], "w", encoding="utf-8") as f:
            json.dump(tools(a.tools[0]), f, indent=1)
            f.write("\n")
    if a.dep5:
        with open(a.dep5, "w", encoding="utf-8") as f:
            f.write(dep5_copyright(os.path.join(HERE, "..", "LICENSE"), found))


if __name__ == "__main__":
    main()
