"""The built program as a native Wayland client, as a Wayland desktop session
starts it (XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY, no DISPLAY at all).

Run by with-weston.sh inside a compositor of its own, and inside a D-Bus
session of its own: the compositor has no input devices, so the program is
driven the way a screen reader drives it, over AT-SPI. It checks that the
program loaded Qt's Wayland platform, that its window shows (a screenshot
through weston-screenshooter goes to the output folder), that the info box
comes and goes, that "Chiudi" ends the program with exit status 0, and that
the program wrote nothing to its standard error: no warning about what
Wayland leaves to the compositor (placing and raising windows).

With --preload LIBRARY, the program runs with that library preloaded.

usage: program_on_wayland.py [--preload LIBRARY] QUENDRO OUTPUT_FOLDER
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

from quendro_test.atspi import TIMEOUT, expect, find, script_main, wait_for, wait_for_program


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def press(button):
    """The button's action, as a screen reader's user triggers it."""
    actions = button.queryAction()
    expect(actions.nActions > 0, f"'{button.name}' has no action")
    actions.doAction(0)


def screenshot(out, name):
    """The compositor's whole output, through its screenshot protocol."""
    folder = tempfile.mkdtemp(dir=out)
    try:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=TIMEOUT)
        shots = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))
        expect(len(shots) == 1, f"weston-screenshooter wrote {shots}")
        os.replace(shots[0], os.path.join(out, name))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def loaded_libraries(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        return {os.path.basename(line.split()[-1]) for line in maps if "/" in line}


def run(quendro, out, preload=None):
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="quendro-wayland-home-")
    log_path = os.path.join(home, "quendro.log")
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "QT_QPA_PLATFORM") and not name.startswith(("LC_", "LANGUAGE"))}
    env.update(XDG_SESSION_TYPE="wayland", XDG_CONFIG_HOME=os.path.join(home, "config"),
               LANG="C.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    if preload:
        # In the sanitizer build, its runtime then comes second.
        options = env.get("ASAN_OPTIONS", "")
        env.update(LD_PRELOAD=preload, ASAN_OPTIONS=f"{options}:verify_asan_link_order=0".lstrip(":"))
    with open(log_path, "wb") as log:
        program = subprocess.Popen([quendro], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        app = wait_for_program(program)
        main = wait_for("the main window to show", lambda: next(
            (w for w in app if w.name == "Quendro" and showing(w)), None))
        libraries = loaded_libraries(program.pid)
        expect("libqwayland-generic.so" in libraries or "libqwayland-egl.so" in libraries,
               "Qt's Wayland platform is not loaded")
        expect("libqxcb.so" not in libraries, "Qt's X11 platform is loaded")
        screenshot(out, "wayland-1-start.png")

        press(find(main, pyatspi.ROLE_PUSH_BUTTON, "Informazioni"))
        box = wait_for("the info box", lambda: next(
            (w for w in app if w.name == "Info" and showing(w)), None))
        screenshot(out, "wayland-2-info.png")
        press(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        wait_for("OK to hide the info box", lambda: not showing(box))

        press(find(main, pyatspi.ROLE_PUSH_BUTTON, "Chiudi"))
        code = program.wait(timeout=TIMEOUT)
        expect(code == 0, f"the program ended with exit code {code}")
        with open(log_path, encoding="utf-8", errors="replace") as log:
            output = log.read()
        expect(output == "", f"the program wrote to its standard error:\n{output}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    preloaded = None
    if sys.argv[1] == "--preload":
        preloaded = sys.argv.pop(2)
        del sys.argv[1]
    sys.exit(script_main(lambda quendro, out: run(quendro, out, preloaded), "a native Wayland client; its window showed, the info box came and went, "
                              "Chiudi ended it with exit status 0, nothing on standard error"))
