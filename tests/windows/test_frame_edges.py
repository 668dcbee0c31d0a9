#!/usr/bin/env python3
"""quendro.exe's frame edges at every display scale, from screenshots: the
main window's three bevels and its two fields' borders, the info box's panel
and its two bevels (quendro_test.frame_edges). In the run's session (100 %)
each side of each frame must show lines, and what they are is kept as the
reference (frame-edges-100.json beside the screenshots, the fixture
windows_frame_edges); in each scaled session (125, 150, 175, 200 %) every
side must show the same lines along its whole length, in the colours and
order of 100 %, each one device pixel or more and none spread over two."""

import json
import unittest

from quendro_test.frame_edges import SIDES, device_rect, edge_faults, frame_lines
from quendro_test.picture import info_box_drawn
from quendro_test.program import Program
from quendro_test.ui_layout import client_size, ui_geometry
from quendro_test.waiting import wait_until
from quendro_test.wine_program import WindowsQuendro, frame_of, session

PROGRAM = Program.from_environment()
REFERENCE = PROGRAM.shots / "frame-edges-100.json"
MAIN_FRAMES = ("Bevel3", "Bevel4", "Bevel5")
FIELDS = ("Edit1", "Edit2")
INFO_FRAMES = ("Panel1", "Bevel2", "Bevel1")
WHITE = (255, 255, 255)


def to_json(seen):
    return {name: {side: [[[list(colour), width] for colour, width in lines] for lines in places]
                   for side, places in sides.items()} for name, sides in seen.items()}


def from_json(data):
    return {name: {side: [tuple((tuple(colour), width) for colour, width in lines) for lines in places]
                   for side, places in sides.items()} for name, sides in data.items()}


class FrameEdges(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()
        cls.scale = cls.wine.scale
        cls.main_layout = ui_geometry(PROGRAM.form)
        cls.info_layout = ui_geometry(PROGRAM.info_form)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def lines(self):
        """Each frame's lines, {name: {side: [lines at each place]}}."""
        app = WindowsQuendro(self.wine, PROGRAM)
        self.addCleanup(app.close)
        scale, tag = self.scale, f"windows-frame-edges-{self.scale:g}"
        main = app.main
        origin = frame_of(main, app.client)
        picture = app.picture(app.screenshot(f"{tag}-main", main, still=True))
        seen = {name: frame_lines(picture, device_rect(self.main_layout[name], scale, origin), scale,
                                  inside=WHITE if name in FIELDS else None)
                for name in MAIN_FRAMES + FIELDS}

        app.click("Button3")  # INFO
        box = wait_until("the info box to show",
                         lambda: next((w for w in app.windows() if w.title == "Info"), None), timeout=30)
        # Qt rounds a half pixel up.
        client = tuple(int(v * scale + 0.5) for v in client_size(PROGRAM.info_form))
        origin = frame_of(box, client)

        def drawn():
            # The banner in its colours, and OK's caption, drawn last (Wine
            # maps the box before it paints it); the caption moves on, so
            # the shot does not wait for the screen to stand still.
            picture = app.picture(app.screenshot(f"{tag}-info", box, still=False))
            return picture if info_box_drawn(picture, self.info_layout, scale, origin) else None

        picture = wait_until("the info box to be drawn", drawn, timeout=30)
        # The animated caption lies over the middle of its bevel's top and
        # bottom edges, and moves: those parts are not looked at.
        caption = device_rect(self.info_layout["TextAnimator1"], scale, origin)
        for name in INFO_FRAMES:
            seen[name] = frame_lines(picture, device_rect(self.info_layout[name], scale, origin), scale,
                                     covered=(caption,) if name == "Bevel1" else ())
        return seen

    def test_every_edge_shows(self):
        seen = self.lines()
        if self.scale == 1:
            for name, sides in seen.items():
                for side in SIDES:
                    with self.subTest(frame=name, side=side):
                        places = sides[side]
                        self.assertTrue(places and places[0], f"{name} has no {side} edge")
                        self.assertTrue(all(p == places[0] for p in places), f"{name}, {side}: {places}")
            REFERENCE.parent.mkdir(parents=True, exist_ok=True)
            REFERENCE.write_text(json.dumps(to_json(seen)))
            return
        self.assertTrue(REFERENCE.exists(), f"no lines at 100 % to compare with: {REFERENCE}")
        reference = from_json(json.loads(REFERENCE.read_text()))
        for name in reference:
            with self.subTest(frame=name):
                self.assertEqual(edge_faults(seen[name], reference[name], self.scale, name), [])


if __name__ == "__main__":
    unittest.main()
