"""A screen reader's view of the program, over AT-SPI (python3-pyatspi, in
Debian's own Python): finding the program and its parts by role and name,
and the frame of a script that checks it.
"""

import sys

import pyatspi

from .waiting import wait_until

TIMEOUT = 20.0


class Failure(AssertionError):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true (waiting.wait_until); an
    error reading the tree counts as not yet, as the tree changes under our
    feet while windows come and go."""
    return wait_until(what, probe, timeout, interval=0.1, ignoring=Exception)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Quendro":
            return app
    return None


def wait_for_program(program):
    """The started program's application on the accessibility bus, once it is
    there; fails at once if the program ends first."""
    def started():
        if program.poll() is not None:
            raise Failure(f"the program ended at start with status {program.returncode}")
        return application()

    return wait_for("the program on the accessibility bus", started)


def application_of(pid):
    """The application of the process with that id, if it is on the bus."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, role, name):
    return pyatspi.findDescendant(
        root, lambda o: o.getRole() == role and o.name == name, breadth_first=True)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def focused(accessible):
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def extents(accessible):
    """(left, top, width, height) on the screen."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def center(accessible):
    left, top, width, height = extents(accessible)
    return left + width // 2, top + height // 2


def table_rows(table):
    """Each row of a table (or a tree shown as one) as the names of its cells."""
    cells = table.queryTable()
    return [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
            for row in range(cells.nRows)]


def script_main(run_checks, passed):
    """main() of a script run as SCRIPT QUENDRO OUTPUT_FOLDER: runs
    run_checks(quendro, out) and says PASS (with passed) or FAIL; the exit
    status."""
    quendro, out = sys.argv[1], sys.argv[2]
    try:
        run_checks(quendro, out)
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"PASS: {passed}")
    return 0
