#!/usr/bin/env python3
"""quendro.exe on a scaled display (Windows' 125 %, 150 % and 200 %:
LogPixels 120, 144 and 192), as a laptop's user sees it: both windows grow as
wholes, every text keeps its place and size inside its control, the credit
line stays inside the window, the banner is drawn from its double-size
picture, the caption moves where it always does, and the buttons, found where
the scale puts them, still work, the system's Open dialog among them."""

import shutil
import unittest
from pathlib import Path

from quendro_test.folders import files_to_choose
from quendro_test.picture import edge_energy, info_box_drawn
from quendro_test.program import Program
from quendro_test.ui_layout import client_size, ui_geometry
from quendro_test.waiting import Timeout, wait_until
from quendro_test.wine_program import WindowsQuendro, frame_of, session
from quendro_test.wine_session import windows_path

PROGRAM = Program.from_environment()
BANNER = Path(__file__).resolve().parents[2] / "res" / "about-banner.png"
INFO_TITLE = "Info"


def inked(pixel):
    """A pixel of text: dark against the light face of the dialog."""
    return sum(pixel) < 3 * 128


class ScaledWindows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()
        cls.scale = cls.wine.scale
        cls.info_layout = ui_geometry(PROGRAM.info_form)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        self.app = WindowsQuendro(self.wine, PROGRAM)
        self.addCleanup(self.app.close)

    def scaled_rect(self, rect, window, client):
        """Where a control of the form (left, top, width, height) lies in a
        screenshot of the whole window."""
        border, caption = frame_of(window, client)
        left, top, width, height = (self.app.scaled(v) for v in rect)
        return border + left, caption + top, width, height

    def ink_columns(self, picture, rect):
        left, top, width, height = rect
        return sorted({x for y in range(top, top + height) for x in range(left, left + width)
                       if inked(picture.pixel(x, y))})

    def press_info(self):
        self.app.click("Button3")
        return wait_until("the info box to show",
                          lambda: next((w for w in self.app.windows() if w.title == INFO_TITLE), None),
                          timeout=30)

    def test_main_window_grows_as_a_whole(self):
        main = self.app.main
        width, height = self.app.client
        # Wine's frame: a sizing border all round and the title bar on top.
        border, caption = frame_of(main, self.app.client)
        self.assertEqual(main.width - 2 * border, width, main)
        self.assertTrue(2 <= border <= 12 and 18 <= caption <= 64, (border, caption))
        shot = self.app.picture(self.app.screenshot(f"windows-scaled-{self.scale:g}-main", main, still=True))

        # Each text at its place and its scaled size: the labels, each as
        # wide as the form makes it (give or take the face's own widths),
        # the buttons' captions inside the buttons.
        for name, designed_width in (("Label3", 88), ("RxLabel1", 90)):
            with self.subTest(name):
                left, top, w, h = self.app.geometry[name]
                # The line to the window's edge: text that runs past the
                # control's end shows there.
                rect = self.scaled_rect((left - 4, top, 0, h), main, self.app.client)
                rect = (rect[0], rect[1], main.width - border - rect[0], rect[3])
                columns = self.ink_columns(shot, rect)
                self.assertTrue(columns, f"{name} shows no text")
                ink = columns[-1] - columns[0] + 1
                self.assertGreaterEqual(columns[0], rect[0] + self.app.scaled(4) - 1, name)
                self.assertTrue(0.9 <= ink / (designed_width * self.scale) <= 1.05,
                                f"{name}: {ink} px of text, designed {designed_width} at {self.scale:g}")
                # The credit line keeps a margin to the window's right edge.
                self.assertLess(columns[-1], main.width - border - self.app.scaled(4), name)
        for name in ("Button1", "Button2", "Button3"):
            with self.subTest(name):
                # Inside the focus frame the button with the focus draws.
                inset = self.app.scaled(5)
                left, top, w, h = self.scaled_rect(self.app.geometry[name], main, self.app.client)
                inner = (left + inset, top + inset, w - 2 * inset, h - 2 * inset)
                columns = self.ink_columns(shot, inner)
                self.assertTrue(columns, f"{name} shows no caption")
                # Centred, with room on both sides: nothing cut.
                self.assertGreater(columns[0], inner[0] + 2, name)
                self.assertLess(columns[-1], inner[0] + inner[2] - 3, name)

        self.app.click("Button2")  # CHIUDI, where the scale puts it
        self.assertEqual(self.app.wait_exit(), 0, self.app.output())

    def test_choice_in_the_systems_dialog(self):
        files = files_to_choose("quendro-wine-scaled-")
        self.addCleanup(shutil.rmtree, files, ignore_errors=True)
        dialog = self.app.open_dialog()  # "Scegli file", where the scale puts it
        # The system's own title (Wine's English "Open"), as at 100 %.
        self.assertEqual(dialog.title, "Open")
        chosen = files / "lettera.txt"
        self.app.enter_name(dialog, windows_path(chosen))
        # Drawn by now (the name box took the text); its caret blinks, so the
        # shot does not wait for the screen to stand still.
        self.app.screenshot(f"windows-scaled-{self.scale:g}-open-dialog", dialog, still=False)
        self.app.confirm(dialog)
        self.assertEqual(self.app.fields(), (windows_path(chosen), chosen.name))

    def test_info_box_grows_as_a_whole(self):
        box = self.press_info()
        client = tuple(self.app.scaled(v) for v in client_size(PROGRAM.info_form))
        border, caption = frame_of(box, client)
        # Qt rounds a half pixel up.
        self.assertLessEqual(abs(box.width - 2 * border - client[0]), 1, box)
        ok = self.scaled_rect(self.info_layout["OKButton"], box, client)
        banner = self.scaled_rect(self.info_layout["ProgramIcon"], box, client)

        def drawn():
            # The banner in its colours, and the button's caption, drawn last
            # (Wine maps the box before it paints it).
            path = self.app.screenshot(f"windows-scaled-{self.scale:g}-info-box", box, still=False)
            picture = self.app.picture(path)
            return path if info_box_drawn(picture, self.info_layout, self.scale, (border, caption)) else None

        shot = wait_until("the info box to be drawn", drawn, timeout=30)

        # The banner, drawn from the double-size picture: sharper than the
        # ordinary one blown up to the scale.
        shown = edge_energy(crop(shot, banner))
        blown_up = edge_energy(["convert", str(BANNER), "-crop",
                              f"{self.info_layout['ProgramIcon'][2]}x{self.info_layout['ProgramIcon'][3]}+0+0",
                              "+repage", "-resize", f"{banner[2]}x{banner[3]}!"])
        self.assertGreater(shown, 1.2 * blown_up, f"banner sharpness {shown:.0f}, blown up {blown_up:.0f}")

        # The caption moves inside its own place and nowhere else on the
        # panel, the memo's blinking cursor aside (below the panel, the style
        # makes the default button glow). Shot after shot, until two differ.
        animator = self.scaled_rect(self.info_layout["TextAnimator1"], box, client)
        panel = self.scaled_rect(self.info_layout["Panel1"], box, client)
        memo = self.scaled_rect(self.info_layout["Memo1"], box, client)
        shots = [self.app.picture(shot)]
        changed = []

        def moved():
            later = self.app.picture(self.app.screenshot(f"windows-scaled-{self.scale:g}-caption", box,
                                                         still=False))
            changed[:] = [point for point in differences(shots[-1], later, panel)
                          if not inside(point, memo)]
            shots.append(later)
            return changed and all(inside(point, animator) for point in changed)

        try:
            # A busy machine slows Wine's painting: the wait is long, and
            # ends as soon as the caption has moved.
            wait_until("the caption to move in its place", moved, timeout=30)
        except Timeout:
            xs, ys = [x for x, _ in changed], [y for _, y in changed]
            self.fail(f"the panel changed in {min(xs, default=0)},{min(ys, default=0)}.."
                      f"{max(xs, default=0)},{max(ys, default=0)}; the caption's place is {animator}")

        self.app.click_at(box.x + ok[0] + ok[2] // 2, box.y + ok[1] + ok[3] // 2)
        wait_until("the info box to hide",
                   lambda: not any(w.title == INFO_TITLE for w in self.app.windows()))


def differences(before, after, rect):
    """The pixels of rect in which two screenshots differ."""
    left, top, width, height = rect
    points = []
    for y in range(top, top + height):
        start = 3 * (y * before.width + left)
        if before.data[start:start + 3 * width] != after.data[start:start + 3 * width]:
            points += [(x, y) for x in range(left, left + width) if before.pixel(x, y) != after.pixel(x, y)]
    return points


def inside(point, rect):
    x, y = point
    left, top, width, height = rect
    return left <= x < left + width and top <= y < top + height


def crop(path, rect):
    left, top, width, height = rect
    return ["convert", str(path), "-crop", f"{width}x{height}+{left}+{top}", "+repage"]


if __name__ == "__main__":
    unittest.main()
