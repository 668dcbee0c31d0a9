"""How sharp a 200% picture is beside the same picture at 100%.

Prints the ratio of their mean squared brightness gradients. Drawn afresh at
twice the resolution, an edge stays one pixel wide and the ratio is about 1/2
(edges twice as long over four times the pixels); a 100% picture blown up
smoothly spreads each edge over two pixels at half the step, and the ratio
falls to about 1/4.

usage: sharpness.py PICTURE_100 PICTURE_200 [CONVERT]
"""

import subprocess
import sys


def gray(path, convert):
    size = subprocess.run([convert, path, "-format", "%w %h", "info:"],
                          capture_output=True, text=True, check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    pixels = subprocess.run([convert, path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                            capture_output=True, check=True).stdout
    return width, height, pixels


def energy(path, convert):
    width, height, p = gray(path, convert)
    total = 0
    for y in range(height - 1):
        row = y * width
        for x in range(width - 1):
            here = p[row + x]
            total += (p[row + x + 1] - here) ** 2 + (p[row + width + x] - here) ** 2
    return total / ((width - 1) * (height - 1))


def main():
    convert = sys.argv[3] if len(sys.argv) > 3 else "convert"
    small, large = energy(sys.argv[1], convert), energy(sys.argv[2], convert)
    print(f"{large / small:.3f}" if small else "0")


if __name__ == "__main__":
    main()
