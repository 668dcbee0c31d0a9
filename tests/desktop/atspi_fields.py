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
        wait_for("the focus in the dialog's name box", lambda: pyatspi.findDescendant(
            dialog, lambda o: o.getRole() == pyatspi.ROLE_TEXT
            and o.getState().contains(pyatspi.STATE_FOCUSED)))
        xdotool("type", "--delay", "20", chosen)
        # As a user does: Enter once the dialog has offered its completion.
        wait_for("the completion list under the name box",
                 lambda: len(visible_windows(program.pid)) == 3)
        screenshot(out, "atspi-2-dialog.png")
        xdotool("key", "Return")
        wait_for("the chosen path in the path field",
                 lambda: text_of(fields["Percorso completo"]) == chosen)
        wait_for("the dialog and its completion list to go",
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
