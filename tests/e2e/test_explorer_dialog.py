#!/usr/bin/env python3
"""The program's own Open dialog, driven in Xvfb with real keys and clicks
by an Italian user (LANG=it_IT.UTF-8): where it opens and how it grows, what
the name box makes of what is typed, its keys, its two views and their
order, names that are not UTF-8 and files that are not files, its places,
and how it looks at each text scale.

What the dialog shows is read as a screen reader reads it (AT-SPI, over a
session bus of the module's own that can start the accessibility bus and
nothing else); which folder it has read, from the program's trace
(QUENDRO_TRACE: "listed ROWS FOLDER" once a folder is read to its end);
what was chosen, from the main window's fields. Screenshots:
<shots>/explorer-*.png.
"""

import os
import shutil
import socket
import tempfile
import unittest
import warnings
from pathlib import Path

import pyatspi

from quendro_test.atspi import (application_of, center, extents, find, focused, showing, table_rows,
                                text_of)
from quendro_test.desktop import DesktopSession
from quendro_test.program import Program, start_for, step
from quendro_test.tools import require_tools
from quendro_test.waiting import Timeout, wait_until
from quendro_test.xserver import XServer

PROGRAM = Program.from_environment()
SCREEN = (1920, 1200)  # room for the dialog at twice its size
SERVER = None
SESSION = None


def setUpModule():
    global SERVER, SESSION
    # pyatspi reaches the parts through calls its library now calls deprecated.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    require_tools(("dbus-daemon", "xdotool", "xclip", "xprop"))
    SERVER = XServer.start(SCREEN)
    SESSION = DesktopSession()
    try:
        address = SESSION.start_bus(SERVER.env, accessibility=True)
    except BaseException:
        SESSION.stop()
        SERVER.stop()
        raise
    # This process reads the program over the same buses: the accessibility
    # bus is found through the session bus, or the X server's root window.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ["DISPLAY"] = SERVER.name


def tearDownModule():
    SESSION.stop()
    SERVER.stop()


def trace_of(app, folder):
    """The trace's lines about folder's listing, in order: (what, rows)."""
    lines = []
    for line in app.output().splitlines():
        parts = line.split(" ", 4)
        if parts[0] == "quendro-trace" and len(parts) == 5 and parts[2] in ("rows", "sorted", "listed") \
                and parts[4] == str(folder):
            lines.append((parts[2], int(parts[3])))
    return lines


def listings(app, folder):
    """How often the dialog has read folder to its end."""
    return sum(1 for what, _ in trace_of(app, folder) if what == "listed")


