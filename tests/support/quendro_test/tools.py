"""The helper programs the harness runs, and how long any one may take."""

import shutil

TOOL_TIMEOUT = 20  # seconds any one helper program may take
TOOLS = ("Xvfb", "xdotool", "xclip", "import")


def missing_tools(extra=(), tools=TOOLS):
    """The programs of tools and extra that are not installed."""
    return [tool for tool in (*tools, *extra) if shutil.which(tool) is None]


def require_tools(extra=(), tools=TOOLS, also_missing=(), setup="scripts/setup.sh"):
    """Fails, naming what to run, where a program of tools and extra is not
    installed (or also_missing, what a caller found missing, is not empty)."""
    missing = [*missing_tools(extra, tools), *also_missing]
    if missing:
        raise AssertionError(f"missing {', '.join(missing)}: run {setup}")
