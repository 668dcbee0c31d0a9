"""Harness for the end-to-end tests: the built quendro in its own Xvfb.

Each test server is a fresh Xvfb on a display number the server picks itself
(-displayfd), so parallel test runs never collide. Most tests run without a
window manager: keyboard focus is given explicitly (xdotool windowfocus), and
the close box is the WM_DELETE_WINDOW message a window manager would send
(see x11.py). Where stacking and placement matter, WindowManager
(desktop_session.py) runs GNOME's window manager, mutter, on the server.

Every process a test starts gets a home, config, cache, data, state and
runtime folders of its own (private_user_folders), so no test reads or writes
the user's files.

The program is driven only from outside, the way a user drives it: real
pointer clicks and key presses through XTEST (xdotool), fields read back
through the clipboard (click, select all, copy, then xclip), screenshots with
ImageMagick's import. Every wait is on a condition with a deadline.

Environment (set by CTest, see CMakeLists.txt):
  QUENDRO_BIN        the program under test
  QUENDRO_UI_FILE    the main window's form, for where its controls lie (the
                     info box's form, Unit2.ui, lies beside it)
  QUENDRO_E2E_SHOTS  where screenshots go
"""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid
from pathlib import Path

import x11

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "support"))

from ui_layout import ui_geometry  # noqa: E402  (the tests read the layout through here too)
from xvfb import Xvfb  # noqa: E402
QUENDRO = os.environ.get("QUENDRO_BIN", "")
UI_FILE = Path(os.environ.get("QUENDRO_UI_FILE", HERE.parent.parent / "src" / "Unit1.ui"))
INFO_UI_FILE = UI_FILE.with_name("Unit2.ui")  # the info box's form, beside the main window's
SHOTS = Path(os.environ.get("QUENDRO_E2E_SHOTS", Path.cwd() / "e2e-screenshots"))

TOOL_TIMEOUT = 20  # seconds any one helper program may take
TOOLS = ("Xvfb", "xdotool", "xclip", "import")


class Timeout(AssertionError):
    pass


