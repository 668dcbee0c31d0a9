"""Reads the program's windows the way a screen reader does, over AT-SPI.

Starts the built program in the X server and accessibility bus it is given,
finds the two fields by their accessible names, chooses a file as a user would
(a click on "Scegli file", the path typed in the Open dialog, Enter), reads the
chosen path and name back from the fields, reads the info box's named parts
and hides it with "OK", and closes the program with "Chiudi". Screenshots go
to the output folder.

usage: atspi_fields.py QUENDRO OUTPUT_FOLDER
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

from quendro_test.atspi import TIMEOUT, expect, find, script_main, wait_for, wait_for_program


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def states(accessible):
    return accessible.getState()


def labels_of(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def parts_of(accessible):
    """Each named part below accessible, by role, for a failure to name."""
    found = pyatspi.findAllDescendants(accessible, lambda o: bool(o.name))
    return sorted(f"{o.getRoleName()} '{o.name}'" for o in found)


def center(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(accessible):
    x, y = center(accessible)
    xdotool("mousemove", str(x), str(y), "click", "1")


def visible_windows(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, check=False)
    return found.stdout.split()


def screenshot(folder, name):
    subprocess.run(["import", "-window", "root", os.path.join(folder, name)], check=False)


def run(quendro, out):
    os.makedirs(out, exist_ok=True)
    for old in ("atspi-1-start.png", "atspi-2-dialog.png", "atspi-3-chosen.png", "atspi-4-info.png",
                "atspi-failure.png"):
        if os.path.exists(os.path.join(out, old)):
            os.remove(os.path.join(out, old))
    folder = tempfile.mkdtemp(prefix="quendro-atspi-")
    name = "la mia lettera.vecchia.txt"
    chosen = os.path.join(folder, name)
    with open(chosen, "w", encoding="utf-8") as f:
        f.write("prova\n")

    # An Italian user: the Open dialog is titled "Apri".
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANGUAGE"))}
    env["LANG"] = "it_IT.UTF-8"
    program = subprocess.Popen([quendro], env=env)
    try:
        app = wait_for_program(program)
        fields = {}
        for field, label in (("Percorso completo", "Percorso completo"), ("Nome del file", "Quendro")):
            edit = wait_for(f"the field '{field}'", lambda f=field: find(app, pyatspi.ROLE_TEXT, f))
            expect(text_of(edit) == "-", f"'{field}' reads {text_of(edit)!r} before any choice")
            st = states(edit)
            expect(st.contains(pyatspi.STATE_FOCUSABLE), f"'{field}' cannot take the focus")
            expect(st.contains(pyatspi.STATE_READ_ONLY), f"'{field}' is not read-only")
            expect(edit.description, f"'{field}' has no description")
            expect(labels_of(edit) == [label], f"'{field}' is labelled by {labels_of(edit)}")
            fields[field] = edit
        for button in ("Scegli file", "Informazioni", "Chiudi"):
            wait_for(f"the button '{button}'", lambda b=button: find(app, pyatspi.ROLE_PUSH_BUTTON, b))
        screenshot(out, "atspi-1-start.png")

        # Tab goes from "Scegli file" past the buttons to the path field.
        click(find(app, pyatspi.ROLE_LABEL, "Percorso completo"))
        fields["Percorso completo"].queryComponent().grabFocus()
        wait_for("the path field to take the focus",
                 lambda: states(fields["Percorso completo"]).contains(pyatspi.STATE_FOCUSED))
        xdotool("key", "Tab")
        wait_for("Tab to move the focus to the name field",
                 lambda: states(fields["Nome del file"]).contains(pyatspi.STATE_FOCUSED))

        click(find(app, pyatspi.ROLE_PUSH_BUTTON, "Scegli file"))
        dialog = wait_for("the Open dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Apri"))
        name_box = wait_for("the focus in the dialog's name box", lambda: pyatspi.findDescendant(
            dialog, lambda o: o.getRole() == pyatspi.ROLE_TEXT
            and o.getState().contains(pyatspi.STATE_FOCUSED)))
        expect(name_box.name == "Nome file", f"the name box is named {name_box.name!r}")
        # Every control by its Italian name, as the dialog's form names them.
        for role, part in ((pyatspi.ROLE_LABEL, "Cerca in:"),
                           (pyatspi.ROLE_LABEL, "Nome file:"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Indietro"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Avanti"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Livello superiore"),
                           (pyatspi.ROLE_CHECK_BOX, "Elenco"),
                           (pyatspi.ROLE_CHECK_BOX, "Dettagli"),
                           (pyatspi.ROLE_LIST, "Risorse"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Apri"),
                           (pyatspi.ROLE_PUSH_BUTTON, "Annulla")):
            # The parts are named only when one is missing: walking all of
            # them while the list's rows come and go meets rows already gone.
            if find(dialog, role, part) is None:
                expect(False, f"the Open dialog has no {role} '{part}'; it has {parts_of(dialog)}")
        # The rows are readable: the list shows the home folder, where the
        # program's own folders are.
        rows = wait_for("the list of files", lambda: pyatspi.findDescendant(
            dialog, lambda o: o.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE)
            and o.name == "File"))
        table = rows.queryTable()
        headings = [table.getColumnDescription(c) for c in range(4)]
        expect(headings == ["Nome", "Dimensione", "Tipo", "Ultima modifica"],
               f"the list's columns are {headings}")
        # The folder typed and Enter: the dialog goes there, and its row reads
        # as the columns show it.
        xdotool("type", "--delay", "20", folder)
        xdotool("key", "Return")

        def row_cells():
            table = rows.queryTable()
            for row in range(table.nRows):
                cells = [table.getAccessibleAt(row, c).name for c in range(table.nColumns)]
                if cells and cells[0] == name:
                    return cells
            return None
        cells = wait_for("the chosen file's row", row_cells)
        expect(cells[1:3] == ["6 byte", "File TXT"] and cells[3],
               f"the chosen file's row reads {cells}")
        expect(text_of(name_box) == "", f"the name box still reads {text_of(name_box)!r}")
        xdotool("type", "--delay", "20", chosen)
        wait_for("the typed path in the name box", lambda: text_of(name_box) == chosen)
        screenshot(out, "atspi-2-dialog.png")
        xdotool("key", "Return")
        wait_for("the chosen path in the path field",
                 lambda: text_of(fields["Percorso completo"]) == chosen)
        wait_for("the dialog to go",
                 lambda: len(visible_windows(program.pid)) == 1)
        expect(text_of(fields["Nome del file"]) == name,
               f"the name field reads {text_of(fields['Nome del file'])!r}, not {name!r}")
        screenshot(out, "atspi-3-chosen.png")

        # The info box: every part named, its text readable, "OK" found by name.
        click(find(app, pyatspi.ROLE_PUSH_BUTTON, "Informazioni"))
        box = wait_for("the info box", lambda: next(
            (w for w in app if w.name == "Info" and w.getState().contains(pyatspi.STATE_SHOWING)), None))
        for role, part in ((pyatspi.ROLE_IMAGE, "Immagine di Quendro"),
                           (pyatspi.ROLE_TEXT, "Informazioni sul programma"),
                           (pyatspi.ROLE_PUSH_BUTTON, "OK")):
            found = find(box, role, part)
            expect(found is not None, f"the info box has nothing named '{part}'")
            expect(found.description, f"'{part}' in the info box has no description")
        expect(find(box, pyatspi.ROLE_LABEL, "Versione 1.0") is not None, "no label 'Versione 1.0'")
        expect(pyatspi.findDescendant(box, lambda o: o.name == "Quendro") is not None,
               "the animated caption has no name")
        memo = text_of(find(box, pyatspi.ROLE_TEXT, "Informazioni sul programma"))
        expect("QUENDRO" in memo and "Versione 1.0" in memo, f"the memo reads {memo[:80]!r}")
        screenshot(out, "atspi-4-info.png")
        click(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        wait_for("OK to hide the info box",
                 lambda: not box.getState().contains(pyatspi.STATE_SHOWING))

        click(find(app, pyatspi.ROLE_PUSH_BUTTON, "Chiudi"))
        code = program.wait(timeout=TIMEOUT)
        expect(code == 0, f"the program ended with exit code {code}")
    except Exception:
        screenshot(out, "atspi-failure.png")
        raise
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        os.remove(chosen)
        os.rmdir(folder)


if __name__ == "__main__":
    sys.exit(script_main(run, "both fields found by name over AT-SPI and read back after a choice; "
                              "info box named"))
