#!/usr/bin/env python3
"""The editor's folders include only downward: app -> gui -> controller -> the libraries.

Reads every source and header below <root>/{app,gui,controller}, finds the folder that owns each header
named in an `#include "vx/mapwright/X.h"` (the folder whose include/ tree holds it; the device editors'
folders below controller/ belong to controller) and lists every include that reaches a higher folder.
Exit status 0 when there is none, 1 when there are, 2 when the tree cannot be read.

Usage: check_include_direction.py <editor folder, e.g. mapwright>
"""

import os
import re
import sys

# Lowest first: a folder may include its own headers and those of the folders before it.
LAYERS = ("controller", "gui", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](vx/mapwright/[^">]+)[">]')


def layer_sources(root, layer):
    for folder, _dirs, files in os.walk(os.path.join(root, layer)):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def header_owners(root):
    """Maps "vx/mapwright/X.h" to the layer whose include/ tree holds it."""
    owners = {}
    clashes = []
    for layer in LAYERS:
        for path in layer_sources(root, layer):
            parts = os.path.relpath(path, os.path.join(root, layer)).split(os.sep)
            if "include" not in parts:
                continue
            key = "/".join(parts[parts.index("include") + 1:])
            if key in owners and owners[key] != layer:
                clashes.append("%s: in %s and %s" % (key, owners[key], layer))
            owners[key] = layer
    return owners, clashes


def upward_includes(root):
    owners, clashes = header_owners(root)
    found = ["header owned twice: " + clash for clash in clashes]
    for rank, layer in enumerate(LAYERS):
        for path in layer_sources(root, layer):
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    owner = owners.get(match.group(1))
                    if owner is not None and LAYERS.index(owner) > rank:
                        found.append("%s:%d: %s includes %s of %s" % (
                            os.path.relpath(path, root), number, layer, match.group(1), owner))
    return found


def main(argv):
    if len(argv) != 2 or not all(os.path.isdir(os.path.join(argv[1], layer)) for layer in LAYERS):
        sys.stderr.write("usage: %s <folder holding %s>\n" % (argv[0], ", ".join(LAYERS)))
        return 2
    found = upward_includes(argv[1])
    for line in found:
        print(line)
    if found:
        print("%d include(s) point upward (allowed: %s)" % (len(found), " -> ".join(reversed(LAYERS))))
        return 1
    print("every include points downward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
