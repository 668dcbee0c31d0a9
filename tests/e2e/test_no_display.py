#!/usr/bin/env python3
"""Started where there is no display, the program says so in one line and
ends with exit status 1, without aborting (no core dump) and without Qt's
advice to reinstall it. Where a Wayland display is named but gone and an X
display is there, it starts on X11, looking as ever."""

import os
import subprocess
import tempfile
import unittest

from quendro_test.output import exit_description, sanitizer_reports
from quendro_test.program import Program, Quendro
from quendro_test.tools import TOOL_TIMEOUT, require_tools
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()

ADVICE = "run it inside a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)"


def free_display():
    """An X display number no server listens on."""
    for number in range(1999, 1900, -1):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise AssertionError("no free X display number")


class NoDisplay(unittest.TestCase):
    def run_program(self, **variables):
        with tempfile.TemporaryDirectory(prefix="quendro-e2e-nodisplay-") as runtime:
            env = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
            env.update(XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8", **variables)
            result = subprocess.run([PROGRAM.path], env=env, cwd=runtime, capture_output=True,
                                    timeout=TOOL_TIMEOUT)
        return result.returncode, result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")

    def test_says_so_and_exits_1(self):
        rows = [
            # (what, environment, the whole of standard error or only its last line)
            ("no display named at all", {}, "whole", f"quendro: no display found: {ADVICE}"),
            ("an X display that no server serves", {"DISPLAY": free_display()}, "last",
             f"quendro: cannot open the display (see above): {ADVICE}"),
            ("a Wayland display that no compositor serves", {"WAYLAND_DISPLAY": "quendro-e2e-nessuno"},
             "last", f"quendro: cannot open the display (see above): {ADVICE}"),
        ]
        for what, variables, part, line in rows:
            with self.subTest(what):
                status, out, err = self.run_program(**variables)
                self.assertEqual(status, 1, f"{exit_description(status)}\n{err}")
                self.assertEqual(out, "")
                lines = err.splitlines()
                if part == "whole":
                    self.assertEqual(lines, [line])
                else:
                    self.assertEqual(lines[-1:], [line], err)
                self.assertNotIn("Reinstalling", err)

    def test_a_wayland_display_that_is_gone_leaves_x11(self):
        require_tools()
        server = XServer.start()
        self.addCleanup(server.stop)

        def start_and_look(name, env):
            # The pointer away from the window, where the last run's click left it.
            server.run("xdotool", "mousemove", "0", "0")
            app = Quendro(server, PROGRAM, env=env)
            self.addCleanup(app.close)
            # Once painted: a window maps a moment before it is drawn.
            shot = app.picture(app.screenshot(name, app.main, still=True))
            app.click("Button2")
            status = app.wait_exit()
            self.assertEqual(status, 0, f"{exit_description(status)}\n{app.output()}")
            self.assertEqual(sanitizer_reports(app.output()), [])
            return shot

        usual = start_and_look("x11-start", {})
        # Qt tries Wayland first, fails, and starts over on X11: several
        # times, as what went wrong there once went wrong now and then.
        for attempt in range(12):
            with self.subTest(attempt=attempt):
                shot = start_and_look("x11-after-wayland-gone", {
                    "QT_QPA_PLATFORM": None, "WAYLAND_DISPLAY": "quendro-e2e-nessuno"})
                # The same faces: the same pixels.
                self.assertEqual((shot.width, shot.height, shot.data), (usual.width, usual.height, usual.data))


if __name__ == "__main__":
    unittest.main(verbosity=2)
