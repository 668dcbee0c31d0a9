"""A desktop session of the tests' own, for the desktops' Open dialogs.

DesktopSession gives a run its own home and XDG folders (GTK keeps its
recently used files, dconf its settings, there), a private D-Bus session bus
that can start nothing but dconf, and, when asked, the desktop portal
(xdg-desktop-portal with its GTK back end) on that bus. Everything it starts
runs in one process group, which stop() ends as a whole, so nothing the bus
started on demand outlives the test.
"""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from quendro_e2e import TOOL_TIMEOUT, wait_until  # which puts tests/support on the path

import session_bus  # noqa: E402  (tests/support)

PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_GTK = "/usr/libexec/xdg-desktop-portal-gtk"
DCONF_SERVICE = "/usr/share/dbus-1/services/ca.desrt.dconf.service"
TOOLS = ("dbus-daemon", "gdbus")


def missing_tools(portal=False):
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if portal:
        missing += [path for path in (PORTAL, PORTAL_GTK) if not os.access(path, os.X_OK)]
    return missing


class DesktopSession:
    """Home, XDG folders and session bus of one test run; env is what a
    program started in it gets (on top of the X server's)."""

    def __init__(self, desktop=None):
        self.root = Path(tempfile.mkdtemp(prefix="quendro-e2e-session-"))
        folders = {name: self.root / name for name in ("home", "config", "cache", "data", "state", "runtime")}
        for folder in folders.values():
            folder.mkdir(mode=0o700)
        self.home = folders["home"]
        self.config, self.data, self.runtime = folders["config"], folders["data"], folders["runtime"]
        self.env = {
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(folders["config"]),
            "XDG_CACHE_HOME": str(folders["cache"]),
            "XDG_DATA_HOME": str(folders["data"]),
            "XDG_STATE_HOME": str(folders["state"]),
            "XDG_RUNTIME_DIR": str(self.runtime),
            # No accessibility bus here: GTK would ask the session bus for one.
            "NO_AT_BRIDGE": "1",
        }
        if desktop:
            self.env["XDG_CURRENT_DESKTOP"] = desktop
        self._group = None
        self._procs = []
        self.log_path = self.root / "session.log"
        self._log = open(self.log_path, "wb")

    def start_bus(self, x_env):
        """Starts the session bus (tests/support/session_bus.py); its address
        joins env."""
        services = self.root / "services"
        services.mkdir()
        if os.path.exists(DCONF_SERVICE):
            shutil.copy(DCONF_SERVICE, services)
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
