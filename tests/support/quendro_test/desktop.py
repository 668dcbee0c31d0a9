"""A desktop session of the tests' own, for the desktops' Open dialogs and
for GNOME's window manager.

DesktopSession gives a run its own home and XDG folders (GTK keeps its
recently used files, dconf its settings, there), a private D-Bus session bus
that can start nothing but dconf, and, when asked, the desktop portal
(xdg-desktop-portal with its GTK back end) on that bus. Everything it starts
runs in one process group, which stop() ends as a whole, so nothing the bus
started on demand outlives the test.

WindowManager runs mutter as the X11 window manager of a test server, in a
desktop session of its own.
"""

import contextlib
import dataclasses
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from . import session_bus
from .folders import private_user_folders
from .tools import TOOL_TIMEOUT
from .waiting import wait_until

PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_GTK = "/usr/libexec/xdg-desktop-portal-gtk"
DCONF_SERVICE = "/usr/share/dbus-1/services/ca.desrt.dconf.service"
ACCESSIBILITY_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"
TOOLS = ("dbus-daemon", "gdbus")
WM_TOOLS = ("mutter", "dbus-daemon")


def missing_tools(portal=False):
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if portal:
        missing += [path for path in (PORTAL, PORTAL_GTK) if not os.access(path, os.X_OK)]
    return missing


@dataclasses.dataclass(frozen=True)
class DialogKind:
    """Which Open dialog a Linux desktop shows the program."""
    theme: str | None  # QT_QPA_PLATFORMTHEME
    desktop: str | None  # XDG_CURRENT_DESKTOP
    portal: bool
    field_keys: tuple  # what takes the focus to the field a path is typed into


DIALOG_KINDS = {
    "own": DialogKind(theme=None, desktop=None, portal=False, field_keys=()),
    # GTK's dialog shows its location field on Ctrl+L.
    "gtk": DialogKind(theme="gtk3", desktop="GNOME", portal=False, field_keys=("ctrl+l",)),
    "portal": DialogKind(theme="xdgdesktopportal", desktop="GNOME", portal=True, field_keys=("ctrl+l",)),
}


def dialog_kind():
    """The kind QUENDRO_DIALOG names (own, gtk or portal; own if unset), and its name."""
    name = os.environ.get("QUENDRO_DIALOG", "own")
    return name, DIALOG_KINDS[name]


