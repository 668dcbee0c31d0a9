#!/usr/bin/env python3
"""A share that stops answering never freezes the program: the Open dialog
still opens, the window answers, CHIUDI ends it, and once the share answers
again everything is as before.

The share is a real FUSE mount (quendro_test.stalling_share) that blocks
every call on it while stalled, as an NFS, SMB or sshfs share does while its
server is away. QUENDRO_DIALOG picks the dialog, as for test_open_dialogs.py:
own (the program's own), gtk (GNOME's, through Qt's GTK theme) or portal (the desktop
portal's). Screenshots: <shots>/stalled-share-<kind>-*.png.
"""

import shutil
import tempfile
import time
import unittest
from pathlib import Path

from quendro_test import desktop as desktop_session
from quendro_test.desktop import DesktopSession, dialog_kind
from quendro_test.output import without_leak_check
from quendro_test.program import Program, start_for
from quendro_test.stalling_share import StallingShare, fuse_waits, waits_on_share
from quendro_test.tools import require_tools
from quendro_test.waiting import Timeout, wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()
KIND_NAME, KIND = dialog_kind()


class Harness(unittest.TestCase):
    """The program, with a choice made in the share while it answered."""

    @classmethod
    def setUpClass(cls):
        require_tools(("xdotool",), also_missing=desktop_session.missing_tools(KIND.portal))
        cls.server = XServer.start()
        cls.session = DesktopSession(KIND.desktop)
        cls.env = {}
        if KIND.theme:
            cls.session.start_bus(cls.server.env)
            if KIND.portal:
                cls.session.start_portal(cls.server.env)
            # GTK, which the desktop's dialogs load into the program, leaves
            # its own and fontconfig's memory to the end of the process.
            cls.env = {**cls.session.env, "QT_QPA_PLATFORMTHEME": KIND.theme,
                       **without_leak_check()}

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.server.stop()

    def setUp(self):
        self.base = Path(tempfile.mkdtemp(prefix="quendro-e2e-share-"))
        self.addCleanup(shutil.rmtree, self.base, ignore_errors=True)
        self.share = StallingShare(self.base)
        self.share.start()
        self.addCleanup(self.share.stop)
        (self.share.backing / "relazione.txt").write_text("ciao\n")
        self.chosen = self.share.mount / "relazione.txt"
        self.app = start_for(self, self.server, PROGRAM, env=self.env)
        # Before the program is closed: a process that waits on the share
        # cannot end, not even killed, until the share answers.
        self.addCleanup(self.share.resume)
        self.choose(self.chosen)
        self.assertEqual(self.app.fields(), (str(self.chosen), "relazione.txt"))

    def choose(self, path):
        """Scegli file, the path typed, Enter (again, where a desktop's dialog
        let a first Enter go while it still completed the path)."""
        dialog = self.app.open_dialog()
        self.app.enter_name(dialog, str(path), KIND.field_keys)
        for attempt in range(3):
            self.app.focus(dialog)
            self.app.key("Return")
            try:
                self.app.wait_dialog_closed(dialog)
                return
            except Timeout:
                if attempt == 2:
                    raise

    def open_dialog_stalled(self):
        """Stalls the share, presses "Scegli file" and returns the dialog."""
        self.share.stall()
        started = time.monotonic()
        try:
            dialog = self.app.open_dialog()
        except Timeout as none:
            # Which of the program's threads wait on the share, and on what.
            raise AssertionError(f"{none}; waiting on the share: {fuse_waits(self.app.pid)} "
                                 f"(the window's thread is {self.app.pid})\n{self.app.output()}") from None
        shown = time.monotonic() - started
        # Shown at all while the share stalls, its time only told: a dialog
        # that waited on the share would not show before it answered.
        print(f"{KIND_NAME}: dialog shown {shown:.2f} s after the click, the share stalled")
        self.assertFalse(waits_on_share(self.app.pid), "the window's thread waits on the share")
        return dialog


