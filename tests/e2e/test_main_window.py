#!/usr/bin/env python3
"""The main window end to end: start, choose a file, cancel, end the program."""

import shutil
import unittest
from pathlib import Path

from quendro_test.output import exit_description, sanitizer_reports
from quendro_test.folders import files_to_choose
from quendro_test.program import Program, Quendro, step
from quendro_test.tools import require_tools
from quendro_test.waiting import Timeout, wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()


class MainWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools()
        cls.server = XServer.start()
        cls.files = files_to_choose(
            "quendro-e2e-files-", ("lettera.txt", "la mia lettera.vecchia.txt", "altro.txt"))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.files, ignore_errors=True)

    def start(self):
        app = Quendro(self.server, PROGRAM)
        self.addCleanup(app.close)
        return app

    def test_start(self):
        app = self.start()
        main = app.main
        self.assertEqual(main.title, "Quendro")
        width, height = self.server.x.screen_size()
        # Centred: the margins on either side differ by at most a pixel of rounding.
        self.assertLessEqual(abs((width - main.width) - 2 * main.x), 1, main)
        self.assertLessEqual(abs((height - main.height) - 2 * main.y), 1, main)
        app.screenshot("start")

        # The focus starts on "Scegli file": the space bar presses it.
        app.focus(main)
        app.key("space")
        app.cancel_with_escape(wait_until("the Open dialog to show", app.dialog))

        self.assertEqual(app.fields(), ("-", "-"))

    def test_confirmed_choices_show_path_and_name(self):
        # In one run, so each row also overwrites what the one before showed.
        rows = [
            ("a file", self.files / "lettera.txt"),
            ("spaces and several dots", self.files / "la mia lettera.vecchia.txt"),
            ("a typed name of no file", self.files / "nuovo documento.txt"),
            ("a typed name at the root", Path("/quendro-e2e-nessuno.txt")),
        ]
        app = self.start()
        for i, (what, path) in enumerate(rows):
            with step(self, app, what):
                app.choose(str(path))
                if i == 0:
                    app.screenshot("confirmed-window", app.refresh_main())
                    app.screenshot("confirmed-screen")
                self.assertEqual(app.fields(), (str(path), path.name))

    def test_cancel_changes_nothing(self):
        lettera = str(self.files / "lettera.txt")
        other = str(self.files / "altro.txt")
        app = self.start()
        ways = [("Escape", app.cancel_with_escape),
                ("the dialog's close box",
                 lambda d: (app.send_close_box(d), app.wait_dialog_closed(d)))]
        for before, expected in [(None, ("-", "-")), (lettera, (lettera, "lettera.txt"))]:
            if before:
                app.choose(before)
            for how, cancel in ways:
                with step(self, app, how=how, after=before or "nothing chosen"):
                    dialog = app.open_dialog()
                    app.enter_name(dialog, other)
                    cancel(dialog)
                    self.assertEqual(app.fields(), expected)

    def test_reopening_starts_from_the_last_choice(self):
        lettera = self.files / "lettera.txt"
        app = self.start()
        app.choose(str(self.files / "altro.txt"))
        app.choose(str(lettera))
        dialog = app.open_dialog()
        # Enter alone confirms what the dialog starts with.
        app.focus(dialog)
        app.confirm(dialog)
        self.assertEqual(app.fields(), (str(lettera), lettera.name))

    def test_confirming_leaves_no_stray_window(self):
        app = self.start()
        dialog = app.open_dialog()
        app.enter_name(dialog, str(self.files / "lettera.txt"))
        try:
            wait_until("the completion list", app.popups, timeout=app.DIALOG_TIMEOUT)
        except Timeout:
            self.skipTest("the completion list did not show, so this run cannot tell")
        app.key("Return")
        app.wait_dialog_closed(dialog)
        try:
            # A stray stays; one on its way out on a busy machine goes within this.
            wait_until("no window but the main one", lambda: not app.strays(), timeout=app.DIALOG_TIMEOUT)
        except Timeout:
            app.screenshot("stray-completion-list")
            raise AssertionError(f"still showing after the dialog closed: {app.strays()}") from None

    def test_ending_exits_with_0(self):
        ways = {
            "CHIUDI": lambda app: app.click("Button2"),
            "close box": lambda app: app.send_close_box(),
        }
        for how, end in ways.items():
            for after_choice in (False, True):
                with self.subTest(how=how, after_a_choice=after_choice):
                    app = self.start()
                    if after_choice:
                        app.choose(str(self.files / "lettera.txt"))
                    end(app)
                    status = app.wait_exit()
                    self.assertEqual(status, 0, f"{exit_description(status)}\n{app.output()}")
                    self.assertEqual(sanitizer_reports(app.output()), [])
                    # The server takes the windows down as it learns the client went.
                    wait_until("the program's windows to go", lambda: not app.windows(), timeout=5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
