"""When a screen stands still, apart from what changes on a timer of its own.

A text cursor blinks, the info box's caption and memo move on timers: two
screenshots in a row need never be alike, however long one waits. Shots
that come at about the blink's own cadence catch the cursor in opposite
phases every time, on one machine and not on another.

What stands still is the rest. Stillness keeps, byte by byte, the places
that have changed more than once (what blinks, what moves on by itself),
and counts the screen still once nothing changed between two shots, or two
changes in a row touched only such places. A window that fills itself, a
list that grows row by row, changes each place once: it is not still until
it has done.
"""


class Stillness:
    """Fed one frame after another (the raw bytes of same-sized shots), says
    whether the screen stands still as of the latest."""

    RESTLESS_CHANGES = 2  # changes in a row that touched only restless places

    def __init__(self):
        self._start(b"")

    def _start(self, frame):
        self._size = len(frame)
        self._ones = int.from_bytes(b"\x01" * len(frame), "little")  # 0x01 in every byte
        self._last = int.from_bytes(frame, "little")
        self._changed = 0  # a 1 bit at each byte that has changed at all
        self._restless = 0  # ... and at each that has changed again since
        self._quiet = 0  # changes in a row that touched only restless places

    def add(self, frame):
        """Takes the next frame; True when the screen stands still."""
        if not frame or len(frame) != self._size:
            # The first frame, or the window has changed its size: start over.
            self._start(frame)
            return False
        value = int.from_bytes(frame, "little")
        changed = self._changed_bytes(value ^ self._last)
        self._last = value
        self._restless |= changed & self._changed
        self._changed |= changed
        if changed == 0:
            return True
        self._quiet = self._quiet + 1 if changed & ~self._restless == 0 else 0
        return self._quiet >= self.RESTLESS_CHANGES

    def _changed_bytes(self, difference):
        """The lowest bit of each byte of difference set where any of its bits
        is: bits from higher up the same byte fold down onto it."""
        difference |= difference >> 4
        difference |= difference >> 2
        difference |= difference >> 1
        return difference & self._ones
