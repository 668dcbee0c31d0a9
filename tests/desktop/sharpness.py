"""How sharp a 200% picture is beside the same picture at 100%.

Prints the ratio of their edge energies (quendro_test.picture.edge_energy).
Drawn afresh at twice the resolution, an edge stays one pixel wide and the
ratio is about 1/2 (edges twice as long over four times the pixels); a 100%
picture blown up smoothly spreads each edge over two pixels at half the step,
and the ratio falls to about 1/4.

usage: sharpness.py PICTURE_100 PICTURE_200 [CONVERT]
"""

import sys

from quendro_test.picture import edge_energy


def main():
    convert = sys.argv[3] if len(sys.argv) > 3 else "convert"
    small, large = edge_energy([convert, sys.argv[1]]), edge_energy([convert, sys.argv[2]])
    print(f"{large / small:.3f}" if small else "0")


if __name__ == "__main__":
    main()
