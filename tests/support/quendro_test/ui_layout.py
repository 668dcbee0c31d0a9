"""Where the controls of a form lie, read from its Designer .ui file, so that
whatever clicks on a window finds its buttons where the layout puts them.

From Python:
    ui_geometry("src/Unit1.ui")["Button3"]   # (left, top, width, height)
From a shell script:
    python3 -m quendro_test.ui_layout FORM.ui NAME   # prints "left top width height"

Positions are in the window's client area, also for controls that lie on a
panel; the form itself (its object name, "Form1") gives 0, 0 and the client
area's size.
"""

import sys
import xml.etree.ElementTree as ElementTree


def client_size(ui_file):
    """The client area's width and height, as the form declares them."""
    rect = ElementTree.parse(ui_file).getroot().find("./widget/property[@name='geometry']/rect")
    return int(rect.find("width").text), int(rect.find("height").text)


def ui_geometry(ui_file):
    """Each named widget's (left, top, width, height) in the window's client area."""
    rects = {}

    def walk(parent, left, top):
        for widget in parent.findall("widget"):
            rect = widget.find("./property[@name='geometry']/rect")
            x, y, width, height = (tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))
                                   if rect is not None else (0, 0, 0, 0))
            rects[widget.get("name")] = (left + x, top + y, width, height)
            walk(widget, left + x, top + y)

    form = ElementTree.parse(ui_file).getroot().find("widget")
    rects[form.get("name")] = (0, 0, *client_size(ui_file))
    walk(form, 0, 0)
    return rects


def center(ui_file, name):
    """The middle of a control, where a click lands on it."""
    left, top, width, height = ui_geometry(ui_file)[name]
    return left + width // 2, top + height // 2


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: python3 -m quendro_test.ui_layout FORM.ui NAME")
    geometry = ui_geometry(sys.argv[1])
    if sys.argv[2] not in geometry:
        sys.exit(f"{sys.argv[1]} has no widget named {sys.argv[2]}")
    print(*geometry[sys.argv[2]])


if __name__ == "__main__":
    main()
