"""The program under test, started on an X server and driven from outside
the way a user drives it.

Each test server is a fresh Xvfb on a display number the server picks itself
(xserver.XServer.start), so parallel test runs never collide. Most tests run
without a window manager: keyboard focus is given explicitly (xdotool
windowfocus), and the close box is the WM_DELETE_WINDOW message a window
manager would send (see x11.py). Where stacking and placement matter,
desktop.WindowManager runs GNOME's window manager, mutter, on the server.

Every process a test starts gets a home, config, cache, data, state and
runtime folders of its own (folders.private_user_folders), so no test reads
or writes the user's files.

The program is driven only from outside: real pointer clicks and key presses
through XTEST (xdotool), fields read back through the clipboard (click,
select all, copy, then xclip), screenshots with ImageMagick's import. Every
wait is on a condition with a deadline.
"""

import contextlib
import dataclasses
import os
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

from . import x11
from .output import connection_warnings, sanitizer_reports
from .folders import private_user_folders
from .picture import Picture
from .stillness import Stillness
from .tools import TOOL_TIMEOUT
from .ui_layout import ui_geometry
from .waiting import Timeout, wait_until


@dataclasses.dataclass(frozen=True)
class Program:
    """What the build hands the tests: the program, the main window's form
    (where its controls lie; the info box's lies beside it) and the folder
    for screenshots."""

    path: Path  # None where QUENDRO_BIN names none
    form: Path
    shots: Path

    @classmethod
    def from_environment(cls):
        """As CTest names them (tests/e2e/CMakeLists.txt):
          QUENDRO_BIN        the program under test
          QUENDRO_UI_FILE    the main window's form
          QUENDRO_E2E_SHOTS  where screenshots go
        """
        source = Path(__file__).resolve().parents[3]
        program = os.environ.get("QUENDRO_BIN")
        return cls(path=Path(program) if program else None,
                   form=Path(os.environ.get("QUENDRO_UI_FILE", source / "src" / "Unit1.ui")),
                   shots=Path(os.environ.get("QUENDRO_E2E_SHOTS", Path.cwd() / "e2e-screenshots")))

    @property
    def info_form(self):
        """The info box's form."""
        return self.form.with_name("Unit2.ui")

    def at(self, path):
        """The same with another copy of the program (an installed one)."""
        return dataclasses.replace(self, path=Path(path))


