#!/usr/bin/env python3
"""What is handed out for Windows: the portable folder and ZIP hold the
program and exactly what it loads, with the licences of everything in them;
every binary is hardened; quendro.exe carries its icon, version and
manifest; the installer shows our licence before installing, installs
silently under Wine, the installed program starts, and the silent uninstall
leaves nothing behind."""

import os
import re
import struct
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

from quendro_test.hardening import missing as hardening_missing
from quendro_test.program import Program
from quendro_test.waiting import wait_until
from quendro_test.wine_program import WindowsQuendro, session

PROGRAM = Program.from_environment()
PORTABLE = PROGRAM.path.parent
INSTALLER = Path(os.environ.get("QUENDRO_INSTALLER", ""))
ZIP = Path(os.environ.get("QUENDRO_PORTABLE_ZIP", ""))
SOURCE = PROGRAM.form.parent.parent
ICON = SOURCE / "res" / "quendro.ico"
KIT_SCRIPT = SOURCE / "scripts" / "windows-qt-kit.sh"
OBJDUMP = "x86_64-w64-mingw32-objdump"


def imports(path):
    dump = subprocess.run([OBJDUMP, "-p", str(path)], capture_output=True, text=True, check=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}


class PortableFolder(unittest.TestCase):
    def test_holds_what_the_program_loads_and_nothing_else(self):
        binaries = [p for p in PORTABLE.rglob("*") if p.suffix.lower() in (".exe", ".dll")]
        names = {p.name.lower(): p for p in binaries}
        loaded = {"quendro.exe", "qwindows.dll", "qwindowsvistastyle.dll"}  # the plugins Qt loads
        pending = list(loaded)
        while pending:
            for name in imports(names[pending.pop()]):
                if name in names and name not in loaded:
                    loaded.add(name)
                    pending.append(name)
        self.assertEqual(set(names), loaded, "every binary is loaded, by the program or what it loads")
        everything = set().union(*(imports(p) for p in binaries))
        self.assertEqual([n for n in everything if "fontconfig" in n or "freetype" in n], [])
        self.assertTrue((PORTABLE / "translations" / "qtbase_it.qm").is_file())
        self.assertTrue((PORTABLE / "qt.conf").is_file())

    def test_every_binary_is_hardened(self):
        # Relocatable at a high-entropy address, no executable data; our own
        # program with the stack protector (quendro_test.hardening).
        for path in sorted(p for p in PORTABLE.rglob("*") if p.suffix.lower() in (".exe", ".dll")):
            with self.subTest(path.name):
                self.assertEqual(hardening_missing(path, own=path.name == "quendro.exe"), [])

    def test_licences_of_everything_shipped(self):
        notice = (PORTABLE / "NOTICE.txt").read_text()
        self.assertEqual((PORTABLE / "LICENSE.txt").read_bytes(), (SOURCE / "LICENSE").read_bytes())
        # Every binary and Qt's texts, each with the licence files that cover it.
        listed = dict(re.findall(r"^(\S+\.(?:exe|dll|qm)): (.+)$", notice, re.MULTILINE))
        shipped = {p.relative_to(PORTABLE).as_posix() for p in PORTABLE.rglob("*")
                   if p.suffix.lower() in (".exe", ".dll", ".qm")}
        self.assertEqual(set(listed), shipped, "NOTICE.txt lists each shipped binary")
        for name, licences in listed.items():
            with self.subTest(name):
                for licence in licences.split():
                    self.assertTrue((PORTABLE / licence).is_file(), licence)
                if name.startswith("Qt6") or "/" in name:  # Qt's: the LGPLv3 and the GPLv3 it builds on
                    self.assertIn("licences/qt/LGPL-3.0-only.txt", licences.split())
                    self.assertIn("licences/qt/GPL-3.0-only.txt", licences.split())
        self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3",
                      (PORTABLE / "licences/qt/LGPL-3.0-only.txt").read_text())
        self.assertIn("GNU GENERAL PUBLIC LICENSE\n                       Version 3",
                      (PORTABLE / "licences/qt/GPL-3.0-only.txt").read_text())
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION",
                      (PORTABLE / "licences/mingw-w64/gcc-runtime-copyright.txt").read_text())
        self.assertIn("winpthreads", (PORTABLE / "licences/mingw-w64/mingw-w64-copyright.txt").read_text())
        # Every licence file shipped is named, none is left unexplained.
        for path in (PORTABLE / "licences").rglob("*"):
            if path.is_file() and path.parent.name != "patches":
                self.assertIn(path.relative_to(PORTABLE).as_posix(), " ".join(listed.values()))

        # Which Qt is inside, built from which source with which patches, and how to rebuild it.
        kit = KIT_SCRIPT.read_text()
        qt_version = re.search(r"^qt_version=(\S+)$", kit, re.MULTILINE).group(1)
        source_version = re.search(r"^source_version=(\S+)$", kit, re.MULTILINE).group(1)
        for text in (f"Qt {qt_version}", f"qt6-base, version {source_version}",
                     f"apt-get source qt6-base={source_version}", "scripts/windows-qt-kit.sh"):
            self.assertIn(text, notice)
        patches = sorted(KIT_SCRIPT.with_suffix("").glob("*.patch"))
        self.assertTrue(patches)
        shipped_patches = sorted((PORTABLE / "licences" / "qt" / "patches").iterdir())
        self.assertEqual([p.name for p in shipped_patches], [p.name for p in patches])
        for shipped_patch, patch in zip(shipped_patches, patches):
            self.assertEqual(shipped_patch.read_bytes(), patch.read_bytes(), patch.name)

    def test_zip_holds_the_portable_folder(self):
        with zipfile.ZipFile(ZIP) as archive:
            zipped = {Path(*Path(n).parts[1:]).as_posix() for n in archive.namelist() if not n.endswith("/")}
        folder = {p.relative_to(PORTABLE).as_posix() for p in PORTABLE.rglob("*") if p.is_file()}
        self.assertEqual(zipped, folder)

    def test_program_carries_icon_version_and_manifest(self):
        exe = (PORTABLE / "quendro.exe").read_bytes()
        # Each picture of the icon file is stored whole among the resources.
        icon = ICON.read_bytes()
        _, _, count = struct.unpack_from("<HHH", icon)
        for i in range(count):
            size, offset = struct.unpack_from("<II", icon, 6 + 16 * i + 8)
            self.assertIn(icon[offset:offset + size], exe, f"icon picture {i}")
        for key, value in (("ProductName", "Quendro"), ("ProductVersion", "1.0.0"),
                           ("OriginalFilename", "quendro.exe")):
            entry = f"{key}\0".encode("utf-16-le")
            self.assertIn(entry, exe, key)
            start = exe.index(entry) + len(entry)
            start += start % 4  # values start on a 32-bit boundary
            self.assertEqual(exe[start:start + 2 * len(value)].decode("utf-16-le"), value)
        end = exe.index(b"</assembly>") + len(b"</assembly>")
        manifest = exe[exe.rindex(b"<?xml", 0, end):end]
        root = ElementTree.fromstring(manifest)
        aware = root.find(".//{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware")
        self.assertEqual(aware.text, "true")
        controls = [e.get("version") for e in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
                    if e.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual(controls, ["6.0.0.0"])


class InstallerPages(unittest.TestCase):
    def test_licence_page_before_installing(self):
        # The installer's script as CPack wrote it for makensis: our licence on
        # NSIS's licence page, the page before the folder is chosen.
        script = (INSTALLER.parent / "_CPack_Packages" / "win64" / "NSIS" / "project.nsi").read_text(
            encoding="utf-8-sig")
        pages = re.findall(r"^\s*!insertmacro MUI_PAGE_(\w+)(.*)$", script, re.MULTILINE)
        names = [page for page, _ in pages]
        self.assertIn("LICENSE", names)
        self.assertLess(names.index("LICENSE"), names.index("INSTFILES"))
        licence = pages[names.index("LICENSE")][1].strip().strip('"')
        self.assertEqual(Path(licence).read_bytes(), (SOURCE / "LICENSE").read_bytes())


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = session()

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def uninstall_key(self, hive="HKLM"):
        return self.wine.wine("reg", "query", hive + r"\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quendro")

    def said(self, query):
        """What a `reg query` told: its status and output, where an answer
        that is not what was expected can be told from a `reg` that failed
        to run."""
        return f"status {query.returncode}, out {query.stdout!r}, err {query.stderr!r}"

    def shortcuts(self):
        return sorted(self.wine.c_drive().rglob("Quendro.lnk"))

    def test_silent_install_start_and_uninstall(self):
        self.assertIn("pei-x86-64", subprocess.run([OBJDUMP, "-f", str(INSTALLER)], capture_output=True,
                                                   text=True, check=True).stdout, "a 64-bit installer")
        folder = self.wine.c_drive() / "Program Files" / "Quendro"
        self.assertFalse(folder.exists())
        before = {p.relative_to(self.wine.c_drive()) for p in self.wine.c_drive().rglob("*")}

        self.assertEqual(self.wine.wine(str(INSTALLER), "/S", timeout=300).returncode, 0)
        installed = {p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file()}
        portable = {p.relative_to(PORTABLE).as_posix() for p in PORTABLE.rglob("*") if p.is_file()}
        self.assertEqual(installed, portable | {"Uninstall.exe"})
        key = self.uninstall_key()
        if key.returncode != 0:
            # Asked only then: each query is another run of Wine's reg.
            self.fail(f"no entry among every user's installed programs: {self.said(key)}; "
                      f"the user's own: {self.said(self.uninstall_key('HKCU'))}; "
                      f"Start-menu entries: {self.shortcuts()}")
        # A Start-menu entry for the program (its icon is the program's own).
        links = self.shortcuts()
        self.assertTrue(any("Start Menu" in str(link) for link in links), links)
        link = links[0].read_bytes().lower()
        self.assertTrue(b"quendro.exe" in link or "quendro.exe".encode("utf-16-le") in link, links[0])

        app = WindowsQuendro(self.wine, PROGRAM.at(folder / "quendro.exe"))
        try:
            self.assertEqual(app.read_field("Edit1"), "-")
            app.screenshot("windows-installed")
            app.click("Button2")
            self.assertEqual(app.wait_exit(), 0)
        finally:
            app.close()

        # The uninstaller copies itself away and runs from there, so the run
        # ends before its work does: wait for the folder to go.
        self.assertEqual(self.wine.wine(str(folder / "Uninstall.exe"), "/S").returncode, 0)
        wait_until("the uninstaller to finish", lambda: not folder.exists(), timeout=120)
        self.assertEqual(self.shortcuts(), [])
        key = self.uninstall_key()
        self.assertNotEqual(key.returncode, 0, f"its entry stays among the installed programs: {self.said(key)}")
        after = {p.relative_to(self.wine.c_drive()) for p in self.wine.c_drive().rglob("*")}
        left = sorted(str(p) for p in after - before if "Temp" not in p.parts)
        self.assertEqual(left, [], "left behind")


if __name__ == "__main__":
    unittest.main()
