#!/usr/bin/env python3
"""The info box of quendro.exe under Wine: "INFO" shows one box, "OK" and its
close box hide it, Escape and Enter in the memo do nothing, the caption moves."""

import unittest

from quendro_test.picture import info_box_drawn
from quendro_test.program import Program
from quendro_test.ui_layout import client_size, ui_geometry
from quendro_test.waiting import wait_until
from quendro_test.wine_program import WindowsQuendro, frame_of, session

PROGRAM = Program.from_environment()

TITLE = "Info"
MEMO_START = "        <<<<<<<<<<<<< QUENDRO >>>>>>>>>>>>>>\n"


class WindowsInfoBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()
        cls.layout = ui_geometry(PROGRAM.info_form)
        cls.client = client_size(PROGRAM.info_form)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def start(self):
        app = WindowsQuendro(self.wine, PROGRAM)
        self.addCleanup(app.close)
        return app

    def boxes(self, app):
        return [w for w in app.windows() if w.title == TITLE]

    def press_info(self, app):
        app.click("Button3")
        return wait_until("the info box to show", lambda: (self.boxes(app) or [None])[0])

    def wait_hidden(self, app):
        wait_until("the info box to hide", lambda: not self.boxes(app))

    def point_in_box(self, box, name):
        left, top, width, height = self.layout[name]
        border, caption = frame_of(box, self.client)
        return box.x + border + left + width // 2, box.y + caption + top + height // 2

    def activate(self, app, box):
        app.click_at(box.x + box.width // 3, box.y + 8)

    def test_shown_once_and_hidden_by_ok_and_close_box(self):
        app = self.start()
        self.assertEqual(self.boxes(app), [], "the box shows at start")
        box = self.press_info(app)
        app.screenshot("windows-info-box", still=False)
        app.screenshot("windows-info-box-window", box, still=False)
        self.press_info(app)
        self.assertEqual(len(self.boxes(app)), 1, "INFO twice gave two boxes")

        app.click_at(*self.point_in_box(box, "OKButton"))
        self.wait_hidden(app)

        # Back where it was, and its close box hides it too.
        again = self.press_info(app)
        self.assertEqual((again.x, again.y), (box.x, box.y))
        app.click_at(*app.close_box(again))
        self.wait_hidden(app)
        self.assertIsNone(app.proc.poll(), "closing the box ended the program")

    def test_a_click_brings_either_window_in_front(self):
        app = self.start()
        box = self.press_info(app)

        def in_front(window):
            return [w.id for w in app.windows()][-1:] == [window.id]

        wait_until("the info box in front", lambda: in_front(box))
        app.screenshot("windows-info-box-in-front", still=False)
        # The main window is wider than the box: its left end shows beside it.
        main = app.main
        self.assertLess(main.x, box.x)
        app.click_at((main.x + box.x) // 2, main.y + main.height // 2)
        wait_until("the main window in front", lambda: in_front(main))
        app.screenshot("windows-main-in-front", still=False)
        self.activate(app, box)
        wait_until("the info box in front again", lambda: in_front(box))

    def test_escape_and_enter_in_the_memo_do_nothing(self):
        app = self.start()
        box = self.press_info(app)
        self.activate(app, box)
        # The memo has the focus: it takes select all and copy.
        self.assertTrue(app.copy_all().startswith(MEMO_START))
        app.key("Return")
        app.key("Escape")
        self.assertTrue(app.copy_all().startswith(MEMO_START))
        self.assertEqual(len(self.boxes(app)), 1, "Enter or Escape hid the box")
        # On "OK", Enter presses it.
        app.key("Tab", "Return")
        self.wait_hidden(app)

    def test_caption_moves(self):
        app = self.start()
        box = self.press_info(app)
        left, top, width, height = self.layout["TextAnimator1"]
        border, caption = frame_of(box, self.client)
        panel = self.layout["Panel1"]
        height = min(top + height, panel[1] + panel[3]) - top
        area = (border + left, caption + top, width, height)

        def drawn():
            # The banner in its colours, and the button's caption, drawn last:
            # a box mapped but not yet painted is black there too.
            picture = app.picture(app.screenshot("windows-info-caption-1", box, still=False))
            return picture if info_box_drawn(picture, self.layout, app.scale, (border, caption)) else None

        first = wait_until("the box to be drawn", drawn).pixels(area)

        def moved():
            return app.picture(app.screenshot("windows-info-caption-2", box, still=False)).pixels(area) != first

        wait_until("the caption to move", moved, timeout=5)


if __name__ == "__main__":
    unittest.main()
