"""Waiting on a condition, never for a fixed time: the one wait of the tests."""

import time


class Timeout(AssertionError):
    pass


def wait_until(what, condition, timeout=10.0, interval=0.05, ignoring=()):
    """Polls condition until it returns something true, and returns that;
    fails with Timeout after timeout seconds.

    ignoring: exception types that condition may raise while what it looks at
    is still settling (a window going as it is read); they count as not yet,
    and the last one is told in the failure. An AssertionError that
    condition raises always ends the wait at once.
    """
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = condition()
        except AssertionError:
            raise
        except ignoring as error:
            last = error
        if last and not isinstance(last, BaseException):
            return last
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:g} s waiting for {what} (last seen: {last!r})")
        time.sleep(interval)