class Quendro:
    """The program running on a test server, and what a user can do with it."""

    START_TIMEOUT = 30  # seconds for the main window to show
    STILL_TIMEOUT = 15  # seconds for the screen to stand still for a screenshot
    DIALOG_TIMEOUT = 10  # seconds for the Open dialog to show or to close
    COPY_TIMEOUT = 10  # seconds for a copy (Ctrl+C) to reach the clipboard

    def __init__(self, server, program, prefix=(), workdir=None, env=None):
        """program: a Program; prefix: what runs the program (strace, wine)."""
        if program.path is None or not os.access(program.path, os.X_OK):
            raise RuntimeError(f"QUENDRO_BIN does not name the built program: {program.path}")
        self.server = server
        self.program = program
        self.geometry = ui_geometry(program.form)
        self.tmp = Path(tempfile.mkdtemp(prefix="quendro-e2e-run-"))
        # A working folder of its own, so the Open dialog starts in a small
        # folder that no test chooses from.
        self.workdir = Path(workdir) if workdir else self.tmp / "start"
        self.workdir.mkdir(exist_ok=True)
        # No session bus: without one, D-Bus would start a bus daemon of its
        # own for the display, which outlives the program. No desktop either,
        # so Qt's own Open dialog shows, whatever desktop runs the tests; a
        # test that wants a desktop's dialog names it in env (None unsets).
        # What Qt's file dialog remembers goes to the run's own folders.
        env = {**server.env, "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
               "DBUS_SESSION_BUS_ADDRESS": "disabled:", "XDG_CURRENT_DESKTOP": None,
               "QT_QPA_PLATFORMTHEME": None, **private_user_folders(self.tmp), **(env or {})}
        env = {name: value for name, value in env.items() if value is not None}
        self.log_path = self.tmp / "quendro.log"
        self.log = open(self.log_path, "wb")
        # Windows already there are another run's (one ending, or left by a
        # failed step): never taken for this run's.
        self._before = {w.id for w in server.x.top_levels(viewable_only=False)}
        self.proc = subprocess.Popen([*prefix, str(program.path)], cwd=self.workdir, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.main = wait_until("the main window to show", self._find_main, timeout=self.START_TIMEOUT)
        self.pid = self.main.pid or self.proc.pid

    # -- windows -----------------------------------------------------------

    def windows(self):
        """The program's windows that are on the screen now."""
        return [w for w in self.server.x.top_levels()
                if w.wm_class[:1] == ("quendro",) and w.id not in self._before]

    def _find_main(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"quendro ended at start with status {self.proc.returncode}:\n{self.output()}")
        for window in self.windows():
            if not window.override_redirect and not window.transient_for:
                return window
        return None

    def refresh_main(self):
        self.main = next(w for w in self.windows() if w.id == self.main.id)
        return self.main

    def dialog(self):
        """The Open dialog, if it shows: a window that belongs to the main window
        (the program's own, or the desktop portal's)."""
        for window in self.server.x.top_levels():
            if window.transient_for == self.main.id and not window.override_redirect:
                return window
        return None

    def over_main(self):
        """What shows over the main window, topmost first: the Open dialog and
        any message over it (each belongs to the window below it)."""
        owners, shown = {self.main.id}, []
        for window in self.server.x.top_levels():
            if window.transient_for in owners and not window.override_redirect:
                owners.add(window.id)
                shown.append(window)
        return shown[::-1]

    def close_dialogs(self):
        """Closes, with its close box, whatever shows over the main window, as a
        user does after a step went wrong: the next step starts from the main
        window alone, as it would have."""
        for window in self.over_main():
            if self.server.x.is_viewable(window.id):
                self.send_close_box(window)
                wait_until(f"{window} to close", lambda w=window: not self.server.x.is_viewable(w.id),
                           timeout=self.DIALOG_TIMEOUT)

    def strays(self):
        """Windows of the program that show although nothing asked for them."""
        return [w for w in self.windows() if w.id != self.main.id and w.transient_for != self.main.id]

    def popups(self):
        return [w for w in self.windows() if w.override_redirect]

    # -- input ---------------------------------------------------------------

    def xdotool(self, *args):
        self.server.run("xdotool", *args)

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", str(window.id))

    def key(self, *keys):
        self.xdotool("key", "--delay", "20", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "15", "--", text)

    def click_at(self, x, y):
        # No --sync: it waits for the pointer to move, forever if it is already
        # there; the server handles the fake motion and the click in order anyway.
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def widget_center(self, name):
        left, top, width, height = self.geometry[name]
        return self.main.x + left + width // 2, self.main.y + top + height // 2

    def click(self, name):
        """Clicks the middle of the main window's control with that object name."""
        self.focus(self.main)
        self.click_at(*self.widget_center(name))

    # -- clipboard -----------------------------------------------------------

    def clipboard(self):
        result = self.server.run("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING", check=False)
        return result.stdout.decode("utf-8", "surrogateescape") if result.returncode == 0 else None

    def copy_all(self, timeout=None):
        """Select all, copy, and what the clipboard then holds.

        The copy is seen as the program's taking the clipboard, which it does
        anew at each copy: text left there by an earlier copy can never pass
        for the answer, and nothing else goes on the clipboard first. (Under
        Wine, a text another program puts there is taken into Windows' own
        clipboard a moment later, and that would overwrite a copy made in
        that moment.)
        """
        takes = x11.SelectionTakes(self.server.name)
        try:
            self.key("ctrl+a", "ctrl+c")
            wait_until("the copy to take the clipboard", takes.taken, timeout=timeout or self.COPY_TIMEOUT)
        finally:
            takes.close()
        return wait_until("the copied text", lambda: (text,) if (text := self.clipboard()) is not None else None,
                          timeout=timeout or self.COPY_TIMEOUT)[0]

    def read_field(self, name):
        """The text a user copies out of the field with that object name."""
        for attempt in range(3):
            self.click(name)
            try:
                return self.copy_all()
            except Timeout:
                if attempt == 2:
                    raise
        return None

    def fields(self):
        """What the path field and the name field show, as a user copies them."""
        return self.read_field("Edit1"), self.read_field("Edit2")

    # -- the Open dialog -----------------------------------------------------

    def open_dialog(self):
        self.click("Button1")
        return wait_until("the Open dialog to show", self.dialog, timeout=self.DIALOG_TIMEOUT)

    def enter_name(self, dialog, text, field_keys=()):
        """Types text into the dialog's name box (where the focus starts, or
        where field_keys take it) and checks it arrived whole."""
        self.focus(dialog)
        if field_keys:
            self.key(*field_keys)
        seen = None
        for _ in range(3):
            self.key("ctrl+a")
            self.type(text)
            # Keys that a dialog still settling drops may be the copy's own, as
            # read_field knows: then nothing is copied, and the name is typed
            # again as when it arrived cut short.
            try:
                seen = self.copy_all()
            except Timeout:
                seen = None
            if seen == text:
                return
        raise AssertionError(f"the dialog's name box holds {seen!r}, not the typed {text!r}")

    def wait_dialog_closed(self, dialog, timeout=None):
        wait_until("the Open dialog to close", lambda: not self.server.x.is_viewable(dialog.id),
                   timeout or self.DIALOG_TIMEOUT)

    def confirm(self, dialog, expect_completion=False):
        """Enter in the name box. With expect_completion, first waits (briefly)
        for the completion list that a user sees under a typed existing name."""
        if expect_completion:
            with contextlib.suppress(Timeout):
                wait_until("the completion list", self.popups, timeout=5)
        self.key("Return")
        self.wait_dialog_closed(dialog)

    def cancel_with_escape(self, dialog):
        """Escape until the dialog goes: the first may only close the completion
        list, or leave a desktop dialog's location field. A dialog that closes
        late, after the next press was due, gets no further press (it can no
        longer take the focus); the last press is given the dialog's whole
        time."""
        for attempt in range(3):
            try:
                if not self.server.x.is_viewable(dialog.id):
                    return
                self.focus(dialog)
            except subprocess.CalledProcessError:
                if not self.server.x.is_viewable(dialog.id):
                    return  # closed between the look and the focus
                raise
            if self.popups():
                self.key("Escape")
                with contextlib.suppress(Timeout):
                    wait_until("the completion list to close", lambda: not self.popups(), timeout=2)
            self.key("Escape")
            try:
                self.wait_dialog_closed(dialog, timeout=2 if attempt < 2 else None)
                return
            except Timeout:
                if attempt == 2:
                    raise

    def choose(self, path, expect_completion=None):
        """Scegli file, type the path, Enter: the whole choice as a user makes it."""
        dialog = self.open_dialog()
        self.enter_name(dialog, path)
        if expect_completion is None:
            # The program's own dialog completes the names of the folder it
            # shows, not a path typed whole.
            expect_completion = os.path.isfile(path) and "/" not in path
        self.confirm(dialog, expect_completion)
        return dialog

    # -- the end ---------------------------------------------------------------

    def send_close_box(self, window=None):
        window = window or self.main
        x = self.server.x
        if x.atom("WM_DELETE_WINDOW") not in x.protocols(window.id):
            raise AssertionError("the window does not take part in WM_DELETE_WINDOW")
        x.send_delete_window(window.id)

    def wait_exit(self, timeout=10.0):
        """The exit status, as subprocess gives it (negative: killed by that signal)."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"quendro still runs {timeout:g} s later") from None

    def output(self):
        self.log.flush()
        return self.log_path.read_text(errors="replace")

    def screenshot(self, name, window=None, still=False):
        """Saves the screen (or one window) as <shots>/<name>.png; returns the
        path. still: once the screen stands still (a window that fills itself,
        or is painted, a while after it shows), but for what blinks or moves
        on a timer of its own (stillness.Stillness)."""
        if not still:
            return self._shoot(name, window)
        stillness = Stillness()

        def standing():
            path = self._shoot(name, window)
            return path if stillness.add(self.picture(path).data) else None

        return wait_until(f"the screen to stand still for {name}", standing, timeout=self.STILL_TIMEOUT,
                          interval=0.3)

    def _shoot(self, name, window):
        self.program.shots.mkdir(parents=True, exist_ok=True)
        target = self.program.shots / f"{name}.png"
        self.server.run("import", "-window", str(window.id) if window else "root", str(target))
        return target

    def picture(self, path):
        """A saved screenshot's pixels, to look at parts of it."""
        return Picture(self.server.run("convert", str(path), "-depth", "8", "ppm:-").stdout)

    def close(self):
        """Ends whatever is still running of this run (after a failure), and
        fails if Qt warned about a connection at any time of the run: a
        signal or slot that a form names and that does not exist is only a
        warning at run time. Every test closes each run it starts."""
        # The program first, then whatever runs it (strace).
        for pid in dict.fromkeys((self.pid, self.proc.pid)):
            if self.proc.poll() is None:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGKILL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.proc.wait(TOOL_TIMEOUT)
        warnings = connection_warnings(self.output())
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        if warnings:
            raise AssertionError("Qt warned about connections:\n" + "\n".join(warnings))


@contextlib.contextmanager
def step(test, app, *what, **params):
    """test.subTest for one of several steps taken in one run of the program.
    Should the step fail, what it left open over the main window is closed,
    so the steps after it act on the main window, not in a dialog left
    behind (typing into it, confirming what it shows)."""
    with test.subTest(*what, **params):
        try:
            yield
        except Exception:
            try:
                app.close_dialogs()
            except Exception as left:  # the step's own failure is the one to tell
                print(f"\nafter the failed step, a window stays open: {left}", file=sys.stderr)
            raise


def start_for(test, server, program, **kwargs):
    """The program started for a unittest case: it goes when the case ends,
    and the case fails if a sanitizer reported anything meanwhile."""
    app = Quendro(server, program, **kwargs)
    test.addCleanup(app.close)
    # Runs before close(), while the program's output is still there.
    test.addCleanup(lambda: test.assertEqual(sanitizer_reports(app.output()), [], app.output()))
    return app
