#!/usr/bin/env python3
"""quendro.exe from the portable folder under Wine, driven as a user drives it:
start and end, choices in the system's Open dialog, the launcher's show command."""

import shutil
import unittest

from quendro_test.folders import files_to_choose
from quendro_test.program import Program, step
from quendro_test.waiting import wait_until
from quendro_test.wine_program import WindowsQuendro, frame_of, session
from quendro_test.wine_session import windows_path

PROGRAM = Program.from_environment()


class WindowsProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()
        cls.files = files_to_choose(
            "quendro-wine-files-",
            ("lettera.txt", "la mia lettera.vecchia.txt", "perché così.txt", "altro.txt"))

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()
        shutil.rmtree(cls.files, ignore_errors=True)

    def start(self, launcher=()):
        app = WindowsQuendro(self.wine, PROGRAM, launcher)
        self.addCleanup(app.close)
        return app

    def choose(self, app, typed):
        dialog = app.open_dialog()
        app.enter_name(dialog, typed)
        app.confirm(dialog)

    def assert_ends(self, app):
        self.assertEqual(app.wait_exit(), 0, app.output())

    def test_start_centered_with_dashes_and_end(self):
        app = self.start()
        main = app.main
        self.assertEqual((main.width, main.height), (537, 202), "the designed outer size")
        # Centred as Windows 10 frames a window: title bar and client area.
        # Wine draws the old sizing border (invisible on Windows 10) around
        # that; Qt, which places the window, leaves it out.
        border, _ = frame_of(main, app.client)
        width, height = self.wine.server.x.screen_size()
        visible = (main.x + border, main.y, main.width - 2 * border, main.height - border)
        self.assertLessEqual(abs((width - visible[2]) - 2 * visible[0]), 1, main)
        self.assertLessEqual(abs((height - visible[3]) - 2 * visible[1]), 1, main)
        app.screenshot("windows-start", main)
        self.assertEqual(app.fields(), ("-", "-"))

        app.click("Button2")  # CHIUDI
        self.assert_ends(app)

    def test_close_box_ends_it_with_the_info_box_showing(self):
        for way in ("close box", "CHIUDI"):
            with self.subTest(way):
                app = self.start()
                app.click("Button3")
                wait_until("the info box", lambda: [w for w in app.windows() if w.title == "Info"])
                if way == "close box":
                    app.click_at(*app.close_box())
                else:
                    app.click("Button2")
                self.assert_ends(app)
                # No window stays behind, once the server has learnt the client went.
                wait_until("the program's windows to go", lambda: not app.windows(), timeout=30)

    def test_choices_in_the_system_dialog(self):
        # Wine's Open dialog takes a typed path of up to 259 characters
        # (MAX_PATH less its terminating null): longer ones it cuts there, and
        # at about 300 it faults inside its comdlg32. The program keeps any
        # length (long paths are declared in its manifest; the widget tests
        # choose longer ones), so here the longest path is the longest the
        # dialog allows.
        longest = self.files / "lunga"
        longest.mkdir(exist_ok=True)
        name = "x" * (259 - len(windows_path(longest)) - len("\\.txt")) + ".txt"
        self.assertEqual(len(windows_path(longest / name)), 259)
        rows = [
            ("a file", self.files / "lettera.txt"),
            ("spaces and several dots", self.files / "la mia lettera.vecchia.txt"),
            ("accented letters", self.files / "perché così.txt"),
            ("a typed name of no file", self.files / "nuovo documento.txt"),
            ("the longest path the dialog takes", longest / name),
        ]
        app = self.start()
        for what, path in rows:
            with step(self, app, what):
                self.choose(app, windows_path(path))
                self.assertEqual(app.fields(), (windows_path(path), path.name))
                if what == "spaces and several dots":
                    app.screenshot("windows-chosen", app.refresh_main())

    def test_forward_slash_is_refused_by_the_dialog(self):
        # Wine's dialog refuses a name holding "/" with a message box of its
        # own, so no path with a slash reaches the program; what the path
        # rule would do with one (keep it in the name: only the backslash
        # separates) the path rule's own tests show.
        chosen = self.files / "lettera.txt"
        app = self.start()
        self.choose(app, windows_path(chosen))
        dialog = app.open_dialog()
        app.enter_name(dialog, windows_path(self.files) + "/altro.txt")
        app.key("Return")
        message = wait_until("the dialog's message", lambda: [
            w for w in app.windows() if w.transient_for == dialog.id])[0]
        app.screenshot("windows-slash-refused")
        app.key("Return")
        wait_until("the message to close", lambda: not self.wine.server.x.is_viewable(message.id))
        app.cancel_with_escape(dialog)
        self.assertEqual(app.fields(), (windows_path(chosen), chosen.name))

    def test_cancel_changes_nothing_and_reopening_starts_at_the_last_path(self):
        app = self.start()
        dialog = app.open_dialog()
        app.screenshot("windows-open-dialog")
        app.cancel_with_escape(dialog)
        self.assertEqual(app.fields(), ("-", "-"))

        chosen = self.files / "la mia lettera.vecchia.txt"
        self.choose(app, windows_path(chosen))
        dialog = app.open_dialog()
        app.enter_name(dialog, "altro")
        app.cancel_with_escape(dialog)
        self.assertEqual(app.fields(), (windows_path(chosen), chosen.name))

        # Opened again, the dialog holds the last choice, in its folder:
        # Enter alone confirms it once more.
        dialog = app.open_dialog()
        app.focus(dialog)
        self.assertEqual(app.copy_all(), chosen.name)
        app.confirm(dialog)
        self.assertEqual(app.fields(), (windows_path(chosen), chosen.name))

    def test_launcher_show_command(self):
        width, height = self.wine.server.x.screen_size()
        for command, check in [
            ("/max", lambda w: w.width >= width and w.height >= height),
            ("/min", lambda w: w.width < 200 and w.height < 40 and w.y > height // 2),
        ]:
            with self.subTest(command):
                app = self.start(("cmd", "/c", "start", "/wait", command, "/unix"))
                # Wine may map the window first at its own size and only
                # then maximise or minimise it: the state is waited for.
                wait_until(f"the window as {command} asks", lambda: check(app.refresh_main()),
                           timeout=30)
                app.screenshot(f"windows-start-{command[1:]}")
                app.send_close_box()
                self.assert_ends(app)


if __name__ == "__main__":
    unittest.main()
