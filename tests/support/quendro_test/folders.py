"""Folders of their own for whatever a test starts."""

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
