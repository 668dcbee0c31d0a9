"""Folders of their own for whatever a test starts."""

import tempfile
from pathlib import Path


def private_user_folders(base):
    """A home and XDG folders of their own, under base, as environment
    variables: whatever a program keeps for its user goes there."""
    base = Path(base)
    folders = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
               "XDG_DATA_HOME": "data", "XDG_STATE_HOME": "state", "XDG_RUNTIME_DIR": "runtime"}
    env = {}
    for variable, name in folders.items():
        folder = base / name
        folder.mkdir(mode=0o700, exist_ok=True)
        env[variable] = str(folder)
    return env


def files_to_choose(prefix, names=("lettera.txt",)):
    """A fresh temporary folder holding a small file under each of names, for
    a test to choose in the Open dialog; the test removes it when done."""
    folder = Path(tempfile.mkdtemp(prefix=prefix))
    for name in names:
        (folder / name).write_text("ciao\n")
    return folder
