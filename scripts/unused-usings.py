#!/usr/bin/env python3
"""Prints the using-declarations of the given C++ sources that name nothing used in the file.

  unused-usings.py FILE...

clang-tidy's misc-unused-using-decls looks at a unit's main file only, which in the unity build
is the batch file; this covers the sources themselves. A name counts as used when it occurs as a
word anywhere else in the file.
"""
import re
import sys

declaration = re.compile(r"^\s*using\s+(?!namespace\b)(?:typename\s+)?[\w:]*::(\w+)\s*;")
found = False
for path in sys.argv[1:]:
    lines = open(path, encoding="utf-8").read().split("\n")
    for number, line in enumerate(lines, 1):
        match = declaration.match(line)
        if not match:
            continue
        word = re.compile(r"\b%s\b" % re.escape(match.group(1)))
        if not any(word.search(other) for n, other in enumerate(lines, 1) if n != number):
            print("%s:%d:1: warning: using decl '%s' is unused [misc-unused-using-decls]"
                  % (path, number, match.group(1)))
            found = True
sys.exit(1 if found else 0)
