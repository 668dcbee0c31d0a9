#!/usr/bin/env python3
"""After "Scegli file", the window's thread asks the file system nothing
about the user's folders, files, places or typed paths: not to list a
folder, complete a name, go to a typed folder, go Back, Forward or Up, go to
a place, or take the choice. Whatever the dialog must know of them is asked
on other threads, so a share that stops answering can hold up a thread of
the program's, never its windows.

The program runs under strace, every call that names a file or a
descriptor logged with its thread; the window's thread is the process's
first, whose id is the process's. Each folder is read only once its watch
is in place. The run leaves nothing behind either: the dialog keeps no
settings and makes no folder or file.
"""

import shutil
import tempfile
import unittest
from pathlib import Path

from quendro_test.folders import private_user_folders
from quendro_test.output import without_leak_check
from quendro_test.program import Program, Quendro, step
from quendro_test.strace import STRACE_FILE_CALLS, thread_file_calls, watch_and_read
from quendro_test.tools import require_tools
from quendro_test.waiting import wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()


class WindowThread(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(("strace", "xdotool"))
        cls.server = XServer.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.base = Path(tempfile.mkdtemp(prefix="quendro-e2e-thread-"))
        self.addCleanup(shutil.rmtree, self.base, ignore_errors=True)
        self.env = private_user_folders(self.base)
        home, config = Path(self.env["HOME"]), Path(self.env["XDG_CONFIG_HOME"])
        # The user's folders and a bookmark, which the dialog lists at its side.
        self.places = [home / "Documenti", home / "Scrivania", self.base / "Progetti"]
        for place in self.places:
            place.mkdir()
        (config / "user-dirs.dirs").write_text(
            'XDG_DOCUMENTS_DIR="$HOME/Documenti"\nXDG_DESKTOP_DIR="$HOME/Scrivania"\n')
        (config / "gtk-3.0").mkdir()
        (config / "gtk-3.0" / "bookmarks").write_text(f"file://{self.places[2]} Progetti\n")
        self.folder = self.base / "lettere"
        (self.folder / "sub").mkdir(parents=True)
        for name in ("relazione.txt", "relazione finale.txt", "sub/dentro.txt"):
            (self.folder / name).write_text("ciao\n")

    def listed(self, app, folder, before):
        """Waits for the dialog to have read folder to its end once more
        than before times (the trace's listed lines); returns the count."""
        def count():
            return sum(1 for line in app.output().splitlines()
                       if " listed " in line and line.endswith(f" {folder}"))
        wait_until(f"{folder} to be listed", lambda: count() > before[folder], timeout=20)
        before[folder] = count()

    def contents(self):
        """Every path under the run's folders but the cache (fontconfig's),
        and the strace log."""
        return sorted(str(p.relative_to(self.base)) for p in self.base.rglob("*")
                      if not p.is_relative_to(self.env["XDG_CACHE_HOME"]) and p.name != "quendro.strace")

    def test_nothing_is_asked_on_the_window_thread(self):
        before = self.contents()
        log = self.base / "quendro.strace"
        app = Quendro(self.server, PROGRAM, prefix=(*STRACE_FILE_CALLS, "-o", str(log), "--"),
                      env={**self.env, "QUENDRO_TRACE": "1", **without_leak_check()})
        self.addCleanup(app.close)
        counts = {str(p): 0 for p in (self.folder, self.folder / "sub", *self.places)}
        chosen = self.folder / "relazione.txt"
        dialog = app.open_dialog()
        with step(self, app, "a typed folder"):
            app.enter_name(dialog, f"{self.folder}/")
            app.key("Return")
            self.listed(app, str(self.folder), counts)
        with step(self, app, "completion"):
            app.enter_name(dialog, "rel")
            wait_until("the completion list", app.popups, timeout=10)
            app.key("Escape")
            wait_until("the completion list to go", lambda: not app.popups(), timeout=10)
        with step(self, app, "a relative folder, Back, Forward, Up"):
            app.enter_name(dialog, "sub/")
            app.key("Return")
            self.listed(app, str(self.folder / "sub"), counts)
            for keys, folder in (("alt+Left", self.folder), ("alt+Right", self.folder / "sub"),
                                 ("alt+Up", self.folder)):
                app.focus(dialog)
                app.key(keys)
                self.listed(app, str(folder), counts)
        with step(self, app, "a place, from Cerca in"):
            # The places come last in "Cerca in", the root at the very end:
            # the bookmark is the one before it.
            app.focus(dialog)
            app.key("F4")
            wait_until("the list of Cerca in", app.popups, timeout=10)
            app.key("End", "Up", "Return")
            self.listed(app, str(self.places[2]), counts)
        with step(self, app, "the choice"):
            # The focus stayed in "Cerca in": Ctrl+L takes it to the name box.
            app.enter_name(dialog, str(chosen), ("ctrl+l",))
            app.confirm(dialog)
            self.assertEqual(app.fields(), (str(chosen), chosen.name))
        app.click("Button2")
        self.assertEqual(app.wait_exit(timeout=30), 0)

        asked = thread_file_calls(log, app.pid, [self.folder, *self.places])
        self.assertEqual(asked, [], "the window's thread asked the file system about the "
                         "user's folders:\n" + "\n".join(asked[:20]))
        # Each folder is read once its watch is in place: placing a watch on
        # a big folder holds the folder's lock, on which lookups in it spin.
        for folder in (self.folder, self.folder / "sub", self.places[2]):
            watched, read = watch_and_read(log, folder)
            if watched is None:
                self.fail(f"{folder} was never watched:\n" + "\n".join(
                    line for line in log.read_text(errors="replace").splitlines() if "inotify_add_watch" in line))
            self.assertIsNotNone(read, f"{folder} was never read")
            self.assertLess(watched, read, f"{folder} was read before its watch was in place")
        # Nor does the dialog keep anything: no settings, no new folder or file.
        self.assertEqual(self.contents(), before, "the run left files behind")
        # The same calls were made, on other threads: the log is the one meant.
        others = [line for line in log.read_text(errors="replace").splitlines()
                  if "relazione" in line or "\\x72\\x65\\x6c\\x61" in line]
        self.assertTrue(others, "no thread of the program asked about the folder's files")


if __name__ == "__main__":
    unittest.main(verbosity=2)
