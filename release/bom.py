#!/usr/bin/env python3
# The release's bill of materials, CycloneDX 1.5 JSON: each artefact with
# its SHA-256, and in it each part that its build found (packaging/parts.py
# wrote them to each build tree's parts.json), with its version, licence,
# supplier and package URL, so that anyone can tell which release holds
# which version of what, and must be rebuilt when that has a fix. The same
# release gives the same bytes: its time is SOURCE_DATE_EPOCH, its serial
# number made of the artefacts' hashes.
#
#   bom.py VERSION DIR ARTEFACTS WORK SOURCES > BOM
#   bom.py --rehash BOM DIR > NEW-BOM
#
# ARTEFACTS is release/build's list (preset, file, folder, program a line),
# whose files are in DIR; WORK holds a build tree for each preset; SOURCES
# is the Debian source packages that the C library's sources artefact holds,
# a name and a version a line. --rehash gives BOM the hashes of the files
# in DIR as they are now, once release/sign has signed some.
import hashlib
import json
import os
import sys
import time
import uuid
from urllib.parse import quote

def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def serial(version, hashes):
    return uuid.uuid5(uuid.NAMESPACE_URL, f"pole {version} " + " ".join(hashes)).urn


def write(bom):
    json.dump(bom, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


if sys.argv[1] == "--rehash":
    bom = json.load(open(sys.argv[2], encoding="utf-8"))
    for c in bom["components"]:
        c["hashes"] = [{"alg": "SHA-256", "content": sha256(os.path.join(sys.argv[3], c["name"]))}]
    bom["serialNumber"] = serial(bom["metadata"]["component"]["version"],
                                 [c["hashes"][0]["content"] for c in bom["components"]])
    write(bom)
    sys.exit()
version, folder, artefacts, work, sources = sys.argv[1:]


def part(p, ref):
    return {
        "type": "library", "bom-ref": ref, "name": p["name"], "version": p["version"],
        "description": f"{p['what']}, from Debian's {p['package']} {p['package_version']}",
        "supplier": {"name": p["supplier"], "contact": [{"name": p["maintainer"]}]},
        "licenses": [{"expression": p["licence"]}], "purl": p["purl"],
    }


pole = {"type": "application", "bom-ref": "pole", "name": "pole", "version": version,
        "supplier": {"name": "the pole authors"}, "licenses": [{"expression": "ISC"}]}
components, hashes = [], []
for line in open(artefacts, encoding="utf-8"):
    preset, file = line.split()[:2]
    if preset == "bom":
        continue
    digest = sha256(os.path.join(folder, file))
    hashes.append(digest)
    inside = []
    parts = os.path.join(work, preset, "parts.json")
    if os.path.exists(parts):
        inside = [part(p, f"{file}/{p['name']}") for p in json.load(open(parts, encoding="utf-8"))]
    elif preset == "glibc-source":
        for name_version in open(sources, encoding="utf-8").read().split("\n"):
            if name_version:
                name, v = name_version.split()
                inside.append({"type": "library", "bom-ref": f"{file}/{name}@{v}", "name": name, "version": v,
                               "description": "Debian's source package", "supplier": {"name": "Debian"},
                               "licenses": [{"expression": "LGPL-2.1-or-later"}],
                               "purl": f"pkg:deb/debian/{name}@{quote(v, safe='~')}?arch=source"})
    kind = "application" if preset not in ("source", "glibc-source") else "file"
    components.append({"type": kind, "bom-ref": file, "name": file, "version": version,
                       "hashes": [{"alg": "SHA-256", "content": digest}], "components": inside})

epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
bom = {
    "bomFormat": "CycloneDX", "specVersion": "1.5",
    "serialNumber": serial(version, hashes),
    "version": 1,
    "metadata": {"timestamp": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(epoch)), "component": pole},
    "components": components,
}
write(bom)
