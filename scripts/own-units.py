#!/usr/bin/env python3
"""Prints the translation units of a compile database that hold the program's own sources.

  own-units.py COMPILE_COMMANDS ROOT

A unit is one of ROOT's tracked src/, app/ or tools/ .cpp files, or a unity batch file of the
build that includes one. A tracked source the build does not compile (one for another platform,
or one newer than the compile database) is printed as itself: clang-tidy then borrows the flags
of its nearest neighbour, so no source goes unchecked. The web build's own pieces are left out:
they include the browser platform's headers, which a desktop compile cannot find.
"""
import json
import re
import subprocess
import sys

database, root = sys.argv[1], sys.argv[2].rstrip("/")
own = re.compile(re.escape(root) + r"/(src|app|tools)/.*\.cpp$")
tracked = subprocess.run(["git", "-C", root, "ls-files", "src/*.cpp", "app/*.cpp", "tools/*.cpp"],
                         check=True, capture_output=True, text=True).stdout.split()
wanted = {f"{root}/{path}" for path in tracked}

units, covered = [], set()
for entry in json.load(open(database)):
    unit = entry["file"]
    if own.match(unit):
        sources = [unit]
    elif "/Unity/unity_" in unit:
        with open(unit) as batch:
            sources = [m for m in re.findall(r'#include "([^"]+)"', batch.read()) if own.match(m)]
    else:
        continue
    if sources and unit not in units:
        units.append(unit)
        covered.update(sources)


def browser_only(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return "#include <emscripten" in source.read()


print("\n".join(units + [path for path in sorted(wanted - covered) if not browser_only(path)]))
