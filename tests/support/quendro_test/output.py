"""What a run's output says: Qt's warnings about connections, the sanitizers'
reports, how the program ended."""

import os
import signal
from pathlib import Path

# The texts of Qt's connection warnings, one file for the build, the test
# programs and this harness.
CONNECTION_WARNINGS_FILE = Path(__file__).resolve().parent.parent / "connection-warnings.txt"


def _marks(path):
    lines = (line.strip() for line in path.read_text(encoding="utf-8").splitlines())
    return tuple(line for line in lines if line and not line.startswith("#"))


CONNECTION_WARNINGS = _marks(CONNECTION_WARNINGS_FILE)
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def _lines_with(output, marks):
    return [line for line in output.splitlines() if any(mark in line for mark in marks)]


def connection_warnings(output):
    """The lines in which Qt warns about a connection (the build's tests look
    for the same texts: connection-warnings.txt)."""
    return _lines_with(output, CONNECTION_WARNINGS)


def sanitizer_reports(output):
    """The lines in which AddressSanitizer, LeakSanitizer or UBSan report a fault."""
    return _lines_with(output, SANITIZER_REPORTS)


def without_leak_check():
    """Environment for a run that LeakSanitizer cannot judge: one under ptrace
    (LeakSanitizer does not work there), or one that Qt ends with exit() from
    deep inside the event loop, when nothing gets torn down. Memory errors
    and undefined behaviour are still reported."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return {"ASAN_OPTIONS": f"{options}:detect_leaks=0" if options else "detect_leaks=0"}


def exit_description(status):
    if status is None:
        return "still running"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"exit code {status}"
