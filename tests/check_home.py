#!/usr/bin/env python3
"""The home every test is given stands for the user's (tests/AddTest.cmake):
no test may leave anything in it. Before the tests it is emptied; after them
whatever is in it is listed, and the check fails.

usage: check_home.py empty HOME
       check_home.py unchanged HOME
"""

import os
import shutil
import sys
from pathlib import Path


def entries(home):
    """Everything under home, as paths relative to it, links not followed."""
    found = []
    for folder, folders, files in os.walk(home):
        for name in folders + files:
            path = Path(folder, name)
            kind = "link" if path.is_symlink() else "folder" if path.is_dir() else "file"
            size = "" if kind != "file" else f", {path.stat().st_size} bytes"
            found.append(f"{path.relative_to(home)} ({kind}{size})")
    return sorted(found)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("empty", "unchanged"):
        sys.exit(__doc__)
    step, home = sys.argv[1], Path(sys.argv[2])
    if step == "empty":
        shutil.rmtree(home, ignore_errors=True)
        home.mkdir(parents=True)
        print(f"{home}: empty")
        return
    left = entries(home) if home.is_dir() else []
    if not home.is_dir():
        sys.exit(f"FAIL: {home} is gone")
    if left:
        print(f"FAIL: the tests left {len(left)} entries in the home they were given ({home}):")
        print("\n".join(f"  {entry}" for entry in left))
        sys.exit(1)
    print(f"{home}: still empty")


if __name__ == "__main__":
    main()
