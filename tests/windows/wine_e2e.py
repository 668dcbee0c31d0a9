"""The end-to-end harness (tests/e2e/quendro_e2e.py) for quendro.exe under Wine.

The program runs in the test run's Wine session (wine_session.py), whose X
server has no window manager: Wine draws every window's frame and title bar
itself, as Windows does, so an X window is a whole Windows window (frame
included) and the title bar's close box is there to click. Windows are told
apart by their Windows relations: the main window has no owner, the Open
dialog is owned by it (Wine sets WM_TRANSIENT_FOR for an owner).

Environment (set by CTest, see CMakeLists.txt):
  QUENDRO_BIN            quendro.exe in the portable folder
  QUENDRO_WINE_SESSION   the session's folder
  QUENDRO_UI_FILE        the main window's form, for where its controls lie
  QUENDRO_E2E_SHOTS      where screenshots go
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE))

import quendro_e2e  # noqa: E402
from quendro_e2e import Timeout, wait_until  # noqa: E402,F401
from ui_layout import client_size  # noqa: E402,F401  (path set by quendro_e2e)
from wine_session import Session, windows_path  # noqa: E402,F401

SESSION_DIR = os.environ.get("QUENDRO_WINE_SESSION", "")
TOOLS = ("wine", "xdotool", "xclip", "import")


def session():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        raise AssertionError(f"missing {', '.join(missing)}: run scripts/windows.sh")
    if not SESSION_DIR:
        raise AssertionError("QUENDRO_WINE_SESSION names no Wine session")
    return Session(SESSION_DIR)


def frame_of(window, client):
    """Where the client area lies in a window that Wine frames: left, top."""
    border = (window.width - client[0]) // 2
    return border, window.height - client[1] - border


class WindowsQuendro(quendro_e2e.Quendro):
    """quendro.exe run by Wine, optionally through a launcher (`cmd /c start /max`)."""

    TITLE = "Quendro"
    # The first program of a new prefix waits for Wine to read the system's
    # faces; on a busy machine that takes a while.
    START_TIMEOUT = 120
    STILL_TIMEOUT = 20

    def __init__(self, wine, launcher=(), workdir=None, exe=None):
        """exe: another copy of the program than QUENDRO_BIN (an installed one)."""
        self.wine = wine
        self.client = client_size(quendro_e2e.UI_FILE)
        self._holders = []
        # A program started through a launcher is not the launcher's process:
        # its main window is the first new one with the title.
        self._before = {w.id for w in wine.server.x.top_levels(viewable_only=False)}
        if workdir is None:
            workdir = tempfile.mkdtemp(prefix="quendro-wine-start-")
            self._own_workdir = workdir
        program = quendro_e2e.QUENDRO
        if exe is not None:
            # Files Wine writes have no execute permission, which the harness
            # asks of the program it starts by its Unix path.
            os.chmod(exe, 0o755)
            quendro_e2e.QUENDRO = str(exe)
        try:
            super().__init__(wine.server, prefix=("wine", *launcher), workdir=workdir)
        except BaseException:
            # Whatever did start goes, so it cannot stand in for a later run's program.
            if hasattr(self, "proc"):
                for window in self.windows():
                    if window.id not in self._before and window.pid:
                        with contextlib.suppress(ProcessLookupError):
                            os.kill(window.pid, signal.SIGKILL)
                self.pid = self.proc.pid
                self.close()
            raise
        finally:
            quendro_e2e.QUENDRO = program

    def _find_main(self):
        if self.proc.poll() is not None and self.proc.returncode != 0:
            raise AssertionError(f"quendro.exe ended at start with status {self.proc.returncode}:\n{self.output()}")
        for window in self.windows():
            if window.title == self.TITLE and not window.transient_for and window.id not in self._before:
                return window
        return None

    def windows(self):
        return [w for w in self.server.x.top_levels() if w.wm_class[:1] == ("quendro.exe",)]

    def dialog(self):
        for window in self.windows():
            if window.transient_for == self.main.id:
                return window
        return None

    def popups(self):
        return []  # Wine's own windows are all override-redirect; none is a popup of ours

    def type(self, text):
        """Types text; letters beyond ASCII it pastes, as a user without them
        on the keyboard does: xdotool types those by remapping a key for a
        moment, which Wine, reading the keyboard's map on its own time, may
        miss."""
        if text.isascii():
            return super().type(text)
        holder = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], env=self.server.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._holders.append(holder)
        holder.stdin.write(text.encode())
        holder.stdin.close()
        wait_until("the clipboard to hold the text", lambda: self.clipboard() == text)
        self.key("ctrl+v")
        return None

    def widget_centre(self, name):
        left, top, width, height = self.geometry[name]
        border, caption = frame_of(self.main, self.client)
        return (self.main.x + border + left + width // 2,
                self.main.y + caption + top + height // 2)

    def focus(self, window):
        """Clicks the window's title bar, as a user brings a window forward."""
        border, caption = frame_of(window, self.client) if window.id == self.main.id else (4, 23)
        self.click_at(window.x + window.width // 3, window.y + max(caption // 2, 4))

    def close_box(self, window=None):
        """The title bar's close box, where Wine draws it (right end of the bar)."""
        window = window or self.main
        return window.x + window.width - 14, window.y + 12

    def screenshot(self, name, window=None, still=True):
        """Once the screen stands still, unless still=False (the info box's
        caption never does): Wine paints a new window, and the dialog fills
        its lists, a while after mapping it."""
        return super().screenshot(name, window, still)

    def wait_exit(self, timeout=20.0):
        return super().wait_exit(timeout)

    def close(self):
        # Ended as a user ends it where it still runs: a Windows program
        # killed outright can leave Wine's shared state (the clipboard's
        # owner among it) waiting on it, and the next program with it.
        if getattr(self, "main", None) and self.proc.poll() is None:
            with contextlib.suppress(Exception):
                self.server.x.send_delete_window(self.main.id)
                self.proc.wait(15)
        super().close()
        for holder in self._holders:  # each ends once the clipboard is another's
            if holder.poll() is None:
                holder.terminate()
            holder.wait(quendro_e2e.TOOL_TIMEOUT)
        if getattr(self, "_own_workdir", None):
            shutil.rmtree(self._own_workdir, ignore_errors=True)
