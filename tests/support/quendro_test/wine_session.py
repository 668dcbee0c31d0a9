"""One Wine session for the Windows tests of a test run: a fresh Wine prefix,
one X server, one wineserver, shared by every Wine test of that run.

  python3 -m quendro_test.wine_session start DIR [--desktop-holder EXE] [--without-faces] [--dpi N]
      Ends whatever session DIR still holds, then makes DIR/prefix anew
      (wineboot, once for the whole run), starts a private Xvfb
      (xvfb.py) and keeps it and the wineserver running until stop.
      --desktop-holder runs that program (tests/windows/desktop_holder.cpp)
      for the whole session, so its desktop stays between two programs:
      wineserver closes a desktop a second after its last program ends, and
      a program started meanwhile met a desktop on its way out (it could end
      at once with status 1, or wait for a new one to be made).
      --without-faces leaves Wine's own faces and the stand-in for "Times New
      Roman" out of the prefix, as a new prefix of Debian's Wine has it (none
      of the classic faces). --dpi sets the display's scale as Windows'
      display settings do (LogPixels: 96 is 100 %, 120 is 125 %, 144 is
      150 %); without it the prefix keeps Wine's 96.
  python3 -m quendro_test.wine_session stop DIR
      Ends the session's Windows programs, its wineserver and its X server,
      and removes the prefix.
  python3 -m quendro_test.wine_session run DIR [--dll-dir FOLDER]... -- PROGRAM [ARGUMENT]...
      Runs a Windows program in the session (CTest's emulator for the test
      programs); the DLL folders go on its search path (WINEPATH). Its exit
      status is the program's.

Python tests use Session(DIR): the session's environment, its X server (an
xserver.XServer on the session's display, which the harness drives as it
drives a private one) and helpers for Windows paths.

Nothing is taken from or left in the user's home: HOME and the XDG folders of
every Wine process point into DIR, and Wine's menu builder, which would write
launchers for the installer's Start-menu entries into the desktop's menus, is
switched off.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from .folders import private_user_folders
from .waiting import wait_until
from .xserver import XServer
from .xvfb import Xvfb

SCREEN = (1280, 1024)
BOOT_TIMEOUT = 300  # seconds wineboot may take on a busy machine

# Debian's Wine looks for its own faces (Tahoma, MS Sans Serif, ...) under a
# path that does not resolve ("share/wine/../fonts"), so a new prefix has none
# of them; they go where Windows keeps its faces.
WINE_FONTS = Path("/usr/share/wine/fonts")

# What the prefix is told before the tests run: Wine draws the windows' frames
# and title bars itself, as Windows does (there is no window manager, and the
# tests click the real close box); a crash ends the program instead of opening
# the debugger's dialog; and "Times New Roman", which Wine does not ship, is
# the metric twin every Debian with fonts-liberation has (Wine's own way to
# stand a face in for another), as any Windows has the face itself.
REGISTRY = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="{managed}"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
"""
# The display's scale, as Windows' display settings keep it.
SCALE = r"""
[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:{dpi:08x}
"""
FACES = r"""
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"
"""


def _session_file(directory):
    return Path(directory) / "session.json"


def _base_env(directory, display):
    """The session's environment; its home and XDG folders are made here."""
    directory = Path(directory).resolve()
    return {
        "DISPLAY": display,
        "WINEPREFIX": str(directory / "prefix"),
        "WINEDEBUG": "-all",
        # No Mono or Gecko to install, no launchers written for Start-menu entries.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        **private_user_folders(directory),
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    }


