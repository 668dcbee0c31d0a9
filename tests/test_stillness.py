#!/usr/bin/env python3
"""When a series of screenshots counts as a screen standing still
(quendro_test.stillness), as a table of small frames: three bytes a pixel,
a cursor that blinks in the first pixel, rows that fill the next ones, a
caption that cycles through colours in the last."""

import unittest

from quendro_test.stillness import Stillness

PIXELS = 8
CURSOR, ROWS, CAPTION = 0, range(1, 6), 7


def frame(cursor=False, rows=0, caption=0):
    pixels = [b"\xff\xff\xff"] * PIXELS
    if cursor:
        pixels[CURSOR] = b"\x00\x00\x00"
    for row in list(ROWS)[:rows]:
        pixels[row] = b"\x20\x20\x20"
    pixels[CAPTION] = bytes((caption * 40 % 256, 0, 200))
    return b"".join(pixels)


def blinking(count, rows=lambda shot: 0, caption=lambda shot: 0, phases=lambda shot: shot % 2 == 0):
    """count shots; rows, caption and the cursor's phase as each shot catches them."""
    return [frame(phases(shot), rows(shot), caption(shot)) for shot in range(count)]


def sorted_rows():
    """Three rows drawn again in another order: the first row's place changes."""
    shot = bytearray(frame(rows=3))
    shot[3:6] = b"\x40\x40\x40"
    return bytes(shot)


def still_at(frames):
    """The index of the first frame at which the screen counts as still, or None."""
    stillness = Stillness()
    return next((index for index, shot in enumerate(frames) if stillness.add(shot)), None)


class StillnessTest(unittest.TestCase):
    def test_table(self):
        rows = [
            # (what, frames, the first frame counted still, or None)
            ("two shots alike", [frame(), frame()], 1),
            ("a single shot is never still", [frame()], None),
            ("a cursor caught in the same phase every shot", blinking(6, phases=lambda shot: True), 1),
            # Shots at the blink's own cadence: never two alike, still all the same.
            ("a cursor caught in opposite phases every shot", blinking(12), 3),
            ("a caption that cycles through its colours beside the cursor",
             blinking(20, caption=lambda shot: shot % 5), 3),
            ("rows that fill one a shot beside a blinking cursor",
             blinking(12, rows=lambda shot: min(shot, 5)), 7),
            ("rows that are still filling", blinking(5, rows=lambda shot: shot), None),
            # Places drawn and then drawn once more (rows drawn, then sorted)
            # have changed twice, but not yet again and again.
            ("rows drawn, then drawn again sorted", [frame(), frame(rows=3), sorted_rows()], None),
            ("rows drawn, sorted and left as they are",
             [frame(), frame(rows=3), sorted_rows(), sorted_rows()], 3),
            ("a screen that changes its size starts over",
             [frame(), frame()[:-3], frame()[:-3]], 2),
        ]
        for what, frames, expected in rows:
            with self.subTest(what):
                self.assertEqual(still_at(frames), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
