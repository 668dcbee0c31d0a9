"""Checks that fail today for a reason outside the tested code."""

import contextlib
import sys


@contextlib.contextmanager
def known_fault(reason):
    """Marks a check that fails today for a reason outside the tested code.

    The check still runs; while it fails, the failure is reported as expected.
    Once it passes, the marker itself fails, so it gets removed.
    """
    try:
        yield
    except AssertionError as failure:
        print(f"\nEXPECTED FAILURE (known fault: {reason}):\n  {failure}", file=sys.stderr)
        return
    raise AssertionError(f"this check passes now, so the known fault seems fixed; "
                         f"remove its known_fault marker: {reason}")
