#!/usr/bin/env python3
"""quendro.exe under Wine with a share that stops answering: the file chosen
as Z:\\...\\relazione.txt on a real FUSE share (quendro_test.stalling_share),
then the share stalled and "Scegli file" pressed.

The program asks about the last path on helper threads and hands the system's
dialog the folder above the share; Wine's dialog then lists that folder on
the window's thread and waits on the share's entry. That wait is the
dialog's, not the program's: the test tells them apart by the call the
window's thread waits in.
"""

import shutil
import tempfile
import unittest
from pathlib import Path

from quendro_test.expected import known_fault
from quendro_test.program import Program
from quendro_test.stalling_share import StallingShare, fuse_waits
from quendro_test.waiting import Timeout, wait_until
from quendro_test.wine_program import WindowsQuendro, session
from quendro_test.wine_session import windows_path

PROGRAM = Program.from_environment()


class WindowsStalledShare(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        # The program first: Wine's start is then the same as in every other test.
        self.app = WindowsQuendro(self.wine, PROGRAM)
        self.addCleanup(self.app.close)
        base = Path(tempfile.mkdtemp(prefix="quendro-wine-share-"))
        self.addCleanup(shutil.rmtree, base, ignore_errors=True)
        self.share = StallingShare(base)
        self.share.start()
        self.addCleanup(self.share.stop)
        (self.share.backing / "relazione.txt").write_text("ciao\n")
        # Before the program is closed: a process that waits on the share
        # cannot end until the share answers.
        self.addCleanup(self.share.resume)

    def choose(self, path):
        dialog = self.app.open_dialog()
        self.app.enter_name(dialog, windows_path(path))
        self.app.confirm(dialog)
        self.assertEqual(self.app.fields(), (windows_path(path), path.name))

    def test_scegli_file_with_the_share_stalled(self):
        chosen = self.share.mount / "relazione.txt"
        self.choose(chosen)
        self.share.stall()
        self.app.click("Button1")
        # The program's own questions wait on helper threads, the last file's
        # among them. Each path has a thread of its own, started one after
        # the other: the share's folder may wait well before the file does.
        pid = self.app.pid

        def file_asked():
            ours = [p for t, p in fuse_waits(pid).items() if t != pid]
            return ours if any(p.endswith("/share/relazione.txt") for p in ours) else None

        wait_until("the program's question about the last file to wait on the share", file_asked)
        # The window's thread meanwhile waits in the system's dialog: listing
        # the folder above the share, it asks about the share's entry by its
        # name in that folder, never by the last file's path.
        with known_fault("Wine's Open dialog lists the folder on the window's thread"):
            try:
                wait_until("the Open dialog to show", self.app.dialog, timeout=5)
            except Timeout:
                listing = wait_until("the window's thread to wait on the share",
                                     lambda: fuse_waits(pid).get(pid))
                self.assertEqual(listing, "share", "the window's thread waits on our own call")
                raise AssertionError("the system's dialog waits on the share's entry") from None
        # Once the share answers, the dialog shows; cancelling changes nothing,
        # and a choice in the share is exact again.
        self.share.resume()
        dialog = wait_until("the Open dialog to show", self.app.dialog, timeout=30)
        self.app.cancel_with_escape(dialog)
        self.assertEqual(self.app.fields(), (windows_path(chosen), "relazione.txt"))
        self.choose(self.share.mount / "relazione.txt")


if __name__ == "__main__":
    unittest.main(verbosity=2)
