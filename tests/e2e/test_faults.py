#!/usr/bin/env python3
"""The program ends promptly, without hanging, when it is told to stop
(SIGTERM) or loses its display, whatever it is doing at that moment."""

import os
import shutil
import signal
import sys
import tempfile
import unittest
from pathlib import Path

from quendro_test.output import exit_description, sanitizer_reports, without_leak_check
from quendro_test.program import Program, Quendro
from quendro_test.tools import require_tools
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()

PROMPTLY = 5.0  # seconds


class Faults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools()
        cls.folder = Path(tempfile.mkdtemp(prefix="quendro-e2e-faults-"))
        cls.pipe = cls.folder / "tubo"
        os.mkfifo(cls.pipe)  # no writer: anything that opens it for reading blocks

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def server(self):
        server = XServer.start()
        self.addCleanup(server.stop)
        return server

    def start(self, server, state, env=None):
        """The program, brought into one of the states below."""
        app = Quendro(server, PROGRAM, env=env)
        self.addCleanup(app.close)
        if state == "the Open dialog showing":
            dialog = app.open_dialog()
            app.enter_name(dialog, str(self.folder) + "/")
        elif state == "a named pipe chosen":
            app.choose(str(self.pipe))
            self.assertEqual(app.read_field("Edit2"), self.pipe.name)
        return app

    STATES = ("idle", "the Open dialog showing", "a named pipe chosen")

    def test_sigterm_ends_it_promptly(self):
        server = self.server()
        for state in self.STATES:
            with self.subTest(state):
                app = self.start(server, state)
                os.kill(app.pid, signal.SIGTERM)
                status = app.wait_exit(PROMPTLY)
                print(f"\nSIGTERM with {state}: {exit_description(status)}", file=sys.stderr)
                # The default action (killed by SIGTERM) or an orderly exit.
                self.assertIn(status, (-signal.SIGTERM, 0), exit_description(status))
                self.assertEqual(sanitizer_reports(app.output()), [])

    def test_losing_the_display_ends_it(self):
        for state in self.STATES[:2]:
            with self.subTest(state):
                server = self.server()
                # Qt ends the program with exit(1) when the display goes.
                app = self.start(server, state, env=without_leak_check())
                server.kill()
                status = app.wait_exit(PROMPTLY)
                print(f"\ndisplay lost with {state}: {exit_description(status)}", file=sys.stderr)
                # It ends by itself and says why; it does not crash.
                self.assertGreater(status, 0, f"{exit_description(status)}\n{app.output()}")
                self.assertEqual(sanitizer_reports(app.output()), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
