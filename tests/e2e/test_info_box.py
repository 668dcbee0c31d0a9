#!/usr/bin/env python3
"""The info box end to end: "INFO" shows it, "OK" and its close box hide it,
it comes back where it was left, its keys, and the main window beside it.
(test_window_manager.py has it under a window manager.)

There is no window manager, so the harness does the little a window manager
would do for the user (see x11.py): it sends WM_DELETE_WINDOW for a click on
a close box, moves a window with XMoveWindow for a drag by its title bar, and
raises the main window before the user clicks on it.

Qt makes a new X window each time the box shows (the old one goes when it
hides), so the box is looked up again after every showing.
"""

import shutil
import sys
import unittest

from quendro_test.output import exit_description, sanitizer_reports
from quendro_test.folders import files_to_choose
from quendro_test.picture import info_box_drawn
from quendro_test.program import Program, start_for
from quendro_test.tools import require_tools
from quendro_test.ui_layout import ui_geometry
from quendro_test.waiting import wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()

TITLE = "Info"
SIZE = (378, 370)
MEMO_START = "        <<<<<<<<<<<<< QUENDRO >>>>>>>>>>>>>>\n"

# _MOTIF_WM_HINTS: which fields count, then the functions and the decorations
# the window asks a window manager for.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 8, 16
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64
# WM_NORMAL_HINTS: flags, then x, y, width, height, min width and height, max width and height, ...
P_MIN_SIZE, P_MAX_SIZE = 16, 32