class DesktopSession:
    """Home, XDG folders and session bus of one test run; env is what a
    program started in it gets (on top of the X server's)."""

    def __init__(self, desktop=None):
        self.root = Path(tempfile.mkdtemp(prefix="quendro-e2e-session-"))
        # No accessibility bus here: GTK would ask the session bus for one.
        self.env = {**private_user_folders(self.root), "NO_AT_BRIDGE": "1"}
        self.home = Path(self.env["HOME"])
        self.config, self.data, self.runtime = (Path(self.env[name]) for name in (
            "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"))
        if desktop:
            self.env["XDG_CURRENT_DESKTOP"] = desktop
        self._group = None
        self._procs = []
        self.log_path = self.root / "session.log"
        self._log = open(self.log_path, "wb")

    def start_bus(self, x_env, accessibility=False):
        """Starts the session bus (session_bus.py); its address
        joins env. With accessibility, the bus can start the accessibility
        bus too, for a screen reader's view (atspi.py): the session's
        programs then join it."""
        services = self.root / "services"
        services.mkdir()
        if os.path.exists(DCONF_SERVICE):
            shutil.copy(DCONF_SERVICE, services)
        if accessibility:
            shutil.copy(ACCESSIBILITY_SERVICE, services)
            del self.env["NO_AT_BRIDGE"]
        bus, address = session_bus.start(str(self.runtime), str(services), **self._popen_args(x_env))
        self._adopt(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def start_portal(self, x_env, gtk_prefix=()):
        """The desktop portal and its GTK back end (which shows the dialog, run
        under gtk_prefix, e.g. strace), each once it may find the other."""
        self._spawn([*gtk_prefix, PORTAL_GTK], x_env)
        self.wait_for_name("org.freedesktop.impl.portal.desktop.gtk")
        self._spawn([PORTAL], x_env)
        self.wait_for_name("org.freedesktop.portal.Desktop")

    def wait_for_name(self, name, timeout=20):
        result = subprocess.run(["gdbus", "wait", "--address", self.env["DBUS_SESSION_BUS_ADDRESS"],
                                 "--timeout", str(timeout), name],
                                capture_output=True, timeout=timeout + TOOL_TIMEOUT)
        if result.returncode != 0:
            raise RuntimeError(f"{name} did not appear on the session bus: {result.stderr.decode()}"
                               f"; see {self.log_path}")

    def start(self, args, x_env):
        """Starts a program of the session (in its group, with its env)."""
        return self._spawn(args, x_env)

    def _popen_args(self, x_env):
        # One process group for all the session starts, led by its first process.
        return {"env": {**x_env, **self.env}, "stderr": self._log, "process_group": self._group or 0}

    def _adopt(self, proc):
        if self._group is None:
            self._group = proc.pid
        self._procs.append(proc)

    def _spawn(self, args, x_env):
        proc = subprocess.Popen(args, stdout=self._log, **self._popen_args(x_env))
        self._adopt(proc)
        return proc

    def output(self):
        self._log.flush()
        return self.log_path.read_text(errors="replace")

    def stop(self):
        """Ends the bus and all it started, then removes the folders."""
        if self._group is not None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self._group, signal.SIGTERM)
            for proc in self._procs:
                try:
                    proc.wait(TOOL_TIMEOUT)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            # Whatever the bus started on demand is in the group too.
            with contextlib.suppress(AssertionError):
                wait_until("the session's processes to end", lambda: not self._group_alive(), timeout=5)
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self._group, signal.SIGKILL)
            self._group = None
        self._log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def _group_alive(self):
        try:
            os.killpg(self._group, 0)
            return True
        except ProcessLookupError:
            return False


class WindowManager:
    """GNOME's window manager, mutter, managing a test server as an X11 window
    manager, in a desktop session of its own; stop() ends it all.

    It is ready once it has taken the screen: the root window names its check
    window (_NET_SUPPORTING_WM_CHECK), which names itself.
    """

    def __init__(self, server, timeout=30.0):
        self.server = server
        self.session = DesktopSession()
        try:
            # Its settings from a file of the session's: no animations, so
            # that a window shows at once, in full, where it comes to rest.
            settings = self.session.config / "glib-2.0" / "settings"
            settings.mkdir(parents=True)
            (settings / "keyfile").write_text("[org/gnome/desktop/interface]\nenable-animations=false\n")
            self.session.env["GSETTINGS_BACKEND"] = "keyfile"
            self.session.start_bus(server.env)
            self.proc = self.session.start(["mutter", "--x11", "--replace", "--sm-disable"], server.env)
            wait_until("mutter to manage the screen", self._managing, timeout)
        except BaseException:
            self.stop()
            raise

    def _managing(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"mutter ended with status {self.proc.returncode}:\n{self.output()}")
        x = self.server.x
        check = x.property(x.root, "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and x.property(check[0], "_NET_SUPPORTING_WM_CHECK") == check

    def output(self):
        return self.session.output()

    def stop(self):
        self.session.stop()

    # -- what it shows -----------------------------------------------------

    def frame(self, window):
        """The window's frame (left, top, width, height) as the window manager
        announces it (_NET_FRAME_EXTENTS); None until it has framed it."""
        extents = self.server.x.property(window.id, "_NET_FRAME_EXTENTS")
        if not extents or len(extents) != 4:
            return None
        left, right, top, bottom = extents
        return (window.x - left, window.y - top, window.width + left + right,
                window.height + top + bottom)

    def stacking(self):
        """The managed windows, bottom to top (_NET_CLIENT_LIST_STACKING)."""
        x = self.server.x
        return x.property(x.root, "_NET_CLIENT_LIST_STACKING") or []
