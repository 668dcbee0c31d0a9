"""A screenshot's pixels, read from binary PPM."""

import re
import subprocess

from quendro_test.frame_edges import device_rect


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


def colourful(pixels, spread=24, share=0.5):
    """Whether most of pixels are coloured rather than grey (their channels
    more than spread apart). The info box's banner is; the windows and the
    bare screen behind it are not, and a box mapped but not yet painted shows
    what lay there before."""
    return sum(max(p) - min(p) > spread for p in pixels) > share * len(pixels)


def info_box_drawn(picture, layout, scale=1, origin=(0, 0)):
    """Whether picture shows the info box painted (its form's layout, at
    scale, its client area at origin): the banner in its colours, and OK's
    caption, drawn last, in dark letters. Dark pixels or many shades alone
    are no sign: a box mapped but not yet painted shows the black screen or
    the grey window behind it."""
    banner = device_rect(layout["ProgramIcon"], scale, origin)
    ok = device_rect(layout["OKButton"], scale, origin)
    return colourful(picture.pixels(banner)) and any(sum(p) < 3 * 64 for p in picture.pixels(ok))


def edge_energy(command):
    """How sharp a picture is: the mean squared brightness step between
    neighbouring pixels of the picture that command makes (ImageMagick's
    convert with its input and operations, less the output). A picture drawn
    afresh at a larger scale keeps its edges one pixel wide; one blown up
    smoothly spreads them, and its energy falls."""
    size = subprocess.run([*command, "-format", "%w %h", "info:"], capture_output=True, text=True,
                          check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    p = subprocess.run([*command, "-colorspace", "gray", "-depth", "8", "gray:-"], capture_output=True,
                       check=True).stdout
    total = 0
    for y in range(height - 1):
        row = y * width
        for x in range(width - 1):
            here = p[row + x]
            total += (p[row + x + 1] - here) ** 2 + (p[row + width + x] - here) ** 2
    return total / ((width - 1) * (height - 1))
