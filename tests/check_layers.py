#!/usr/bin/env python3
"""Checks the one way around the layers that the build does not see.

Each layer of src/ is a library whose include folder holds only that layer,
so an include from a layer the library does not link fails to compile
(src/CMakeLists.txt; the layers are in CONTRIBUTING.md). The compiler still
looks beside the including file first, so a path that climbs out of its
folder ("../Unit1.h", "../vcl/Label.h") would reach any file of src/: no
include of src/ may name "..", nor an absolute path.

usage: check_layers.py SRC_DIR
"""

import re
import sys
from pathlib import Path, PurePosixPath

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.MULTILINE)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    src = Path(sys.argv[1]).resolve()
    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        for name in INCLUDE.findall(text):
            include = PurePosixPath(name.replace("\\", "/"))
            if include.is_absolute() or ".." in include.parts:
                problems.append(f'{path.relative_to(src)}: includes "{name}", a path out of '
                                f"its folder; write it from src/ (\"vcl/Label.h\")")
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        return 1
    print(f"layers: no include of the {len(files)} files of src/ climbs out of its folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
