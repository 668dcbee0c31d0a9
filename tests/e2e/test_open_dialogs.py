#!/usr/bin/env python3
"""Each Open dialog a Linux desktop may show, driven with real keys in Xvfb.

QUENDRO_DIALOG picks which:
  own     the program's own dialog (no desktop, no platform theme)
  gtk     GNOME's, through Qt's GTK platform theme (QT_QPA_PLATFORMTHEME=gtk3)
  portal  the desktop portal's (QT_QPA_PLATFORMTHEME=xdgdesktopportal), shown
          by xdg-desktop-portal-gtk on the test's own session bus

Each run has its own home, XDG folders and session bus (quendro_test/desktop.py);
the program, and the portal's dialog process, run under strace, so the test
sees which files each opens. The folder chosen from also holds files without
an extension and a named pipe with no writer: a dialog that opened the pipe
to learn its type would hang. Screenshots: <shots>/dialog-<kind>-*.png.
"""

import contextlib
import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from quendro_test import desktop as desktop_session
from quendro_test.desktop import DesktopSession, dialog_kind
from quendro_test.expected import known_fault
from quendro_test.output import exit_description, sanitizer_reports, without_leak_check
from quendro_test.program import Program, Quendro, step
from quendro_test.strace import FileAccesses, folder_listings
from quendro_test.tools import require_tools
from quendro_test.waiting import Timeout, wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()


KIND_NAME, KIND = dialog_kind()

CHOSEN = "perché sì.txt"  # a space and accented letters, typed on an Italian keyboard
OTHER = "altro file.txt"
PIPE = "tubo"
PLAIN_FILES = [f"nota-{i:03}" for i in range(1, 201)]  # text files without an extension
# The libraries of a desktop's dialog that runs inside the program.
DIALOG_CODE = ("/libgtk-3.so", "/libgio-2.0.so", "/libgdk_pixbuf-2.0.so", "/libqgtk3.so", "/libqxdgdesktopportal.so")


class OpenDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(("strace", "setxkbmap"), also_missing=desktop_session.missing_tools(KIND.portal))
        cls.server = XServer.start()
        # The keys for à, è, é, ì, ò, ù are there, as on an Italian keyboard;
        # xdotool need not remap keys while typing (GTK can miss a remapped key).
        cls.server.run("setxkbmap", "-layout", "it")
        cls.session = DesktopSession(KIND.desktop)
        cls.session.start_bus(cls.server.env)
        cls.traces = Path(tempfile.mkdtemp(prefix="quendro-e2e-traces-"))
        cls.dialog_trace = cls.traces / "portal-gtk.strace"
        if KIND.portal:
            cls.session.start_portal(cls.server.env,
                                     (*FileAccesses.STRACE_LISTING, "-o", str(cls.dialog_trace), "--"))
        cls.folder = cls.session.home / "Documenti di prova"
        cls.folder.mkdir()
        for name in (CHOSEN, OTHER, *PLAIN_FILES):
            (cls.folder / name).write_text("Caro amico,\nti scrivo.\n")
        os.mkfifo(cls.folder / PIPE)  # no writer: opening it for reading blocks

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.server.stop()
        shutil.rmtree(cls.traces, ignore_errors=True)

    def start(self, name, watched=()):
        """The program under strace, in the session, showing KIND's dialog.
        With watched paths, strace logs only the calls that name them (or a
        folder among them), each with its stack."""
        trace = self.traces / f"{name}.strace"
        strace = list(FileAccesses.STRACE_LISTING)
        if watched:
            strace[1:1] = ["-k", *(f"-P{path}" for path in (PROGRAM.path, *watched))]
        env = {**self.session.env, **without_leak_check()}
        if KIND.theme:
            env["QT_QPA_PLATFORMTHEME"] = KIND.theme
        app = Quendro(self.server, PROGRAM, prefix=(*strace, "-o", str(trace), "--"), env=env)
        self.addCleanup(app.close)
        # The log of the process that shows the dialog.
        app.dialog_trace = self.dialog_trace if KIND.portal else trace
        app.trace = trace
        return app

    # -- what a user does, the same in every dialog ---------------------------

    def shot(self, app, step, settled=False):
        """A screenshot; settled, once the screen stands still (a desktop's
        dialog fills its list a while after it has read the folder)."""
        app.screenshot(f"dialog-{KIND_NAME}-{step}", still=settled)

    def messages(self, dialog):
        """Windows the dialog shows over itself, such as a refusal. Pop-ups
        are not messages: GTK's completion list under the location field is
        an override-redirect window that belongs to the dialog as well."""
        return [w for w in self.server.x.top_levels()
                if w.transient_for == dialog.id and not w.override_redirect]

    def enter(self, app, dialog, text):
        app.enter_name(dialog, text, KIND.field_keys)

    def press_until(self, app, dialog, keys, done, what):
        """Presses keys in the dialog until done() holds. A desktop dialog may
        take the first Enter or Escape for its own field: Escape leaves GTK's
        location field, and an Enter pressed while GTK still completes a
        typed path can go unanswered (a user presses it again). Each press is
        given long enough that a slow answer on a busy machine is not taken
        for none: a second Enter after a late first one would confirm
        whatever the dialog shows next."""
        for attempt in range(3):
            app.focus(dialog)
            app.key(*keys)
            try:
                return wait_until(what, done, timeout=10)
            except Timeout:
                if attempt == 2 or self.messages(dialog):
                    raise
        return None

    def closed(self, dialog):
        return lambda: not self.server.x.is_viewable(dialog.id)

    def confirm(self, app, dialog, path):
        if KIND_NAME == "own":
            app.confirm(dialog, expect_completion=os.path.isfile(path))
        else:
            self.press_until(app, dialog, ("Return",), self.closed(dialog), "the Open dialog to close")

    def listed(self, app, before=0):
        """A condition: the dialog has read the chosen folder to its end more
        often than before."""
        return lambda: folder_listings(app.dialog_trace, self.folder) > before

    def cancel(self, app, dialog):
        app.cancel_with_escape(dialog)

    def choose(self, app, path):
        dialog = app.open_dialog()
        self.enter(app, dialog, str(path))
        self.confirm(app, dialog, path)
        return dialog

    def end(self, app):
        app.click("Button2")
        status = app.wait_exit(timeout=30)
        self.assertEqual(status, 0, f"{exit_description(status)}\n{app.output()}")
        self.assertEqual(sanitizer_reports(app.output()), [])

    # -- the cases ------------------------------------------------------------

    def reopen_and_confirm(self, app):
        """Opens the dialog again and confirms what it starts with."""
        dialog = app.open_dialog()
        if KIND.portal:
            # Qt asks the portal for no starting folder: its dialog opens at
            # Recent, the last confirmed file first, none selected.
            keys = ("Down", "Return")
        else:
            # The dialog shows the folder it has read (before, as a dialog
            # that kept its listing, or now); Enter alone confirms.
            wait_until("the last folder to be listed", self.listed(app))
            keys = ("Return",)
        self.shot(app, "reopened", settled=True)
        self.press_until(app, dialog, keys, self.closed(dialog), "the Open dialog to close")

    def test_choice_cancel_and_reopening(self):
        chosen = self.folder / CHOSEN
        # A desktop's dialog runs code of its own in the program (GTK, and
        # Qt's GTK plugin): each call's stack tells whose an opening is.
        watched = () if KIND_NAME == "own" else (chosen, self.folder, self.folder / PIPE)
        app = self.start("choice", watched)

        with step(self, app, "cancel before any choice changes nothing"):
            dialog = app.open_dialog()
            print(f"\n{KIND_NAME}: main window {app.main}\n{KIND_NAME}: dialog {dialog}", file=sys.stderr)
            self.shot(app, "opened")
            self.cancel(app, dialog)
            self.assertEqual(app.fields(), ("-", "-"))

        with step(self, app, "a confirmed choice lands exactly in both fields"):
            dialog = app.open_dialog()
            self.enter(app, dialog, str(chosen))
            self.shot(app, "typed")
            self.confirm(app, dialog, chosen)
            self.assertEqual(app.fields(), (str(chosen), CHOSEN))

        with step(self, app, "the next opening starts at the last confirmed path"):
            self.reopen_and_confirm(app)
            self.assertEqual(app.fields(), (str(chosen), CHOSEN))

        with step(self, app, "cancel after a choice changes nothing"):
            dialog = app.open_dialog()
            self.enter(app, dialog, str(self.folder / OTHER))
            self.cancel(app, dialog)
            self.assertEqual(app.fields(), (str(chosen), CHOSEN))

        with step(self, app, "after a cancelled name the next opening still starts at the last confirmed path"):
            # GTK's dialog, which Qt keeps from one opening to the next, keeps
            # the name typed into it and selects it again.
            check = (known_fault("GTK's dialog selects the name typed in the cancelled opening")
                     if KIND_NAME == "gtk" else contextlib.nullcontext())
            with check:
                self.reopen_and_confirm(app)
                self.assertEqual(app.fields(), (str(chosen), CHOSEN))

        self.end(app)
        accesses = FileAccesses(app.trace)
        self.assertTrue(accesses.calls, "strace logged no open calls at all")
        touching = accesses.touching(str(self.folder / PIPE))
        self.assertEqual(touching, [], f"the program opened the named pipe:\n{FileAccesses.describe(touching)}")
        # The program's own code never opens the chosen file; the dialog's
        # code may (see docs/desktop.md).
        touching = accesses.touching(str(chosen))
        by_dialog = [(line, stack) for line, stack in touching
                     if any(code in frame for frame in stack for code in DIALOG_CODE)]
        print(f"\n{KIND_NAME}: the dialog's code in the program opened the chosen file {len(by_dialog)} times",
              file=sys.stderr)
        touching = [call for call in touching if call not in by_dialog]
        self.assertEqual(touching, [], f"the program opened {chosen}:\n{FileAccesses.describe(touching)}")

    def test_typed_names(self):
        # (what, path, shown) where shown is None when the dialog refuses it.
        desktop = KIND_NAME != "own"
        rows = [
            ("a name of no file in an existing folder", self.folder / "nuovo documento.txt", True),
            ("a name in a folder that does not exist", Path("/quendro-e2e-nessuna/lettera.txt"), not desktop),
        ]
        app = self.start("typed")
        expected = ("-", "-")
        for what, path, shown in rows:
            with step(self, app, what):
                dialog = app.open_dialog()
                self.enter(app, dialog, str(path))
                if shown:
                    self.confirm(app, dialog, path)
                    expected = (str(path), path.name)
                else:
                    message = self.press_until(app, dialog, ("Return",), lambda: self.messages(dialog),
                                               "the dialog's refusal")[0]
                    self.shot(app, "refusal")
                    print(f"\n{KIND_NAME}: refusal {message}", file=sys.stderr)
                    app.focus(message)
                    app.key("Return")
                    wait_until("the refusal to close", lambda: not self.messages(dialog))
                    self.assertTrue(self.server.x.is_viewable(dialog.id), "the refusal closed the dialog")
                    self.cancel(app, dialog)
                self.assertEqual(app.fields(), expected)
        self.end(app)

    def test_listing_opens_no_file(self):
        """What the dialog reads of a folder of files without an extension and
        a named pipe while it lists it: Qt's dialog, with our icon provider,
        opens none of them; the desktops' dialogs are measured and reported."""
        app = self.start("listing")
        dialog = app.open_dialog()
        self.enter(app, dialog, f"{self.folder}/")
        # Typing the path may have read the folder already, to complete it. Qt's
        # dialog reads a folder once and then follows its changes; a desktop's
        # dialog reads it again when it goes there.
        listings = 0 if KIND_NAME == "own" else folder_listings(app.dialog_trace, self.folder)
        self.press_until(app, dialog, ("Return",), self.listed(app, listings), "the folder to be listed")
        self.shot(app, "listing", settled=True)
        self.cancel(app, dialog)
        self.assertEqual(app.fields(), ("-", "-"))
        self.end(app)

        logs = {"the program": app.trace}
        if KIND.portal:
            logs["the portal's dialog"] = self.dialog_trace
        for who, log in logs.items():
            accesses = FileAccesses(log)
            opened = [name for name in PLAIN_FILES if accesses.touching(str(self.folder / name))]
            print(f"\n{KIND_NAME}: {who} opened {len(opened)} of the {len(PLAIN_FILES)} files without "
                  f"an extension while listing", file=sys.stderr)
            touching = accesses.touching(str(self.folder / PIPE))
            self.assertEqual(touching, [], f"{who} opened the named pipe:\n{FileAccesses.describe(touching)}")
            if KIND_NAME == "own":
                self.assertEqual(opened, [], f"{who} opened files to list them")


if __name__ == "__main__":
    unittest.main(verbosity=2)
