#!/usr/bin/env python3
"""LeakSanitizer's view of a Wayland client, through with-weston.sh: an object
our code leaks is reported, and nothing else is. Each report's stack must
reach the code that made the allocation, so that the suppressions of Qt's
Wayland platform (lsan-suppressions.txt), which match a library named in the
stack, pass over that platform's own leftovers and never over ours.

  leak_check.py WITH_WESTON PROGRAM   (PROGRAM: tst_leakedwindow, built with
                                       the sanitizers)
"""

import re
import subprocess
import sys
import unittest

WITH_WESTON, PROGRAM = sys.argv[1:3]
REPORT = re.compile(r"^(Direct|Indirect) leak of \d+ byte\(s\) in \d+ object\(s\) allocated from:\n"
                    r"((?:[ \t]+#\d+ .*\n)+)", re.MULTILINE)


class LeakCheck(unittest.TestCase):
    def test_our_leak_is_reported_and_nothing_else(self):
        run = subprocess.run(["bash", WITH_WESTON, PROGRAM, "-platform", "wayland"], capture_output=True,
                             text=True, errors="replace", timeout=150, check=False)
        output = run.stdout + run.stderr
        self.assertIn("PASS   : TestLeakedWindow::shownAndLeft()", output, output)
        self.assertNotEqual(run.returncode, 0, f"the leak did not fail the run:\n{output}")
        reports = REPORT.findall(output)
        # The object itself, made in the test case (an object and its private
        # part point at each other: both count as indirect leaks).
        self.assertTrue(any("shownAndLeft" in stack for kind, stack in reports), output)
        for kind, stack in reports:
            with self.subTest(f"{kind.lower()} leak: {stack.splitlines()[1].strip()}"):
                # Whatever else is reported was not passed over: a stack cut
                # short after the allocator (the fast unwinder stops at the
                # first frame built without a frame pointer) names no library
                # and matches no suppression.
                self.assertIn("shownAndLeft", stack, f"a {kind.lower()} leak not of ours:\n{stack}")

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
