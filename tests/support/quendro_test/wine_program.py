"""The program under Wine: quendro.exe driven as program.Quendro drives the
Linux program.

The program runs in the test run's Wine session (wine_session.py), whose X
server has no window manager: Wine draws every window's frame and title bar
itself, as Windows does, so an X window is a whole Windows window (frame
included) and the title bar's close box is there to click. Windows are told
apart by their Windows relations: the main window has no owner, the Open
dialog is owned by it (Wine sets WM_TRANSIENT_FOR for an owner).

Environment (set by CTest, see tests/windows/CMakeLists.txt): those
program.Program reads, QUENDRO_BIN naming quendro.exe in the portable
folder, and
  QUENDRO_WINE_SESSION   the session's folder
"""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile

from .program import Quendro
from .tools import TOOL_TIMEOUT, require_tools
from .ui_layout import client_size
from .waiting import wait_until
from .wine_session import Session

TOOLS = ("wine", "xdotool", "xclip", "import")


def session():
    """The run's Wine session, which QUENDRO_WINE_SESSION names."""
    require_tools(tools=TOOLS, setup="scripts/windows.sh")
    directory = os.environ.get("QUENDRO_WINE_SESSION")
    if not directory:
        raise AssertionError("QUENDRO_WINE_SESSION names no Wine session")
    return Session(directory)


def frame_of(window, client):
    """Where the client area lies in a window that Wine frames: left, top."""
    border = (window.width - client[0]) // 2
    return border, window.height - client[1] - border


class WindowsQuendro(Quendro):
    """quendro.exe run by Wine, optionally through a launcher (`cmd /c start /max`)."""

    TITLE = "Quendro"
    # The first program of a new prefix waits for Wine to read the system's
    # faces; on a busy machine that takes a while.
    START_TIMEOUT = 120
    STILL_TIMEOUT = 20
    # Wine's Explorer-style Open dialog loads the shell's parts and lists the
    # folder before it shows, and its closing hands the choice back through
    # Wine's message queues: on a machine with a load of 8 to 12 the 10 s of
    # the Linux program's dialog ran out.
    DIALOG_TIMEOUT = 60
    # A copy goes through Wine's clipboard thread and then X's selection: on a
    # busy 2-core machine a copy in the Open dialog's name box took over 3 s.
    COPY_TIMEOUT = 30

    def __init__(self, wine, program, launcher=(), workdir=None):
        """wine: the Session; program: a Program, naming quendro.exe (the
        portable folder's, or an installed one: Program.at)."""
        self.wine = wine
        # The system scales the windows as wholes (1.25 at 120 DPI): each
        # control lies where the form puts it, times the scale.
        self.scale = wine.scale
        self.client = tuple(self.scaled(length) for length in client_size(program.form))
        self._holders = []
        if workdir is None:
            workdir = tempfile.mkdtemp(prefix="quendro-wine-start-")
            self._own_workdir = workdir
        # Files Wine writes have no execute permission, which the harness
        # asks of the program it starts by its Unix path.
        if program.path is not None and os.path.exists(program.path) and not os.access(program.path, os.X_OK):
            os.chmod(program.path, 0o755)
        try:
            super().__init__(wine.server, program, prefix=("wine", *launcher), workdir=workdir)
        except BaseException:
            # Whatever did start goes, so it cannot stand in for a later run's program.
            if hasattr(self, "proc"):
                for window in self.windows():
                    if window.pid:
                        with contextlib.suppress(ProcessLookupError):
                            os.kill(window.pid, signal.SIGKILL)
                self.pid = self.proc.pid
                self.close()
            raise

    def _find_main(self):
        if self.proc.poll() is not None and self.proc.returncode != 0:
            raise AssertionError(f"quendro.exe ended at start with status {self.proc.returncode}:\n{self.output()}")
        for window in self.windows():
            if window.title == self.TITLE and not window.transient_for:
                return window
        return None

    def windows(self):
        # A program started through a launcher is not the launcher's process:
        # its windows are the new ones of its class.
        return [w for w in self.server.x.top_levels()
                if w.wm_class[:1] == ("quendro.exe",) and w.id not in self._before]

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

    def scaled(self, length):
        """A length of the form's, as the system's scale draws it."""
        return round(length * self.scale)

    def widget_center(self, name):
        left, top, width, height = self.geometry[name]
        border, caption = frame_of(self.main, self.client)
        return (self.main.x + border + self.scaled(left + width // 2),
                self.main.y + caption + self.scaled(top + height // 2))

    def focus(self, window):
        """Clicks the window's title bar, as a user brings a window forward.
        Where the window is now: one placed after it was found (the Open
        dialog, moved into place once shown) would otherwise be clicked
        inside, and a control there would take the keys meant for another."""
        window = next((w for w in self.windows() if w.id == window.id), window)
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
            holder.wait(TOOL_TIMEOUT)
        if getattr(self, "_own_workdir", None):
            shutil.rmtree(self._own_workdir, ignore_errors=True)