def wait_until(what, condition, timeout=10.0, interval=0.05):
    """Polls condition until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:g} s waiting for {what} (last seen: {last!r})")
        time.sleep(interval)


def missing_tools(extra=()):
    return [tool for tool in (*TOOLS, *extra) if shutil.which(tool) is None]


@contextlib.contextmanager
def known_fault(reason):
    """Marks a check that fails today for a reason outside the tested code.

    The check still runs; while it fails, the failure is reported as expected.
    Once it passes, the marker itself fails, so it gets removed.
    """
    try:
        yield
    except AssertionError as failure:
        print(f"\nEXPECTED FAILURE (known fault: {reason}):\n  {failure}", file=sys.stderr)
        return
    raise AssertionError(f"this check passes now, so the known fault seems fixed; "
                         f"remove its known_fault marker: {reason}")


def private_user_folders(base):
    """A home and XDG folders of their own, under base, as environment
    variables: whatever a program keeps for its user goes there."""
    base = Path(base)
    folders = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
               "XDG_DATA_HOME": "data", "XDG_STATE_HOME": "state", "XDG_RUNTIME_DIR": "runtime"}
    env = {}
    for variable, name in folders.items():
        folder = base / name
        folder.mkdir(mode=0o700, exist_ok=True)
        env[variable] = str(folder)
    return env


class XServer:
    """A private Xvfb (tests/support/xvfb.py) and a connection to it;
    stop() (or kill(), to lose the display) ends it."""

    def __init__(self, size=(1280, 1024)):
        self.width, self.height = size
        self.tmp = Path(tempfile.mkdtemp(prefix="quendro-e2e-x-"))
        self.log = open(self.tmp / "xvfb.log", "wb")
        self.xvfb = Xvfb(size, log=self.log)
        self.name = self.xvfb.display
        self.x = x11.Display(self.name)
        self.env = dict(os.environ, DISPLAY=self.name)

    def run(self, *args, input=None, check=True):
        return subprocess.run(args, env=self.env, input=input, capture_output=True,
                              timeout=TOOL_TIMEOUT, check=check)

    def kill(self):
        """Takes the display away at once, as a crashed or lost X server would."""
        self.x.close()
        self.xvfb.kill()

    def stop(self):
        self.x.close()
        self.xvfb.stop()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Quendro:
    """The program running on a test server, and what a user can do with it."""

    START_TIMEOUT = 30  # seconds for the main window to show
    STILL_TIMEOUT = 15  # seconds for the screen to stand still for a screenshot

    def __init__(self, server, prefix=(), workdir=None, env=None):
        if not QUENDRO or not os.access(QUENDRO, os.X_OK):
            raise RuntimeError(f"QUENDRO_BIN does not name the built program: {QUENDRO!r}")
        self.server = server
        self.geometry = ui_geometry(UI_FILE)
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
        self.proc = subprocess.Popen([*prefix, QUENDRO], cwd=self.workdir, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.main = wait_until("the main window to show", self._find_main, timeout=self.START_TIMEOUT)
        self.pid = self.main.pid or self.proc.pid

    # -- windows -----------------------------------------------------------

    def windows(self):
        """The program's windows that are on the screen now."""
        return [w for w in self.server.x.top_levels() if w.wm_class[:1] == ("quendro",)]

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

    def widget_centre(self, name):
        left, top, width, height = self.geometry[name]
        return self.main.x + left + width // 2, self.main.y + top + height // 2

    def click(self, name):
        """Clicks the middle of the main window's control with that object name."""
        self.focus(self.main)
        self.click_at(*self.widget_centre(name))

    # -- clipboard -----------------------------------------------------------

    def clipboard(self):
        result = self.server.run("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING", check=False)
        return result.stdout.decode("utf-8", "surrogateescape") if result.returncode == 0 else None

    def copy_all(self, timeout=3.0):
        """Select all, copy, and what the clipboard then holds.

        A marker of ours holds the clipboard first, so that text left there by
        an earlier copy can never pass for the answer.
        """
        marker = f"quendro-e2e-{uuid.uuid4()}"
        holder = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], env=self.server.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            holder.stdin.write(marker.encode())
            holder.stdin.close()
            wait_until("the clipboard to hold the marker", lambda: self.clipboard() == marker)
            self.key("ctrl+a", "ctrl+c")

            def copied():
                text = self.clipboard()
                return (text,) if text is not None and text != marker else None

            return wait_until("the copied text", copied, timeout=timeout)[0]
        finally:
            if holder.poll() is None:
                holder.terminate()
            holder.wait(TOOL_TIMEOUT)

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
        return wait_until("the Open dialog to show", self.dialog)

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
            seen = self.copy_all()
            if seen == text:
                return
        raise AssertionError(f"the dialog's name box holds {seen!r}, not the typed {text!r}")

    def wait_dialog_closed(self, dialog, timeout=10.0):
        wait_until("the Open dialog to close", lambda: not self.server.x.is_viewable(dialog.id), timeout)

    def confirm(self, dialog, expect_completion=False):
        """Enter in the name box. With expect_completion, first waits (briefly)
        for the completion list that a user sees under a typed existing name."""
        if expect_completion:
            with contextlib.suppress(Timeout):
                wait_until("the completion list", self.popups, timeout=5)
        self.key("Return")
        self.wait_dialog_closed(dialog)

    def cancel_with_escape(self, dialog):
        """Escape until the dialog goes: the first may only close the completion list."""
        for attempt in range(3):
            self.focus(dialog)
            if self.popups():
                self.key("Escape")
                with contextlib.suppress(Timeout):
                    wait_until("the completion list to close", lambda: not self.popups(), timeout=2)
            self.key("Escape")
            try:
                self.wait_dialog_closed(dialog, timeout=2)
                return
            except Timeout:
                if attempt == 2:
                    raise

    def choose(self, path, expect_completion=None):
        """Scegli file, type the path, Enter: the whole choice as a user makes it."""
        dialog = self.open_dialog()
        self.enter_name(dialog, path)
        if expect_completion is None:
            # The dialog lists (and so completes) regular files and folders only.
            expect_completion = os.path.isfile(path)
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
        path. still: once two in a row are alike (a window that fills itself,
        or is painted, a while after it shows)."""
        if not still:
            return self._shoot(name, window)
        previous = []

        def alike():
            path = self._shoot(name, window)
            pixels = self.picture(path).data
            same = previous == [pixels]
            previous[:] = [pixels]
            return path if same else None

        return wait_until(f"the screen to stand still for {name}", alike, timeout=self.STILL_TIMEOUT, interval=0.3)

    def _shoot(self, name, window):
        SHOTS.mkdir(parents=True, exist_ok=True)
        target = SHOTS / f"{name}.png"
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


class Picture:
    """An RGB picture read from binary PPM, as ImageMagick writes it."""

    def __init__(self, ppm):
        # Magic, width, height and largest value, each ended by one blank
        # (convert writes no comments).
        header = re.match(rb"P6\s(\d+)\s(\d+)\s255\s", ppm)
        if not header:
            raise ValueError(f"not an 8-bit binary PPM: {ppm[:20]!r}")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.data = ppm[header.end():]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def pixels(self, rect):
        """The pixels of (left, top, width, height), row by row."""
        left, top, width, height = rect
        return [self.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


def start_for(test, server, **kwargs):
    """The program started for a unittest case: it goes when the case ends,
    and the case fails if a sanitizer reported anything meanwhile."""
    app = Quendro(server, **kwargs)
    test.addCleanup(app.close)
    # Runs before close(), while the program's output is still there.
    test.addCleanup(lambda: test.assertEqual(sanitizer_reports(app.output()), [], app.output()))
    return app


def without_leak_check():
    """Environment for a run that LeakSanitizer cannot judge: one under ptrace
    (LeakSanitizer does not work there), or one that Qt ends with exit() from
    deep inside the event loop, when nothing gets torn down. Memory errors
    and undefined behaviour are still reported."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return {"ASAN_OPTIONS": f"{options}:detect_leaks=0" if options else "detect_leaks=0"}