def windows_path(path):
    """A Unix path as Windows programs under Wine name it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class Session:
    """A running session, as its start left it in DIR."""

    def __init__(self, directory):
        self.directory = Path(directory)
        info = json.loads(_session_file(directory).read_text())
        self.env = dict(os.environ, **info["env"])
        self.prefix = Path(info["env"]["WINEPREFIX"])
        self.display = info["env"]["DISPLAY"]
        # How much the system scales the windows: 1.25 at 120 DPI.
        self.scale = info.get("dpi", 96) / 96
        self._server = None

    @property
    def server(self):
        if self._server is None:
            self._server = XServer(self.display, self.env)
        return self._server

    def close(self):
        if self._server is not None:
            self._server.stop()
            self._server = None

    def c_drive(self):
        return self.prefix / "drive_c"

    def wine(self, *args, **kwargs):
        """Runs a Wine command in the session and waits for it."""
        kwargs.setdefault("timeout", 120)
        kwargs.setdefault("capture_output", True)
        return subprocess.run(["wine", *args], env=self.env, **kwargs)


def _detached(args, env, log):
    """Starts a program that outlives this one, holding none of its pipes."""
    return subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)


def start(directory, wine_frames=True, faces=True, dpi=None, desktop_holder=None):
    """wine_frames=False leaves the windows' frames to a window manager, as
    Wine does by default: the windows are then ordinary X top-levels (not
    override-redirect ones), which is what the benchmark's probe watches.
    faces=False leaves Wine's own faces out of C:\\windows\\Fonts, and
    "Times New Roman" without its stand-in. dpi: the display's LogPixels.
    desktop_holder: the program that keeps the desktop (see the module's
    text); it runs until stop, and start returns once it holds it."""
    directory = Path(directory).resolve()
    if _session_file(directory).exists():
        stop(directory)
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    with open(directory / "xvfb.log", "wb") as log:
        server = Xvfb(SCREEN, log=log)  # it stays; stop() ends it
    env_vars = _base_env(directory, server.display)
    _session_file(directory).write_text(
        json.dumps({"env": env_vars, "xvfb_pid": server.process.pid, "dpi": dpi or 96}))

    env = dict(os.environ, **env_vars)
    Path(env["WINEPREFIX"]).mkdir()
    started = time.monotonic()
    with open(directory / "wine.log", "ab") as log:
        # Kept running until stop, so each test starts its program at once.
        _detached(["wineserver", "--persistent"], env, log).wait(30)
        boot = _detached(["wine", "wineboot", "--init"], env, log)
        try:
            status = boot.wait(BOOT_TIMEOUT)
        except subprocess.TimeoutExpired:
            boot.kill()
            raise SystemExit(f"wineboot did not finish in {BOOT_TIMEOUT} s; see {directory / 'wine.log'}")
        if status != 0:
            raise SystemExit(f"wineboot failed ({status}); see {directory / 'wine.log'}")

        fonts = Path(env["WINEPREFIX"]) / "drive_c" / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        for face in WINE_FONTS.iterdir() if faces else ():
            target = fonts / face.name
            if not target.exists():
                target.symlink_to(face)
        settings = directory / "settings.reg"
        settings.write_text(REGISTRY.replace("{managed}", "N" if wine_frames else "Y") + (FACES if faces else "")
                            + (SCALE.format(dpi=dpi) if dpi else ""))
        if subprocess.run(["wine", "regedit", "/S", str(settings)], env=env, stdin=subprocess.DEVNULL,
                          stdout=log, stderr=log, timeout=120).returncode != 0:
            raise SystemExit(f"the prefix's settings were not taken; see {directory / 'wine.log'}")
        if desktop_holder:
            ready = directory / "desktop-held"
            holder = _detached(["wine", str(Path(desktop_holder).resolve()), windows_path(ready)], env, log)

            def held():
                if holder.poll() is not None:
                    raise AssertionError(f"the desktop holder ended ({holder.returncode}); see {directory / 'wine.log'}")
                return ready.exists()

            wait_until("the desktop holder to hold the desktop", held, timeout=BOOT_TIMEOUT)
    print(f"Wine session in {directory} on display {server.display}, "
          f"prefix made in {time.monotonic() - started:.1f} s")


def stop(directory):
    directory = Path(directory)
    try:
        info = json.loads(_session_file(directory).read_text())
    except FileNotFoundError:
        return
    env = dict(os.environ, **info["env"])
    subprocess.run(["wineserver", "--kill"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=False)
    pid = info["xvfb_pid"]

    def ended():
        try:  # reaped here when this process started it
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass
        return not Path(f"/proc/{pid}").exists()

    try:
        os.kill(pid, signal.SIGTERM)
        wait_until("the X server to end", ended, 20)
    except ProcessLookupError:
        pass
    _session_file(directory).unlink()
    shutil.rmtree(Path(info["env"]["WINEPREFIX"]), ignore_errors=True)
    print(f"Wine session in {directory} ended")


def run(directory, argv):
    dll_dirs = []
    while argv and argv[0] == "--dll-dir":
        dll_dirs.append(argv[1])
        argv = argv[2:]
    if not argv or argv[0] != "--" or len(argv) < 2:
        raise SystemExit("usage: python3 -m quendro_test.wine_session run DIR [--dll-dir FOLDER]... -- PROGRAM [ARGUMENT]...")
    env = with_qt_settings(with_dll_dirs(Session(directory).env, dll_dirs))
    status = subprocess.run(["wine", *argv[1:]], env=env, check=False).returncode
    if status != 0:
        # Wine says nothing of a program that could not start (its messages
        # are off): the status at least tells that from a failed test.
        print(f"wine_session run: {argv[1]} ended with status {status}", file=sys.stderr)
    sys.exit(status)


def with_dll_dirs(env, dll_dirs):
    """A copy of env in which a Windows program finds its DLLs in the Unix
    folders dll_dirs too (WINEPATH)."""
    env = dict(env)
    if dll_dirs:
        env["WINEPATH"] = ";".join(windows_path(d) for d in dll_dirs)
    return env


def with_qt_settings(env):
    """A copy of env whose QT_* variables a Windows program sees.

    Wine hands a Windows program the Unix environment less every QT_*
    variable (meant for the system's own Qt, not a Windows one), but gives it
    each WINEQT_* variable as the QT_* one. QT_FORCE_STDERR_LOGGING makes Qt
    and QtTest write to the program's standard output and error rather than
    to the debugger's log.
    """
    env = dict(env, QT_FORCE_STDERR_LOGGING="1")
    env.update({f"WINE{name}": value for name, value in env.items() if name.startswith("QT_")})
    return env


def _start_options(options):
    """start's keyword arguments from its command-line options."""
    kwargs = {}
    while options:
        if options[0] == "--without-faces":
            kwargs["faces"] = False
            options = options[1:]
        elif options[0] == "--desktop-holder" and len(options) > 1:
            kwargs["desktop_holder"] = options[1]
            options = options[2:]
        elif options[0] == "--dpi" and len(options) > 1 and options[1].isdigit():
            kwargs["dpi"] = int(options[1])
            options = options[2:]
        else:
            raise SystemExit(__doc__)
    return kwargs


def main(argv):
    if len(argv) >= 3 and argv[1] == "start":
        start(argv[2], **_start_options(argv[3:]))
    elif len(argv) >= 3 and argv[1] == "stop":
        stop(argv[2])
    elif len(argv) >= 3 and argv[1] == "run":
        run(argv[2], argv[3:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