class InfoBox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(("convert",))
        cls.server = XServer.start()
        cls.layout = ui_geometry(PROGRAM.info_form)
        cls.files = files_to_choose("quendro-e2e-info-")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.files, ignore_errors=True)

    # -- helpers ---------------------------------------------------------------

    def start(self):
        return start_for(self, self.server, PROGRAM)

    @staticmethod
    def boxes(app, mapped_only=True):
        return [w for w in app.server.x.top_levels(viewable_only=mapped_only)
                if w.wm_class[:1] == ("quendro",) and w.title == TITLE]

    def box(self, app):
        """The info box if it shows, else None."""
        boxes = self.boxes(app)
        self.assertLessEqual(len(boxes), 1, boxes)
        return boxes[0] if boxes else None

    def use_main(self, app, name):
        """Clicks a control of the main window, which comes to the front
        first, as a window manager brings a clicked window to the front: the
        box may cover it."""
        app.server.x.raise_window(app.main.id)
        app.click(name)

    def press_info(self, app):
        """ "INFO", and the box once it shows in front of every other window."""
        self.use_main(app, "Button3")

        def in_front():
            windows = app.windows()
            return windows[-1] if windows and windows[-1].title == TITLE else None

        return wait_until("the info box to show in front", in_front)

    def wait_hidden(self, app):
        wait_until("the info box to hide", lambda: self.box(app) is None)

    def click_in_box(self, app, box, name):
        left, top, width, height = self.layout[name]
        app.click_at(box.x + left + width // 2, box.y + top + height // 2)

    def assert_memo_has_focus(self, app):
        """Select all and copy reach the memo, so it has the focus; they also
        come after every key sent before them, so whatever those keys were
        going to do is done by the time the text arrives."""
        self.assertTrue(app.copy_all().startswith(MEMO_START))

    def assert_still_runs(self, app):
        self.assertIsNone(app.proc.poll(), f"quendro ended: {exit_description(app.proc.poll())}\n{app.output()}")
        # The main window still answers.
        app.server.x.raise_window(app.main.id)
        self.assertEqual(app.read_field("Edit1"), "-")

    def rect_in(self, name, bottom_limit=None):
        left, top, width, height = self.layout[name]
        if bottom_limit:
            height = min(top + height, bottom_limit) - top
        return left, top, width, height

    # -- tests -----------------------------------------------------------------

    def test_info_shows_it_centered_first_time(self):
        app = self.start()
        # Once the main window answers, start-up is over: the box, made hidden
        # at start-up, has not shown by itself.
        self.assertEqual(app.read_field("Edit1"), "-")
        self.assertIsNone(self.box(app))

        # The main window, itself centred, is moved aside first, so that a box
        # centred over it would not pass for one centred on the screen.
        self.server.x.move_window(app.main.id, 20, 20)
        wait_until("the main window to move", lambda: (app.refresh_main().x, app.main.y) == (20, 20))
        box = self.press_info(app)
        self.assertEqual(box.title, TITLE)
        self.assertEqual((box.width, box.height), SIZE)
        width, height = self.server.x.screen_size()
        # Centred: the margins on either side differ by at most a pixel of rounding.
        self.assertLessEqual(abs((width - box.width) - 2 * box.x), 1, box)
        self.assertLessEqual(abs((height - box.height) - 2 * box.y), 1, box)

        # What a window manager is told: a window of fixed size, with a close
        # box but no minimise or maximise box; a window of its own beside the
        # main window, neither a dialog nor transient for another window (a
        # window manager keeps those above the program's other windows).
        x = self.server.x
        self.assertNotIn(x.atom("_NET_WM_WINDOW_TYPE_DIALOG"), x.property(box.id, "_NET_WM_WINDOW_TYPE") or [])
        self.assertEqual(box.transient_for, 0)
        self.assertIn(x.atom("WM_DELETE_WINDOW"), x.protocols(box.id))
        hints = x.property(box.id, "WM_NORMAL_HINTS")
        self.assertTrue(hints[0] & P_MIN_SIZE and hints[0] & P_MAX_SIZE, hints)
        self.assertEqual((tuple(hints[5:7]), tuple(hints[7:9])), (SIZE, SIZE), "min and max size")
        flags, functions, decorations = x.property(box.id, "_MOTIF_WM_HINTS")[:3]
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS, flags)
        self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), functions)
        self.assertFalse(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), decorations)

    def test_ok_and_close_box_hide_it_where_left(self):
        app = self.start()
        ways = [("OK", lambda box: self.click_in_box(app, box, "OKButton"), (40, 30)),
                ("the close box", app.send_close_box, (820, 600))]
        box = self.press_info(app)
        for how, hide, place in ways:
            with self.subTest(how):
                app.server.x.move_window(box.id, *place)
                box = wait_until("the box to move", lambda: (b := self.box(app)) and (b.x, b.y) == place and b)
                hide(box)
                self.wait_hidden(app)
                self.assert_still_runs(app)
                box = self.press_info(app)
                self.assertEqual((box.x, box.y), place, "where it was left")

    def test_info_twice_gives_one_box_in_front(self):
        app = self.start()
        first = self.press_info(app)
        # The main window now covers it; "INFO" again brings it back to the front.
        again = self.press_info(app)
        self.assertEqual(again.id, first.id, "the same window")
        self.assertEqual(len(self.boxes(app, mapped_only=False)), 1, self.boxes(app, mapped_only=False))

    def test_keys(self):
        app = self.start()
        box = self.press_info(app)
        # The focus follows the box as a window manager would have it.
        app.focus(box)

        # Right after it opens, the memo has the focus and keeps Enter.
        app.key("Return")
        self.assert_memo_has_focus(app)
        self.assertIsNotNone(self.box(app), "Enter in the memo hid the box")

        # No cancel button: Escape does nothing, on the memo or on "OK".
        app.key("Escape")
        self.assert_memo_has_focus(app)
        app.key("Tab", "Escape", "shift+Tab")
        self.assert_memo_has_focus(app)
        self.assertIsNotNone(self.box(app), "Escape hid the box")

        for key in ("Return", "space"):
            with self.subTest(key):
                box = self.box(app) or self.press_info(app)
                app.focus(box)
                # On a later showing the focus is where it was left; a click
                # in the memo puts it back there.
                self.click_in_box(app, box, "Memo1")
                self.assert_memo_has_focus(app)
                app.key("Tab", key)
                self.wait_hidden(app)
        self.assert_still_runs(app)

    def test_main_window_stays_usable(self):
        app = self.start()
        self.press_info(app)
        lettera = self.files / "lettera.txt"
        app.server.x.raise_window(app.main.id)
        app.choose(str(lettera))
        self.assertEqual((app.read_field("Edit1"), app.read_field("Edit2")), (str(lettera), lettera.name))
        self.assertIsNotNone(self.box(app), "the box went while the main window was used")

        # And the box still answers too.
        box = self.press_info(app)
        app.screenshot("info-box-beside-main")
        self.click_in_box(app, box, "OKButton")
        self.wait_hidden(app)

    def test_ending_with_the_box_showing(self):
        ways = {
            "CHIUDI": lambda app: self.use_main(app, "Button2"),
            "the main window's close box": lambda app: app.send_close_box(),
        }
        for how, end in ways.items():
            with self.subTest(how):
                app = self.start()
                self.press_info(app)
                end(app)
                status = app.wait_exit()
                self.assertEqual(status, 0, f"{exit_description(status)}\n{app.output()}")
                self.assertEqual(sanitizer_reports(app.output()), [])
                wait_until("the program's windows to go", lambda: not app.windows(), timeout=5)

    def test_text_scrolls_to_its_end(self):
        app = self.start()
        box = self.press_info(app)
        app.focus(box)
        self.click_in_box(app, box, "Memo1")
        memo = self.rect_in("Memo1")

        def drawn():
            picture = app.picture(app.screenshot("info-box-text-top", box))
            return picture if info_box_drawn(picture, self.layout) else None

        top = wait_until("the box to be drawn", drawn, timeout=5).pixels(memo)
        app.key("ctrl+End")

        def scrolled():
            # More changed than the text cursor's blink, which alone changes
            # a line's height of a pixel or two.
            path = app.screenshot("info-box-text-end", box)
            changed = sum(a != b for a, b in zip(app.picture(path).pixels(memo), top))
            return path if changed > 2 * memo[3] else None

        # The last lines: the date and the author's name, each whole on its line.
        print(f"\nscreenshot: {wait_until('the text to scroll to its end', scrolled)}", file=sys.stderr)
        self.assert_memo_has_focus(app)

    def test_screenshots_show_the_caption_moving(self):
        app = self.start()
        box = self.press_info(app)
        panel_bottom = self.layout["Panel1"][1] + self.layout["Panel1"][3]
        caption = self.rect_in("TextAnimator1", bottom_limit=panel_bottom)

        def drawn():
            picture = app.picture(app.screenshot("info-box-1", box))
            return picture if info_box_drawn(picture, self.layout) else None

        first = wait_until("the box to be drawn", drawn, timeout=5)
        self.assertEqual((first.width, first.height), SIZE)

        def next_frame():
            # The next screenshot in which the caption looks different.
            path = app.screenshot("info-box-2", box)
            picture = app.picture(path)
            return picture if picture.pixels(caption) != first.pixels(caption) else None

        second = wait_until("the caption to move", next_frame, timeout=5)

        for name, picture in (("first", first), ("second", second)):
            with self.subTest(name):
                # The picture shows: a dark, star-strewn banner.
                banner = picture.pixels(self.rect_in("ProgramIcon"))
                dark = sum(1 for p in banner if sum(p) < 3 * 80)
                self.assertGreater(dark / len(banner), 0.5, "the banner is not there")
                # The caption is drawn in colours between blue and red, not in grey.
                colored = [p for p in picture.pixels(caption) if max(p[0], p[2]) - p[1] > 100]
                self.assertGreater(len(colored), 50, "no coloured letters")
                # Each shadowed label: dark text over a light shadow.
                for label in ("RxLabel1", "RxLabel2"):
                    pixels = picture.pixels(self.rect_in(label))
                    self.assertIn((255, 255, 255), pixels, f"{label} has no light shadow")
                    self.assertTrue(any(sum(p) < 3 * 64 for p in pixels), f"{label} has no text")
        print(f"\nscreenshots: {PROGRAM.shots / 'info-box-1.png'}, {PROGRAM.shots / 'info-box-2.png'}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