def connection_warnings(output):
    """The lines in which Qt warns about a connection (as tests/AddTest.cmake
    and tests/support/TestMain.cpp look for them in the other tests)."""
    marks = ("QObject::connect: ", "QObject::disconnect: ", "No such signal", "No such slot",
             "QMetaObject::connectSlotsByName: ")
    return [line for line in output.splitlines() if any(mark in line for mark in marks)]


def sanitizer_reports(output):
    """The lines in which AddressSanitizer, LeakSanitizer or UBSan report a fault."""
    marks = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")
    return [line for line in output.splitlines() if any(mark in line for mark in marks)]


def exit_description(status):
    if status is None:
        return "still running"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return f"exit code {status}"


# -- strace logs ---------------------------------------------------------------

_HEX = r"((?:\\x[0-9a-f]{2})*)"
_SYSCALL = re.compile(r"^(\d+)\s+(?:<\.\.\. )?(open|openat|openat2|creat|execve|execveat)\b(.*)$")
_DIRFD_AND_NAME = re.compile(r"^\((?:AT_FDCWD|-?\d+)<" + _HEX + r">, \"" + _HEX + r"\"")
_FIRST_NAME = re.compile(r"^\(\"" + _HEX + r"\"")
_RESULT_PATH = re.compile(r"= \d+<" + _HEX + r">")


def _unhex(text):
    return os.fsdecode(bytes.fromhex(text.replace("\\x", "")))


class FileAccesses:
    """Which paths a process tree opened or executed, from a log written by
    strace with the options in STRACE.

    -xx writes every string as hex escapes, so names come back byte for byte;
    -y adds the path behind each descriptor, so a name opened relative to a
    folder descriptor, or through a link, is caught by its full path too.
    QUENDRO_E2E_STRACE_STACKS=1 adds each call's stack (-k), at a cost of
    several seconds per run.
    """

    STRACE = ("strace", "-f", "--seccomp-bpf", "-qq", "-y", "-xx", "-s", "65536",
              *(("-k",) if os.environ.get("QUENDRO_E2E_STRACE_STACKS") == "1" else ()),
              "-e", "trace=open,openat,openat2,creat,execve,execveat")

    def __init__(self, log_path):
        self.calls = []  # (line, paths, stack lines)
        for line in Path(log_path).read_text(errors="replace").splitlines():
            if line.startswith(" > "):
                if self.calls:
                    self.calls[-1][2].append(line.strip())
                continue
            match = _SYSCALL.match(line)
            if not match:
                continue
            name, rest = match.group(2), match.group(3)
            paths = set()
            if name in ("openat", "openat2", "execveat"):
                both = _DIRFD_AND_NAME.match(rest)
                if both:
                    folder, file = _unhex(both.group(1)), _unhex(both.group(2))
                    paths.add(file if file.startswith("/") else os.path.join(folder, file))
            else:
                first = _FIRST_NAME.match(rest)
                if first:
                    paths.add(_unhex(first.group(1)))
            for result in _RESULT_PATH.finditer(rest):
                paths.add(_unhex(result.group(1)))
            self.calls.append((line, paths, []))

    # The same, and the reading of folders, to tell when a listing is complete.
    STRACE_LISTING = (*STRACE[:-1], STRACE[-1] + ",getdents64")

    def touching(self, path):
        """The calls that named path, or reached it through links."""
        wanted = {path, os.path.realpath(path)}
        return [(line, stack) for line, paths, stack in self.calls if paths & wanted]

    @staticmethod
    def describe(calls, limit=3):
        text = []
        for line, stack in calls[:limit]:
            text.append(re.sub(r"((?:\\x[0-9a-f]{2})+)", lambda m: repr(_unhex(m.group(1)))[1:-1], line))
            text.extend("    " + frame for frame in stack[:25])
        return "\n".join(text)


_GETDENTS = re.compile(r"^(\d+)\s+getdents64\(\d+<" + _HEX + r">, (.*)$")
_GETDENTS_RESUMED = re.compile(r"^(\d+)\s+<\.\.\. getdents64 resumed>(.*)$")


def folder_listings(log_path, folder):
    """How often a process in a log written with FileAccesses.STRACE_LISTING
    read folder to its end (getdents64 returned 0), as a listing does once it
    has every entry; a call that another thread interrupted is followed to its
    resumption."""
    folder = os.path.realpath(folder)
    pending = {}
    count = 0
    for line in Path(log_path).read_text(errors="replace").splitlines():
        start = _GETDENTS.match(line)
        if start:
            pid, path, rest = start.group(1), _unhex(start.group(2)), start.group(3)
            if rest.endswith("<unfinished ...>"):
                pending[pid] = path
            elif path == folder and rest.endswith(" = 0"):
                count += 1
            continue
        resumed = _GETDENTS_RESUMED.match(line)
        if resumed and pending.pop(resumed.group(1), None) == folder and resumed.group(2).endswith(" = 0"):
            count += 1
    return count