class ExplorerCase(unittest.TestCase):
    """The program run by an Italian user, with a screen reader's view of it."""

    def start(self, env=None, home=None):
        """The program; home: the user's home folder, with ~/.config and
        ~/.local/share where the user's files say where the places are."""
        env = {"LANG": "it_IT.UTF-8", "LC_ALL": None, "LANGUAGE": None, "QUENDRO_TRACE": "1",
               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
               "DBUS_SESSION_BUS_ADDRESS": SESSION.env["DBUS_SESSION_BUS_ADDRESS"], **(env or {})}
        if home is not None:
            env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                       XDG_DATA_HOME=str(home / ".local" / "share"))
        app = start_for(self, SERVER, PROGRAM, env=env)
        app.home = Path(home) if home is not None else app.tmp / "home"
        app.accessible = wait_until("the program on the accessibility bus",
                                    lambda: application_of(app.pid), timeout=20, ignoring=Exception)
        return app

    def folder(self, *names, files=()):
        """A fresh folder under the test's own, removed when the test ends,
        holding small files of those names."""
        base = Path(tempfile.mkdtemp(prefix="quendro-e2e-explorer-"))
        self.addCleanup(shutil.rmtree, base, ignore_errors=True)
        folder = base.joinpath(*names)
        folder.mkdir(parents=True, exist_ok=True)
        for name in files:
            (folder / name).write_text("ciao\n")
        return folder

    # -- the dialog as a screen reader finds it --------------------------------

    def open(self, app):
        """Scegli file; the dialog's window and its accessible, once the
        name box has the focus."""
        window = app.open_dialog()
        dialog = self.probe("the dialog on the accessibility bus", lambda: next(
            (o for o in app.accessible if o.getRole() == pyatspi.ROLE_DIALOG and showing(o)), None))
        self.probe("the focus in the name box", lambda: focused(self.name_box(dialog)))
        return window, dialog

    def probe(self, what, condition, timeout=10):
        return wait_until(what, condition, timeout=timeout, interval=0.1, ignoring=Exception)

    def settles(self, what, read, expected, timeout=10):
        """Waits until read() gives expected; fails showing what it gave."""
        try:
            self.probe(what, lambda: read() == expected, timeout)
        except Timeout:
            self.assertEqual(read(), expected, what)

    def part(self, dialog, role, name):
        found = find(dialog, role, name)
        if found is None:
            raise AssertionError(f"the dialog has no {pyatspi.Role(role)} {name!r}")
        return found

    def name_box(self, dialog):
        return self.part(dialog, pyatspi.ROLE_TEXT, "Nome file")

    def view(self, dialog):
        """The list of files shown: the details' table or the list."""
        for role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST):
            found = pyatspi.findDescendant(dialog, lambda o, r=role: o.getRole() == r and o.name == "File"
                                           and showing(o), breadth_first=True)
            if found is not None:
                return found
        raise AssertionError("the dialog shows no list of files")

    def rows(self, dialog):
        """The rows shown, each as its cells' texts (a list shows names alone)."""
        view = self.view(dialog)
        if view.getRole() == pyatspi.ROLE_LIST:
            # Qt tells the list's rows as a table too, each with every
            # column of the model: the first is the one the list shows.
            return [row[:1] for row in table_rows(view)]
        return table_rows(view)

    def names(self, dialog):
        return [row[0] for row in self.rows(dialog)]

    def wait_names(self, dialog, expected, what="the list"):
        """Waits until the list shows exactly expected, in that order."""
        self.settles(what, lambda: self.names(dialog), list(expected))

    def cell(self, dialog, name, column=0):
        table = self.view(dialog).queryTable()
        for row in range(table.nRows):
            if table.getAccessibleAt(row, 0).name == name:
                return table.getAccessibleAt(row, column)
        raise AssertionError(f"no row {name!r} in {self.names(dialog)}")

    def focused_part(self, dialog):
        """The part with the focus, as (role, name): a row's cell stands for
        its list."""
        part = pyatspi.findDescendant(dialog, focused, breadth_first=True)
        if part is None:
            return None
        if part.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM):
            part = part.parent
        return part.getRoleName(), part.name

    def click(self, app, accessible):
        """A click on the part: each a quarter of its width beside the one
        before, which a click in the same place soon after would make a
        double click (a heading would not sort, a row would open)."""
        left, top, width, height = extents(accessible)
        self.clicks = getattr(self, "clicks", 0) + 1
        app.click_at(left + width // 2 + (self.clicks % 3 - 1) * (width // 4), top + height // 2)

    # -- what the user does -----------------------------------------------------

    def go(self, app, window, folder, keys=None):
        """Types folder's path and Enter (or presses keys): waits until the
        dialog has read it once more."""
        before = listings(app, folder)
        if keys is None:
            app.enter_name(window, f"{folder}/")
            keys = ("Return",)
        app.focus(window)
        app.key(*keys)
        wait_until(f"{folder} to be listed", lambda: listings(app, folder) > before)

    def type_and_confirm(self, app, window, text, field_keys=()):
        app.enter_name(window, text, field_keys)
        app.confirm(window, expect_completion=bool(app.popups()))


class Opening(ExplorerCase):
    def test_title_focus_place_and_resizing(self):
        app = self.start()
        window, dialog = self.open(app)
        self.assertEqual((window.title, dialog.name), ("Apri", "Apri"))
        # Across the screen, not over the main window: centred, its top a
        # third of the way down the height it leaves free.
        self.assertEqual((window.x, window.y),
                         ((SERVER.width - window.width) // 2, (SERVER.height - window.height) // 3))
        app.screenshot("explorer-opened", still=True)

        # Grown by 200 x 140: the list takes it all, the name box the width,
        # the buttons keep to the right and bottom edges.
        grow = (200, 140)
        moves = [  # role, name, how the part moves (x, y) and grows (width, height)
            (pyatspi.ROLE_LABEL, "Cerca in:", (0, 0), (0, 0)),
            (pyatspi.ROLE_COMBO_BOX, None, (0, 0), (1, 0)),
            (pyatspi.ROLE_PUSH_BUTTON, "Indietro", (1, 0), (0, 0)),
            (pyatspi.ROLE_CHECK_BOX, "Dettagli", (1, 0), (0, 0)),
            (pyatspi.ROLE_LIST, "Risorse", (0, 0), (0, 1)),
            (pyatspi.ROLE_TABLE, "File", (0, 0), (1, 1)),
            (pyatspi.ROLE_LABEL, "Nome file:", (0, 1), (0, 0)),
            (pyatspi.ROLE_TEXT, "Nome file", (0, 1), (1, 0)),
            (pyatspi.ROLE_PUSH_BUTTON, "Apri", (1, 1), (0, 0)),
            (pyatspi.ROLE_PUSH_BUTTON, "Annulla", (1, 1), (0, 0)),
        ]

        def part(role, name):
            if name is None:
                return pyatspi.findDescendant(dialog, lambda o: o.getRole() == role)
            return self.part(dialog, role, name)

        before = {(role, name): extents(part(role, name)) for role, name, _, _ in moves}
        app.xdotool("windowsize", str(window.id), str(window.width + grow[0]), str(window.height + grow[1]))
        self.probe("the dialog to take its new size",
                   lambda: extents(dialog)[2:] == (window.width + grow[0], window.height + grow[1]))
        for role, name, (mx, my), (gx, gy) in moves:
            with self.subTest(part=name or pyatspi.Role(role)):
                x, y, w, h = before[(role, name)]
                expected = (x + mx * grow[0], y + my * grow[1], w + gx * grow[0], h + gy * grow[1])
                self.settles(f"{name} after the resize", lambda: extents(part(role, name)), expected)
        app.screenshot("explorer-grown", still=True)
        app.cancel_with_escape(window)
        self.assertEqual(app.fields(), ("-", "-"))


    def test_trace_tells_the_rows_before_the_listing(self):
        # What the benchmarks time a listing by: its last rows, then sorted
        # and listed, all of the same count.
        base = self.folder("Traccia", files=[f"nota{i}.txt" for i in range(12)])
        app = self.start()
        window, dialog = self.open(app)
        self.go(app, window, base)
        self.assertEqual(trace_of(app, base)[-3:], [("rows", 12), ("sorted", 12), ("listed", 12)])
        app.cancel_with_escape(window)


class TypedInput(ExplorerCase):
    def test_what_the_name_box_makes_of_typed_text(self):
        base = self.folder("Documenti", files=("relazione.txt", "relazione finale.odt", "nota.txt",
                                               "lettera.pdf"))
        for folder in ("sub", "sub/dentro", "Cartella"):
            (base / folder).mkdir()
        app = self.start()
        (app.home / "cartella di casa").mkdir()
        every = ["Cartella", "sub", "lettera.pdf", "nota.txt", "relazione finale.odt", "relazione.txt"]
        # (what, typed, the folder then entered or None, what the list then
        # shows or None, the name then typed or None, the path chosen)
        rows = [
            ("a name of no file in the folder", "nuovo.txt", None, None, None, base / "nuovo.txt"),
            ("a path whose folder does not exist", "/quendro-nessuna/cartella/lettera.txt", None, None, None,
             Path("/quendro-nessuna/cartella/lettera.txt")),
            ("an absolute folder path", str(base / "sub"), base / "sub", None, "primo.txt",
             base / "sub" / "primo.txt"),
            ("a relative folder path", "sub/dentro", base / "sub" / "dentro", None, "secondo.txt",
             base / "sub" / "dentro" / "secondo.txt"),
            ("~, the home folder", "~", app.home, None, "terzo.txt", app.home / "terzo.txt"),
            ("a folder under ~", "~/cartella di casa", app.home / "cartella di casa", None, "quarto.txt",
             app.home / "cartella di casa" / "quarto.txt"),
            ("..", "..", base.parent, None, "quinto.txt", base.parent / "quinto.txt"),
            ("a folder with its separator", "sub/", base / "sub", None, "sesto.txt", base / "sub" / "sesto.txt"),
            ("a pattern by suffix", "*.txt", None, ["Cartella", "sub", "nota.txt", "relazione.txt"], "nota.txt",
             base / "nota.txt"),
            ("a pattern with ? and *", "rel?zione*", None,
             ["Cartella", "sub", "relazione finale.odt", "relazione.txt"], "relazione finale.odt",
             base / "relazione finale.odt"),
            ("a name in quotes", '"nome tra virgolette.txt"', None, None, None, base / "nome tra virgolette.txt"),
        ]
        for what, typed, entered, shown, then, chosen in rows:
            with step(self, app, what, typed=typed):
                window, dialog = self.open(app)
                self.go(app, window, base)
                self.wait_names(dialog, every, "the folder typed")
                app.enter_name(window, typed)
                if entered is not None:
                    before = listings(app, entered)
                    app.key("Return")
                    wait_until(f"{entered} to be listed", lambda: listings(app, entered) > before)
                    self.settles("the name box once the folder is entered", lambda: text_of(self.name_box(dialog)),
                                 "")
                elif shown is not None:
                    app.key("Return")
                    self.wait_names(dialog, shown, "the list filtered")
                    app.screenshot(f"explorer-filtered-{len(shown)}", still=True)
                if then is None:
                    app.confirm(window, expect_completion=bool(app.popups()))
                else:
                    self.type_and_confirm(app, window, then)
                self.assertEqual(app.fields(), (str(chosen), chosen.name))

    def test_enter_on_a_folder_row_enters_it(self):
        base = self.folder("Documenti", files=("nota.txt",))
        (base / "Cartella").mkdir()
        app = self.start()
        window, dialog = self.open(app)
        self.go(app, window, base)
        self.wait_names(dialog, ["Cartella", "nota.txt"])
        self.click(app, self.cell(dialog, "Cartella"))
        self.probe("the clicked row selected",
                   lambda: self.cell(dialog, "Cartella").getState().contains(pyatspi.STATE_SELECTED))
        self.go(app, window, base / "Cartella", keys=("Return",))
        self.wait_names(dialog, [], "the folder entered")
        # The focus stays in the list: Ctrl+L takes it to the name box.
        self.type_and_confirm(app, window, "dentro.txt", ("ctrl+l",))
        self.assertEqual(app.fields(), (str(base / "Cartella" / "dentro.txt"), "dentro.txt"))


class Keys(ExplorerCase):
    def test_keys_of_the_dialog(self):
        base = self.folder("Tasti", files=("relazione.txt", "nota.txt", ".nascosto"))
        (base / "sub1" / "sub2").mkdir(parents=True)
        sub1 = base / "sub1"
        app = self.start()
        window, dialog = self.open(app)
        shown = ["sub1", "nota.txt", "relazione.txt"]

        def press(*keys):
            app.focus(window)
            app.key(*keys)

        def into_list(name="sub1"):
            """A click on a folder's row: the focus in the list, the name box as it was."""
            self.click(app, self.cell(dialog, name))
            self.settles("the focus after a click on a row", lambda: self.focused_part(dialog),
                         ("table", "File"))

        with step(self, app, "Tab goes through every control in order"):
            # Back and Forward can be pressed only with somewhere to go.
            self.go(app, window, base)
            self.go(app, window, sub1)
            self.go(app, window, base, keys=("alt+Left",))
            press("ctrl+l")
            order = [("push button", "Apri"), ("push button", "Annulla"), ("combo box", base.name),
                     ("push button", "Indietro"), ("push button", "Avanti"), ("push button", "Livello superiore"),
                     ("check box", "Elenco"), ("check box", "Dettagli"), ("list", "Risorse"), ("table", "File"),
                     ("text", "Nome file")]
            seen = []
            for _ in order:
                press("Tab")
                seen.append(self.probe("the focus to move", lambda: self.focused_part(dialog) not in (None, *seen[-1:])
                                       and self.focused_part(dialog)))
            self.assertEqual(seen, order)

        with step(self, app, "Alt+Up, and Backspace in the list, go to the folder above"):
            self.go(app, window, sub1)
            self.go(app, window, base, keys=("alt+Up",))
            self.go(app, window, sub1)
            into_list("sub2")
            self.go(app, window, base, keys=("BackSpace",))

        with step(self, app, "Alt+Left and Alt+Right go back and forward"):
            self.wait_names(dialog, shown)
            self.go(app, window, sub1)
            self.go(app, window, base, keys=("alt+Left",))
            self.go(app, window, sub1, keys=("alt+Right",))
            self.go(app, window, base, keys=("alt+Left",))

        with step(self, app, "F5 reads the folder again"):
            self.wait_names(dialog, shown)
            (base / "da fuori.txt").write_text("ciao\n")
            self.go(app, window, base, keys=("F5",))
            shown = ["sub1", "da fuori.txt", "nota.txt", "relazione.txt"]
            self.wait_names(dialog, shown)

        with step(self, app, "a file made outside shows without F5"):
            listed = listings(app, base)
            (base / "mentre guardi.txt").write_text("ciao\n")
            shown = ["sub1", "da fuori.txt", "mentre guardi.txt", "nota.txt", "relazione.txt"]
            self.wait_names(dialog, shown, "the list once the file is made")
            self.assertEqual(listings(app, base), listed, "the folder was read again")
            (base / "da fuori.txt").unlink()
            shown.remove("da fuori.txt")
            self.wait_names(dialog, shown, "the list once a file is removed")

        with step(self, app, "F4 opens Cerca in"):
            press("F4")
            combo = self.part(dialog, pyatspi.ROLE_COMBO_BOX, base.name)
            self.probe("the folders of Cerca in to show",
                       lambda: app.popups() and showing(combo.getChildAtIndex(0)))
            app.screenshot("explorer-look-in", still=True)
            press("Escape")
            self.probe("Cerca in to close", lambda: not app.popups())
            self.assertTrue(SERVER.x.is_viewable(window.id), "Escape in Cerca in closed the dialog")

        for keys, text in ((("ctrl+l",), ""), (("slash",), "/"), (("asciitilde",), "~")):
            with step(self, app, "from the list to the name box", keys=keys):
                into_list()
                press(*keys)
                self.settles("the focus", lambda: self.focused_part(dialog), ("text", "Nome file"))
                self.settles("the name box", lambda: text_of(self.name_box(dialog)), text)
                press("ctrl+a", "BackSpace")

        with step(self, app, "Ctrl+H shows the hidden files, and hides them again"):
            self.wait_names(dialog, shown, "the list before Ctrl+H")
            press("ctrl+h")
            self.wait_names(dialog, ["sub1", ".nascosto", "mentre guardi.txt", "nota.txt", "relazione.txt"],
                            "the list after Ctrl+H")
            press("ctrl+h")
            self.wait_names(dialog, shown, "the list after Ctrl+H again")

        with step(self, app, "type-ahead in the list selects a row, and Enter chooses it"):
            into_list()
            app.type("rel")
            self.settles("the name box after type-ahead", lambda: text_of(self.name_box(dialog)), "relazione.txt")
            self.assertTrue(self.cell(dialog, "relazione.txt").getState().contains(pyatspi.STATE_SELECTED))
            press("Return")
            app.wait_dialog_closed(window)
            self.assertEqual(app.fields(), (str(base / "relazione.txt"), "relazione.txt"))

        with step(self, app, "Escape cancels"):
            window, dialog = self.open(app)
            self.settles("the name box at the last choice", lambda: text_of(self.name_box(dialog)),
                         "relazione.txt")
            app.enter_name(window, "altro.txt")
            app.cancel_with_escape(window)
            self.assertEqual(app.fields(), (str(base / "relazione.txt"), "relazione.txt"))


class ViewsAndOrder(ExplorerCase):
    # name: (bytes, seconds after the first), the folders' own times kept.
    FILES = {"file10.txt": (300, 3), "file9.txt": (10, 20), "écru.pdf": (2000, 10), "elfo.odt": (50, 2),
             "ezio.txt": (5000, 15), "zeta.odt": (1, 7)}
    FOLDERS = {"Archivio": 5, "bozze": 1}

    @staticmethod
    def ink_width(shot, rect):
        """How wide a row's icon and name are drawn: from the first to the
        last column holding a pixel far darker than the background."""
        x, y, w, h = rect
        columns = [column for column in range(x, x + w)
                   if any(max(shot.pixel(column, row)) < 100 for row in range(y, y + h))]
        return columns[-1] - columns[0] + 1 if columns else 0

    def test_views_and_each_order(self):
        base = self.folder("Ordine")
        start = 1_700_000_000
        for name, (size, later) in self.FILES.items():
            (base / name).write_bytes(b"x" * size)
            os.utime(base / name, (start + later, start + later))
        for name, later in self.FOLDERS.items():
            (base / name).mkdir()
            os.utime(base / name, (start + later, start + later))
        app = self.start()
        window, dialog = self.open(app)
        self.go(app, window, base)
        # Folders first, whichever the order; numbers by their value, é
        # beside e, no case told apart.
        by_name = ["Archivio", "bozze", "écru.pdf", "elfo.odt", "ezio.txt", "file9.txt", "file10.txt", "zeta.odt"]
        self.wait_names(dialog, by_name, "the list as it opens, by name")

        widths = {}
        for button, role in (("Elenco", pyatspi.ROLE_LIST), ("Dettagli", pyatspi.ROLE_TABLE)):
            with step(self, app, "a view's button shows its view", button=button):
                self.click(app, self.part(dialog, pyatspi.ROLE_CHECK_BOX, button))
                self.settles("the view shown", lambda: self.view(dialog).getRole(), role)
                self.wait_names(dialog, by_name, "the names in that view")
                shot = app.picture(app.screenshot(f"explorer-view-{button.lower()}", still=True))
                widths[button] = {name: self.ink_width(shot, extents(self.cell(dialog, name))) for name in by_name}

        # (heading clicked, the order it then shows), each heading twice:
        # ascending, then descending.
        orders = [
            ("Nome", ["bozze", "Archivio", "zeta.odt", "file10.txt", "file9.txt", "ezio.txt", "elfo.odt",
                      "écru.pdf"]),
            ("Dimensione", ["Archivio", "bozze", "zeta.odt", "file9.txt", "elfo.odt", "file10.txt", "écru.pdf",
                            "ezio.txt"]),
            ("Dimensione", ["Archivio", "bozze", "ezio.txt", "écru.pdf", "file10.txt", "elfo.odt", "file9.txt",
                            "zeta.odt"]),
            ("Tipo", ["Archivio", "bozze", "elfo.odt", "zeta.odt", "écru.pdf", "ezio.txt", "file9.txt",
                      "file10.txt"]),
            ("Tipo", ["Archivio", "bozze", "ezio.txt", "file9.txt", "file10.txt", "écru.pdf", "elfo.odt",
                      "zeta.odt"]),
            ("Ultima modifica", ["bozze", "Archivio", "elfo.odt", "file10.txt", "zeta.odt", "écru.pdf", "ezio.txt",
                                 "file9.txt"]),
            ("Ultima modifica", ["Archivio", "bozze", "file9.txt", "ezio.txt", "écru.pdf", "zeta.odt", "file10.txt",
                                 "elfo.odt"]),
            ("Nome", by_name),
        ]
        for clicks, (heading, order) in enumerate(orders, 1):
            with step(self, app, "a click on a heading orders by its column", heading=heading, click=clicks):
                header = self.part(self.view(dialog), pyatspi.ROLE_TABLE_COLUMN_HEADER, heading)
                self.click(app, header)
                self.wait_names(dialog, order, f"the list after clicking {heading}")
        app.cancel_with_escape(window)
        with step(self, app, "each name shows whole in the list, as in the details"):
            # The details' name column is wide enough for these names: a
            # name drawn narrower in the list is cut there.
            self.assertEqual(widths.get("Elenco"), widths.get("Dettagli"))


class AnyName(ExplorerCase):
    def main_fields(self, app):
        """The main window's fields as a screen reader reads them."""
        return tuple(text_of(self.part(app.accessible, pyatspi.ROLE_TEXT, name))
                     for name in ("Percorso completo", "Nome del file"))

    def choose_row(self, app, shown, opened=None):
        """Scegli file (unless the dialog is opened), a click on the row
        shown so, Enter in the list."""
        window, dialog = opened or self.open(app)
        self.click(app, self.probe(f"the row {shown}", lambda: self.cell(dialog, shown)))
        self.probe("the row selected", lambda: self.cell(dialog, shown).getState().contains(pyatspi.STATE_SELECTED))
        app.focus(window)
        app.key("Return")
        app.wait_dialog_closed(window)

    def test_names_that_are_not_utf8_and_entries_that_are_not_files(self):
        base = self.folder("Strani", files=("café.txt", "caf\ufffd.txt"))
        os.close(os.open(bytes(base) + b"/caf\xe9.txt", os.O_WRONLY | os.O_CREAT, 0o644))
        os.mkfifo(base / "tubo")
        with socket.socket(socket.AF_UNIX) as presa:
            presa.bind(str(base / "presa"))
        os.symlink("nessuno", base / "rotto")
        app = self.start()
        window, dialog = self.open(app)
        self.go(app, window, base)
        # The stray byte is shown as its code, the pipe, the socket and the
        # dangling link without a size.
        self.settles("the rows", lambda: [row[:3] for row in self.rows(dialog)], [
            ["caf\\xE9.txt", "0 byte", "File TXT"], ["café.txt", "5 byte", "File TXT"],
            ["caf\ufffd.txt", "5 byte", "File TXT"], ["presa", "", "Socket"],
            ["rotto", "", "Collegamento non valido"], ["tubo", "", "Pipe con nome"]])
        app.screenshot("explorer-any-name", still=True)
        app.cancel_with_escape(window)

        # The program holds the stray byte as the lone surrogate U+DCE9,
        # which neither the clipboard nor the accessibility bus can carry:
        # both read it as "?" (Qt's UTF-8 for a lone surrogate). So read, the
        # three names that differ in one letter still read apart, and none
        # as the name shown in the list.
        for shown, name in (("caf\\xE9.txt", "caf?.txt"), ("café.txt", "café.txt"),
                            ("caf\ufffd.txt", "caf\ufffd.txt"), ("presa", "presa"), ("rotto", "rotto"),
                            ("tubo", "tubo")):
            with step(self, app, "a row clicked and Enter", row=shown):
                self.choose_row(app, shown)
                expected = (f"{base}/{name}", name)
                self.assertEqual(self.main_fields(app), expected, "as a screen reader reads the fields")
                self.assertEqual(app.fields(), expected, "as the fields are copied")

        with step(self, app, "a device"):
            window, dialog = self.open(app)
            self.go(app, window, "/dev")
            self.settles("the device's row", lambda: self.cell(dialog, "null", 1).name, "")
            self.assertEqual(self.cell(dialog, "null", 2).name, "Dispositivo")
            # Far down the list: the first row clicked, the name typed.
            self.click(app, self.cell(dialog, self.names(dialog)[0]))
            app.type("null")
            self.settles("the name box after type-ahead", lambda: text_of(self.name_box(dialog)), "null")
            app.key("Return")
            app.wait_dialog_closed(window)
            self.assertEqual(app.fields(), ("/dev/null", "null"))


class Places(ExplorerCase):
    def places(self, dialog):
        side = self.part(dialog, pyatspi.ROLE_LIST, "Risorse")
        return [side.getChildAtIndex(i).name for i in range(side.childCount)
                if showing(side.getChildAtIndex(i))]

    def test_places_of_the_user(self):
        home = self.folder("casa")
        elsewhere = self.folder("altrove")
        for name in ("Scrivania", "Documenti", "Scaricati"):
            (home / name).mkdir()
        for name in ("Progetti miei", "archivio", "musica"):
            (elsewhere / name).mkdir()
        config = home / ".config"
        (config / "gtk-3.0").mkdir(parents=True)
        (config / "user-dirs.dirs").write_text(
            '# Scritto da xdg-user-dirs-update\n'
            'XDG_DESKTOP_DIR="$HOME/Scrivania"\nXDG_DOCUMENTS_DIR="$HOME/Documenti"\n'
            'XDG_DOWNLOAD_DIR="$HOME/Scaricati"\nXDG_MUSIC_DIR="$HOME"\n')
        bookmarks = config / "gtk-3.0" / "bookmarks"
        bookmarks.write_text(f"file://{elsewhere}/Progetti%20miei Lavoro\nfile://{elsewhere}/archivio\n"
                             "sftp://example.org/srv Remoto\n")
        xbel = home / ".local" / "share" / "user-places.xbel"
        xbel.parent.mkdir(parents=True)
        xbel.write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel>
<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
 <bookmark href="file://{elsewhere}/musica"><title>Musica KDE</title></bookmark>
 <bookmark href="trash:/"><title>Cestino</title></bookmark>
</xbel>
""")
        app = self.start(home=home)
        window, dialog = self.open(app)
        own = ["casa", "Scrivania", "Documenti", "Scaricati"]
        self.settles("the places", lambda: self.places(dialog), [*own, "Lavoro", "archivio", "Musica KDE", "/"])
        app.screenshot("explorer-places", still=True)

        for label, folder in (("Documenti", home / "Documenti"), ("Lavoro", elsewhere / "Progetti miei"),
                              ("archivio", elsewhere / "archivio"), ("Musica KDE", elsewhere / "musica"),
                              ("/", Path("/")), ("casa", home)):
            with step(self, app, "a click on a place goes there", place=label):
                before = listings(app, folder)
                self.click(app, self.part(self.part(dialog, pyatspi.ROLE_LIST, "Risorse"), pyatspi.ROLE_LIST_ITEM,
                                          label))
                wait_until(f"{folder} to be listed", lambda: listings(app, folder) > before)
        app.cancel_with_escape(window)

        # Read again at each opening: a bookmarks file of one line too long
        # to read whole, a KDE file that is no XML at all.
        bookmarks.write_bytes(b"file://" + b"/cartella" * 400_000 + b" Enorme")
        xbel.write_bytes(b"\x00\xff<xbel><bookmark href=\"file:///\x00" + os.urandom(4096))
        with step(self, app, "files that cannot be read give no places"):
            window, dialog = self.open(app)
            self.settles("the places", lambda: self.places(dialog), [*own, "/"])
            self.type_and_confirm(app, window, f"{home}/Scaricati/lettera.txt")
            self.assertEqual(app.fields(), (f"{home}/Scaricati/lettera.txt", "lettera.txt"))


class Scales(ExplorerCase):
    """The dialog at each text scale a desktop sets through Xft.dpi."""

    DPIS = (96, 120, 144, 168, 192)
    # The parts whose texts must show whole, by role.
    PARTS = (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX,
             pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE)

    def set_dpi(self, dpi):
        SERVER.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n")

    def click_scaled(self, app, accessible, scale):
        """A click on a part: Qt gives a screen reader its places in the
        window's own pixels, before the scale."""
        x, y = center(accessible)
        app.click_at(round(x * scale), round(y * scale))

    def check_parts(self, dialog, shot, scale):
        """Every part of the dialog inside it and beside, never over, each
        other; each text drawn whole: no ink at the far end of a label or a
        heading, and a margin each side of a button's text."""
        left, top, width, height = extents(dialog)
        parts = [dialog.getChildAtIndex(i) for i in range(dialog.childCount)]
        parts = [(f"{part.getRoleName()} {part.name!r}", extents(part)) for part in parts
                 if part.getRole() in self.PARTS and showing(part) and extents(part)[2] > 0]
        table = self.view(dialog)
        headings = [(f"heading {h.name!r}", extents(h)) for h in (table.getChildAtIndex(i)
                    for i in range(table.childCount)) if h.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
        for group, within in ((parts, (left, top, width, height)), (headings, extents(table))):
            for name, (x, y, w, h) in group:
                self.assertTrue(within[0] <= x and x + w <= within[0] + within[2] and within[1] <= y
                                and y + h <= within[1] + within[3], f"{name} at {(x, y, w, h)} outside {within}")
            for i, (name, a) in enumerate(group):
                for other, b in group[i + 1:]:
                    apart = (a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0] or a[1] + a[3] <= b[1]
                             or b[1] + b[3] <= a[1])
                    self.assertTrue(apart, f"{name} at {a} overlaps {other} at {b}")

        def device(rect):
            x, y, w, h = rect
            return (round((x - left) * scale), round((y - top) * scale), round(w * scale), round(h * scale))

        def ink(rect):
            """The columns of rect holding text: pixels far darker than the
            frames and the background."""
            x, y, w, h = rect
            return [column for column in range(x, x + w)
                    if any(max(shot.pixel(column, row)) < 100 for row in range(y, y + h))]

        # The heading sorted by ("Nome", as the dialog opens) ends in its
        # arrow; a cut that falls between two words goes unseen.
        margin = max(2, round(2 * scale))
        for name, rect in [*((n, r) for n, r in headings if n != "heading 'Nome'"),
                           *((n, r) for n, r in parts if n.startswith("label") and "''" not in n)]:
            x, y, w, h = device(rect)
            inside = (x, y + margin, w - margin, h - 2 * margin)
            columns = ink(inside)
            self.assertTrue(columns, f"{name}: no text seen")
            self.assertLess(max(columns), x + w - 2 * margin, f"{name}: its text reaches its end, cut")
        for name, rect in parts:
            if name.startswith("push button") and name.split(" ", 2)[2] in ("'Apri'", "'Annulla'"):
                x, y, w, h = device(rect)
                frame = round(4 * scale)
                columns = ink((x + frame, y + frame, w - 2 * frame, h - 2 * frame))
                self.assertTrue(columns, f"{name}: no text seen")
                self.assertGreater(min(columns), x + frame + margin, f"{name}: its text reaches its left edge")
                self.assertLess(max(columns), x + w - frame - margin, f"{name}: its text reaches its right edge")

    def test_each_scale(self):
        self.addCleanup(SERVER.run, "xprop", "-root", "-remove", "RESOURCE_MANAGER")
        base = self.folder("Scala", files=("relazione finale del progetto.txt", "nota.txt"))
        (base / "Cartella").mkdir()
        for dpi in self.DPIS:
            with self.subTest(dpi=dpi):
                scale = dpi / 96
                self.set_dpi(dpi)
                app = self.start()
                self.click_scaled(app, self.part(app.accessible, pyatspi.ROLE_PUSH_BUTTON, "Scegli file"), scale)
                window = wait_until("the Open dialog to show", app.dialog)
                dialog = self.probe("the dialog on the accessibility bus", lambda: next(
                    (o for o in app.accessible if o.getRole() == pyatspi.ROLE_DIALOG and showing(o)), None))
                self.go(app, window, base)
                self.wait_names(dialog, ["Cartella", "nota.txt", "relazione finale del progetto.txt"])
                self.assertEqual((window.width, window.height), (round(800 * scale), round(460 * scale)))
                shot = app.picture(app.screenshot(f"explorer-scale-{dpi}", window, still=True))
                self.check_parts(dialog, shot, scale)
                app.cancel_with_escape(window)
                self.click_scaled(app, self.part(app.accessible, pyatspi.ROLE_PUSH_BUTTON, "Chiudi"), scale)
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
