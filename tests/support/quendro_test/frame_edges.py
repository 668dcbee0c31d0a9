"""Whether each edge of a frame shows in a screenshot, at any display scale.

A frame (a bevel, a panel, a field's border) is looked at across each of its
four sides: from outside in, the lines its edge is drawn with lie between the
colour outside it and the colour inside (its face, or a field's base). At a
scale such as 1.25 a line can fall between two device pixels: it is missing,
stops short, or shows as two grey lines. So at every place along a side the
same lines must show, and as the same colours in the same order as at 100 %
(a line spread over two pixels shows a colour of its own), each at least one
device pixel wide and at most as wide as the scale makes it.

    seen = frame_lines(picture, device_rect(ui_rect, scale, origin), scale)
    faults = edge_faults(seen, reference_at_100, scale, "Bevel4")
"""

import math

SIDES = ("top", "bottom", "left", "right")


def device_rect(rect, scale, origin=(0, 0)):
    """The whole device pixels a control of the form (left, top, width,
    height, in the layout's pixels) covers at the given scale, in a
    screenshot whose client area starts at origin."""
    left, top, width, height = rect
    x0, y0 = math.ceil(left * scale - 1e-6), math.ceil(top * scale - 1e-6)
    x1, y1 = math.floor((left + width) * scale + 1e-6), math.floor((top + height) * scale + 1e-6)
    return origin[0] + x0, origin[1] + y0, x1 - x0, y1 - y0


def _profile(picture, rect, side, at, reach):
    """The pixels across one side at the position at (a column for top and
    bottom, a row for left and right), from 2 pixels outside the rectangle
    to reach pixels inside it."""
    left, top, width, height = rect
    if side == "top":
        return [picture.pixel(at, y) for y in range(top - 2, top + reach)]
    if side == "bottom":
        return [picture.pixel(at, y) for y in range(top + height + 1, top + height - 1 - reach, -1)]
    if side == "left":
        return [picture.pixel(x, at) for x in range(left - 2, left + reach)]
    return [picture.pixel(x, at) for x in range(left + width + 1, left + width - 1 - reach, -1)]


def _lines(pixels, inside):
    """The lines across an edge, outside in, as (colour, width) runs: from
    the first pixel unlike the outside's (the first one) to the next pixel of
    the outside's colour or the inside's."""
    outside = pixels[0]
    start = next((i for i, p in enumerate(pixels) if p != outside), None)
    if start is None:
        return ()
    end = next((i for i in range(start, len(pixels)) if pixels[i] in (outside, inside)), len(pixels))
    runs = []
    for p in pixels[start:end]:
        if runs and runs[-1][0] == p:
            runs[-1][1] += 1
        else:
            runs.append([p, 1])
    return tuple((colour, width) for colour, width in runs)


def _covered(rect, side, at, reach, covered):
    """Whether the pixels across a side at at meet one of the rectangles."""
    left, top, width, height = rect
    if side == "top":
        strip = (at, top - 2, 1, reach + 2)
    elif side == "bottom":
        strip = (at, top + height - reach, 1, reach + 2)
    elif side == "left":
        strip = (left - 2, at, reach + 2, 1)
    else:
        strip = (left + width - reach, at, reach + 2, 1)
    x, y, w, h = strip
    return any(x < cx + cw and cx < x + w and y < cy + ch and cy < y + h for cx, cy, cw, ch in covered)


def frame_lines(picture, rect, scale, inside=None, covered=(), places=17):
    """For each side, the lines across it at places spread along it (its
    corners left out: there two sides meet), as {side: [lines, ...]}.
    inside: the colour within the frame where it is not the colour outside
    (a field's base); covered: (left, top, width, height) rectangles of
    whatever lies over the frame's edges, where it is not looked at."""
    left, top, width, height = rect
    reach = 2 * math.ceil(scale) + 2
    inset = 2 * math.ceil(scale) + 2
    seen = {}
    for side in SIDES:
        horizontal = side in ("top", "bottom")
        start, length = (left, width) if horizontal else (top, height)
        ats = {round(start + inset + i * (length - 1 - 2 * inset) / (places - 1)) for i in range(places)}
        seen[side] = [_lines(_profile(picture, rect, side, at, reach), inside)
                      for at in sorted(ats) if not _covered(rect, side, at, reach, covered)]
    return seen


def edge_faults(seen, reference, scale, name="frame"):
    """What is wrong with the edges seen (frame_lines) at scale, beside the
    reference, the same frame's lines at 100 % (frame_lines at scale 1): a
    side with no lines or with other lines at some places, lines of other
    colours than at 100 % or in another order (a line between two pixels
    shows as two of their blend), a line narrower than one device pixel or
    wider than the scale makes it. An empty list where all is well."""
    faults = []
    for side in SIDES:
        places = seen[side]
        expected = reference[side][0] if reference[side] else ()
        if not places:
            faults.append(f"{name}: the {side} edge was not looked at anywhere")
            continue
        lines = places[0]
        if not lines:
            faults.append(f"{name}: no {side} edge")
        elif any(other != lines for other in places):
            faults.append(f"{name}: the {side} edge is not the same all along: {places}")
        elif [c for c, _ in lines] != [c for c, _ in expected]:
            faults.append(f"{name}: the {side} edge shows {lines}, at 100 % {expected}")
        else:
            for (colour, width), (_, designed) in zip(lines, expected):
                if not 1 <= width <= math.ceil(designed * scale - 1e-6):
                    faults.append(f"{name}: a {side} line of {colour} is {width} px wide at scale "
                                  f"{scale:g}, {designed} px at 100 %")
    return faults
