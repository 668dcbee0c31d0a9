#!/usr/bin/env python3
"""Whatever file is chosen, the program shows its path and name and never
opens or runs it, and nothing blocks: the whole run is watched under strace."""

import os
import shutil
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

from quendro_test.expected import known_fault
from quendro_test.output import exit_description, sanitizer_reports, without_leak_check
from quendro_test.program import Program, Quendro, step
from quendro_test.strace import FileAccesses
from quendro_test.tools import require_tools
from quendro_test.waiting import Timeout
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()

def make_fixture(folder):
    """The kinds of file to choose: (what, path, known fault or None)."""
    os.mkfifo(folder / "tubo")  # no writer: opening it for reading blocks
    (folder / "lettera.txt").write_text("ciao\n")
    (folder / "appunti").write_text("ciao\n")
    (folder / "avvia.sh").write_text("#!/bin/sh\ntouch avviato\n")
    (folder / "avvia.sh").chmod(0o755)
    (folder / "pendente").symlink_to(folder / "manca")
    (folder / "tubo-collegato").symlink_to(folder / "tubo")
    server = socket.socket(socket.AF_UNIX)
    server.bind(str(folder / "presa"))
    server.close()
    return [
        ("a named pipe with no writer", folder / "tubo", None),
        ("a link to that pipe", folder / "tubo-collegato", None),
        ("a regular file", folder / "lettera.txt", None),
        ("a regular file with no extension", folder / "appunti", None),
        ("an executable script", folder / "avvia.sh", None),
        ("a socket", folder / "presa", None),
        ("a dangling link", folder / "pendente", None),
        ("a character device", Path("/dev/zero"), None),
    ]


class ChosenFileUntouched(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(("strace",))
        probe = subprocess.run([*FileAccesses.STRACE, "-o", os.devnull, "true"], capture_output=True)
        if probe.returncode != 0:
            raise unittest.SkipTest(f"strace cannot trace here: {probe.stderr.decode(errors='replace')}")
        cls.server = XServer.start()
        cls.folder = Path(tempfile.mkdtemp(prefix="quendro-e2e-kinds-"))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_each_kind_is_shown_and_never_opened(self):
        cases = make_fixture(self.folder)
        trace = self.folder.parent / f"{self.folder.name}.strace"
        self.addCleanup(lambda: trace.unlink(missing_ok=True))
        app = Quendro(self.server, PROGRAM, prefix=(*FileAccesses.STRACE, "-o", str(trace), "--"),
                      env=without_leak_check())
        self.addCleanup(app.close)

        # Every kind in one run, so a call that blocks on one of them would
        # keep the later choices, and the program's end, from happening.
        for what, path, _ in cases:
            with step(self, app, f"shown: {what}"):
                try:
                    app.choose(str(path))
                    shown = app.read_field("Edit1"), app.read_field("Edit2")
                except Timeout as stuck:
                    self.fail(f"the program stopped answering after {what} was chosen: {stuck}")
                self.assertEqual(shown, (str(path), path.name))

        app.click("Button2")
        status = app.wait_exit(timeout=30)
        self.assertEqual(status, 0, f"{exit_description(status)}\n{app.output()}")
        self.assertEqual(sanitizer_reports(app.output()), [])
        self.assertFalse((self.folder / "avviato").exists(), "the script ran")

        accesses = FileAccesses(trace)
        self.assertTrue(accesses.calls, "strace logged no open calls at all")
        for what, path, fault in cases:
            with self.subTest(f"never opened: {what}"):
                def check():
                    touching = accesses.touching(str(path))
                    if touching:
                        self.fail(f"{path} was opened or run:\n{FileAccesses.describe(touching)}")

                if fault:
                    with known_fault(fault):
                        check()
                else:
                    check()


if __name__ == "__main__":
    unittest.main(verbosity=2)
