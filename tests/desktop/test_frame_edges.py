#!/usr/bin/env python3
"""Every frame edge of both windows at 100, 125, 150, 175 and 200 %
(QT_SCALE_FACTOR, which scales as GNOME's and Xfce's text scaling does
through Xft.dpi), from screenshots in a real X server: the main window's
three bevels and its two fields' borders, the info box's panel and its two
bevels. Each side of each frame shows its lines along its whole length, in
the colours and order of 100 %, each one device pixel or more and none
spread over two pixels (quendro_test.frame_edges). The shots are kept as
frame-edges-<scale>-main.png and -info.png."""

import unittest

from quendro_test.frame_edges import device_rect, edge_faults, frame_lines
from quendro_test.output import sanitizer_reports
from quendro_test.picture import info_box_drawn
from quendro_test.program import Program, Quendro
from quendro_test.tools import require_tools
from quendro_test.ui_layout import ui_geometry
from quendro_test.waiting import wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()
SCALES = (1, 1.25, 1.5, 1.75, 2)
MAIN_FRAMES = ("Bevel3", "Bevel4", "Bevel5")
FIELDS = ("Edit1", "Edit2")
INFO_FRAMES = ("Panel1", "Bevel2", "Bevel1")
WHITE = (255, 255, 255)


class FrameEdges(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(("convert", "import", "xdotool"))
        # Room for both windows at 200 %.
        cls.server = XServer.start((1600, 1200))
        cls.main_layout = ui_geometry(PROGRAM.form)
        cls.info_layout = ui_geometry(PROGRAM.info_form)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def shots(self, scale):
        """The main window and the info box at scale, as pictures; the program
        is gone again afterwards."""
        app = Quendro(self.server, PROGRAM, env={"QT_SCALE_FACTOR": f"{scale:g}"})
        try:
            pictures = self.shoot(app, scale)
            self.assertEqual(sanitizer_reports(app.output()), [], app.output())
        finally:
            app.close()
        return pictures

    def shoot(self, app, scale):
        main = app.main
        main_picture = app.picture(app.screenshot(f"frame-edges-{scale:g}-main", main, still=True))
        left, top, width, height = self.main_layout["Button3"]  # INFO
        app.click_at(main.x + round((left + width / 2) * scale), main.y + round((top + height / 2) * scale))
        box = wait_until("the info box to show",
                         lambda: next((w for w in app.windows() if w.title == "Info"), None))

        def drawn():
            # The caption moves on: the shot is not still.
            picture = app.picture(app.screenshot(f"frame-edges-{scale:g}-info", box))
            return picture if info_box_drawn(picture, self.info_layout, scale) else None

        return main_picture, wait_until("the info box to be drawn", drawn)

    def lines(self, pictures, scale):
        """Each frame's lines, {name: {side: [lines at each place]}}."""
        main, info = pictures
        seen = {}
        for name in MAIN_FRAMES + FIELDS:
            seen[name] = frame_lines(main, device_rect(self.main_layout[name], scale), scale,
                                     inside=WHITE if name in FIELDS else None)
        # The animated caption lies over the middle of its bevel's top and
        # bottom edges, and moves: those parts are not looked at.
        caption = device_rect(self.info_layout["TextAnimator1"], scale)
        for name in INFO_FRAMES:
            seen[name] = frame_lines(info, device_rect(self.info_layout[name], scale), scale,
                                     covered=(caption,) if name == "Bevel1" else ())
        return seen

    def test_every_edge_at_every_scale(self):
        reference = self.lines(self.shots(1), 1)
        for name, sides in reference.items():
            for side, places in sides.items():
                with self.subTest(scale=1, frame=name, side=side):
                    self.assertTrue(places and places[0], f"{name} has no {side} edge at 100 %")
        for scale in SCALES:
            seen = reference if scale == 1 else self.lines(self.shots(scale), scale)
            for name in reference:
                with self.subTest(scale=scale, frame=name):
                    self.assertEqual(edge_faults(seen[name], reference[name], scale, name), [])


if __name__ == "__main__":
    unittest.main()
