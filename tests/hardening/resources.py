#!/usr/bin/env python3
"""What pole.exe says of itself, as Windows reads it out of its resources:
the version resource's numbers and strings, and the manifest.

    resources.py pole.exe               JSON: "file version" and "product
                                        version" (four numbers, as 1.0.0.0),
                                        "strings" and "manifest"
    resources.py --manifest pole.exe    the manifest alone, as it is

A resource that is not there is null, a string table that is not there
empty. Read with Debian's python3-pefile, not with the tools that wrote
them.
"""
import json
import sys

import pefile

RT_MANIFEST = 24


def numbers(ms, ls):
    return ".".join(str(n) for n in (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))


def main():
    manifest_only = sys.argv[1] == "--manifest"
    pe = pefile.PE(sys.argv[-1], fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    said = {"file version": None, "product version": None, "strings": {}, "manifest": None}
    for fixed in getattr(pe, "VS_FIXEDFILEINFO", []):
        said["file version"] = numbers(fixed.FileVersionMS, fixed.FileVersionLS)
        said["product version"] = numbers(fixed.ProductVersionMS, fixed.ProductVersionLS)
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    said["strings"][key.decode("utf-8")] = value.decode("utf-8")
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for kind in kinds:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                said["manifest"] = pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
    if manifest_only:
        if said["manifest"] is None:
            sys.exit(f"{sys.argv[-1]}: no manifest")
        sys.stdout.write(said["manifest"])
    else:
        print(json.dumps(said, indent=2))


main()