class StalledShare(Harness):
    def test_cancelling_changes_nothing(self):
        dialog = self.open_dialog_stalled()
        self.app.screenshot(f"stalled-share-{KIND_NAME}-dialog", still=True)
        self.app.cancel_with_escape(dialog)
        self.assertEqual(self.app.fields(), (str(self.chosen), "relazione.txt"))
        # Pressed again while the share still does not answer: the question
        # already waiting is not asked again, so the dialog shows at once.
        dialog = self.open_dialog_stalled()
        self.app.cancel_with_escape(dialog)
        self.assertEqual(self.app.fields(), (str(self.chosen), "relazione.txt"))
        # Once the share answers again, a choice in it is exact.
        self.share.resume()
        other = self.share.mount / "altra relazione.txt"
        self.choose(other)
        self.assertEqual(self.app.fields(), (str(other), "altra relazione.txt"))

    def test_chiudi_ends_the_program_while_a_helper_waits_on_the_share(self):
        dialog = self.open_dialog_stalled()
        self.app.cancel_with_escape(dialog)
        self.app.click("Button2")
        # Both windows go at once, although the share still does not answer.
        wait_until("the windows to go", lambda: not self.app.windows(), timeout=5)
        # The process may wait for the share to end; once it answers, it ends
        # by itself, with status 0.
        self.share.resume()
        self.assertEqual(self.app.wait_exit(timeout=30), 0)


@unittest.skipUnless(KIND_NAME == "own", "about the program's own dialog")
class StalledShareInOwnDialog(Harness):
    """The program's own dialog asks the file system nothing on the window's
    thread: it opens in the stalled folder, says it does not answer, and
    lets the user go elsewhere, type a name or cancel."""

    def answers(self, dialog, what):
        """The dialog still answers: a key changes the name box at once."""
        self.app.focus(dialog)
        self.app.key("ctrl+l")
        self.app.type("x")
        self.assertEqual(self.app.copy_all(), "x", f"the name box after {what}")
        self.assertFalse(waits_on_share(self.app.pid), f"the window's thread waits on the share ({what})")

    def test_a_name_typed_in_the_stalled_folder_is_taken_as_typed(self):
        dialog = self.open_dialog_stalled()
        self.app.screenshot(f"stalled-share-{KIND_NAME}-not-answering", still=True)
        self.app.enter_name(dialog, "altro.txt")
        self.app.confirm(dialog)
        self.assertEqual(self.app.fields(), (str(self.share.mount / "altro.txt"), "altro.txt"))

    def test_going_elsewhere_while_the_folder_does_not_answer(self):
        dialog = self.open_dialog_stalled()
        # Up to the folder holding the share, which answers at once although
        # the share's read still waits; and a name chosen there.
        self.app.focus(dialog)
        self.app.key("alt+Up")
        self.answers(dialog, "Alt+Up")
        (self.base / "qui.txt").write_text("ciao\n")
        self.app.enter_name(dialog, "qui.txt")
        self.app.confirm(dialog, expect_completion=True)
        self.assertEqual(self.app.fields(), (str(self.base / "qui.txt"), "qui.txt"))

    def test_back_forward_and_typing_into_the_share(self):
        dialog = self.open_dialog_stalled()
        for keys, what in ((("alt+Up",), "Alt+Up"), (("alt+Left",), "Back into the share"),
                           (("alt+Right",), "Forward"), (("F5",), "F5")):
            self.app.focus(dialog)
            self.app.key(*keys)
            self.answers(dialog, what)
        # A folder path into the share, typed and confirmed, and the share's
        # name typed key by key (completion reads only what was listed).
        self.app.enter_name(dialog, f"{self.share.mount}/")
        self.app.key("Return")
        self.answers(dialog, "the share's path and Enter")
        self.app.enter_name(dialog, "../share/rel")
        self.answers(dialog, "typing into the share")
        self.app.cancel_with_escape(dialog)
        self.assertEqual(self.app.fields(), (str(self.chosen), "relazione.txt"))

    def test_a_choice_confirmed_as_the_share_stalls_is_taken_as_typed(self):
        # The dialog opens in the share's folder while it answers; the share
        # stops answering while the name is typed in: Enter still confirms it.
        dialog = self.app.open_dialog()
        self.app.enter_name(dialog, "nuovo.txt")
        self.share.stall()
        self.app.confirm(dialog)
        self.assertFalse(waits_on_share(self.app.pid), "the window's thread waits on the share")
        self.assertEqual(self.app.fields(), (str(self.share.mount / "nuovo.txt"), "nuovo.txt"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
