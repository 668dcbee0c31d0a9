#!/usr/bin/env python3
"""quendro.exe in a Wine prefix without the classic faces, as a new prefix of
Debian's Wine is: the fields' text still shows, in its colour, in a face that
stands in for the missing one (tst_windows_fonts_without_faces checks every
control's face, line and letters there)."""

import shutil
import unittest

from quendro_test.folders import files_to_choose
from quendro_test.program import Program
from quendro_test.wine_program import WindowsQuendro, frame_of, session
from quendro_test.wine_session import windows_path

PROGRAM = Program.from_environment()
NAVY, MAROON = (0, 0, 128), (128, 0, 0)


class MissingFaces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()
        cls.files = files_to_choose("quendro-wine-files-")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()
        shutil.rmtree(cls.files, ignore_errors=True)

    def inked_columns(self, app, picture, name, colour):
        """The columns of the control's client area that hold a pixel near
        colour (the text's own colour; antialiased edges are lighter)."""
        left, top, width, height = app.geometry[name]
        border, caption = frame_of(app.main, app.client)
        columns = set()
        for y in range(top + caption + 2, top + caption + height - 2):
            for x in range(left + border + 2, left + border + width - 2):
                if all(abs(a - b) <= 48 for a, b in zip(picture.pixel(x, y), colour)):
                    columns.add(x)
        return columns

    def test_every_text_shows(self):
        app = WindowsQuendro(self.wine, PROGRAM)
        self.addCleanup(app.close)
        chosen = self.files / "lettera.txt"
        dialog = app.open_dialog()
        app.enter_name(dialog, windows_path(chosen))
        app.confirm(dialog)
        self.assertEqual(app.fields(), (windows_path(chosen), chosen.name))
        app.key("Tab")  # on to "Scegli file": the name field shows its text unselected
        shot = app.picture(app.screenshot("windows-missing-faces", app.refresh_main(), still=True))
        # The path is some 20 letters, the name 11: each leaves ink in many columns.
        self.assertGreater(len(self.inked_columns(app, shot, "Edit1", NAVY)), 40)
        self.assertGreater(len(self.inked_columns(app, shot, "Edit2", MAROON)), 20)


if __name__ == "__main__":
    unittest.main()
