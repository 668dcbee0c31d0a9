"""A screenshot's pixels, read from binary PPM."""

import re


class Picture:
    """An RGB picture read from binary PPM, as ImageMagick writes it."""

    def __init__(self, ppm):
        # Magic, width, height and largest value, each ended by one blank
        # (convert writes no comments).
        header = re.match(rb"P6\s(\d+)\s(\d+)\s255\s", ppm)
        if not header:
            raise ValueError(f"not an 8-bit binary PPM: {ppm[:20]!r}")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.data = ppm[header.end():]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def pixels(self, rect):
        """The pixels of (left, top, width, height), row by row."""
        left, top, width, height = rect
        return [self.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]
