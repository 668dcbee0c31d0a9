#!/usr/bin/env python3
"""Checks that no file of src/ includes one from a layer above its own.

The layers, lowest first (CONTRIBUTING.md tells why they stand so):
rules/, platform/, vcl/, then rx/ and textanimator/ side by side, startup/,
and the program's own units at the top of src/. A file includes from its own
folder or from a lower layer; the two component packs never include each
other. Both #include "..." lines of sources and headers and the headers a
.ui file names for its custom widgets are read; uic's ui_<Form>.h belongs
where <Form>.ui lies. A folder missing from the list fails too, so that a new
one gets its place.

usage: check_layers.py SRC_DIR
"""

import re
import sys
from pathlib import Path

RANKS = {"rules": 1, "platform": 2, "vcl": 3, "rx": 4, "textanimator": 4, "startup": 5, ".": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
UI_HEADER = re.compile(r"<header>([^<]+)</header>")


def folder_of(path, src):
    """The layer a file of src/ belongs to: its folder, "." for the top."""
    relative = path.relative_to(src)
    return relative.parts[0] if len(relative.parts) > 1 else "."


def resolve(name, including, src):
    """The file an include names: beside the including file, else from src/."""
    for base in (including.parent, src):
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    generated = re.fullmatch(r"(?:.*/)?ui_(\w+)\.h", name)
    if generated:
        for base in (including.parent, src):
            form = (base / f"{generated.group(1)}.ui").resolve()
            if form.is_file():
                return form
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    src = Path(sys.argv[1]).resolve()
    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".ui"))
    for path in files:
        folder = folder_of(path, src)
        if folder not in RANKS:
            problems.append(f"{path.relative_to(src)}: the folder {folder}/ has no layer in check_layers.py")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        names = UI_HEADER.findall(text) if path.suffix == ".ui" else INCLUDE.findall(text)
        for name in names:
            target = resolve(name, path, src)
            if target is None:
                problems.append(f"{path.relative_to(src)}: includes \"{name}\", which is not in src/")
                continue
            if not target.is_relative_to(src):
                problems.append(f"{path.relative_to(src)}: includes \"{name}\" from outside src/")
                continue
            used = folder_of(target, src)
            if used == folder:
                continue
            if used not in RANKS or RANKS[used] >= RANKS[folder]:
                problems.append(f"{path.relative_to(src)} ({folder}) includes \"{name}\" ({used}), "
                                f"which is not a lower layer")
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        return 1
    print(f"layers: {len(files)} files of src/ include only from their own layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
