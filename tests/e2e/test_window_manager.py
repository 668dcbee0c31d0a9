#!/usr/bin/env python3
"""Quendro under GNOME's window manager (mutter, managing Xvfb as an X11
window manager): both windows centred on the screen frame and title bar
included, and the info box beside the main window rather than above it:
whichever window the user clicked last is in front."""

import sys
import unittest

from quendro_test.desktop import WM_TOOLS, WindowManager
from quendro_test.picture import info_box_drawn
from quendro_test.program import Program, start_for
from quendro_test.tools import require_tools
from quendro_test.ui_layout import ui_geometry
from quendro_test.waiting import wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()

TITLE = "Info"
INFO_LAYOUT = ui_geometry(PROGRAM.info_form)
# How long the window manager may take to frame, place and stack a window:
# its own time, which on a machine with a load of 8 to 12 ran past the
# default 10 s.
WM_TIMEOUT = 60


class UnderMutter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(WM_TOOLS)
        cls.server = XServer.start()
        try:
            cls.wm = WindowManager(cls.server)
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.wm.stop()
        cls.server.stop()

    def start(self):
        return start_for(self, self.server, PROGRAM)

    @staticmethod
    def box(app):
        return next((w for w in app.windows() if w.title == TITLE), None)

    def press_info(self, app):
        """ "INFO", and the box once it shows, drawn: by then the program has
        asked for it to be the active window, so a later click elsewhere
        does not cross that request."""
        app.click("Button3")
        box = wait_until("the info box to show", lambda: self.box(app), timeout=WM_TIMEOUT)

        def drawn():
            return info_box_drawn(app.picture(app.screenshot("wm-info-box", box)), INFO_LAYOUT)

        wait_until("the info box to be drawn", drawn, timeout=WM_TIMEOUT)
        return box

    def centered(self, window):
        """The window's frame once it is framed and centred on the screen (but
        for a pixel of rounding each way), else None."""
        frame = self.wm.frame(window)
        if not frame:
            return None
        width, height = self.server.x.screen_size()
        left, top, frame_width, frame_height = frame
        if abs((width - frame_width) - 2 * left) > 1 or abs((height - frame_height) - 2 * top) > 1:
            return None
        return frame

    def wait_centered(self, what, find):
        """Waits for a window to sit framed in the middle of the screen; the
        frame is known only once the window manager has framed it, and the
        window may move once more then."""
        try:
            return wait_until(f"{what} to be centred with its frame",
                              lambda: (window := find()) and self.centered(window) and window, WM_TIMEOUT)
        except AssertionError:
            window = find()
            raise AssertionError(f"{what}: window {window}, frame {window and self.wm.frame(window)}, "
                                 f"screen {self.server.x.screen_size()}") from None

    def test_both_windows_centered_frame_and_all(self):
        app = self.start()
        main = self.wait_centered("the main window", app.refresh_main)
        # The frame is more than the client area: a title bar at least.
        self.assertGreater(self.wm.frame(main)[3], main.height, "no frame")
        app.main = main

        self.press_info(app)
        box = self.wait_centered("the info box", lambda: self.box(app))
        self.assertGreater(self.wm.frame(box)[3], box.height, "no frame")

        def drawn():
            # Both on the screen in full: the box drawn, the uncovered start
            # of the main window's path field white.
            shot = app.screenshot("wm-both-windows-centred")
            picture = app.picture(shot)
            field_left, field_top, _, field_height = app.geometry["Edit1"]
            field = (main.x + field_left + 2, main.y + field_top + 2, 20, field_height - 4)
            return shot if (info_box_drawn(picture, INFO_LAYOUT, origin=(box.x, box.y)) and
                            (255, 255, 255) in picture.pixels(field)) else None

        print(f"\nscreenshot: {wait_until('both windows to be drawn', drawn, WM_TIMEOUT)}", file=sys.stderr)

    def test_click_on_the_main_window_brings_it_in_front(self):
        app = self.start()
        app.main = self.wait_centered("the main window", app.refresh_main)
        self.press_info(app)
        box = self.wait_centered("the info box", lambda: self.box(app))
        wait_until("the info box in front", lambda: self.wm.stacking()[-1:] == [box.id], WM_TIMEOUT)

        # A part of the main window that the box, centred over it, leaves
        # uncovered: its left end, halfway down.
        main = app.refresh_main()
        box_left = self.wm.frame(box)[0]
        x, y = main.x + 5, main.y + main.height // 2
        self.assertLess(x, box_left, "the box covers the whole main window")
        app.xdotool("mousemove", str(x), str(y), "click", "1")

        def main_in_front():
            stacking = self.wm.stacking()
            return main.id in stacking and box.id in stacking and \
                stacking.index(main.id) > stacking.index(box.id)

        wait_until("the main window to come in front of the box", main_in_front, WM_TIMEOUT)
        shot = app.screenshot("wm-main-window-in-front")
        print(f"\nscreenshot: {shot}", file=sys.stderr)

        # "INFO" brings the box to the front again.
        self.press_info(app)
        wait_until("the info box in front again", lambda: self.wm.stacking()[-1:] == [box.id], WM_TIMEOUT)


if __name__ == "__main__":
    unittest.main(verbosity=2)
