"""The hardening a shipped binary carries, read back from the file itself.

  python3 -m quendro_test.hardening [--own] FILE...
      Prints what is missing from each file and exits with status 1 if
      anything is. --own: the files are our own program, built with the
      stack protector and fortified calls (not only linked as they are).
  python3 -m quendro_test.hardening --cet OBJECT...
      The same for object files built with control-flow protection
      (-fcf-protection): each must be marked for indirect branch tracking
      and the shadow stack (IBT, SHSTK).

Linux (ELF, readelf): a position-independent executable (PIE), its
relocations read-only after start (GNU_RELRO) with every symbol bound at
start (BIND_NOW), a stack that is not executable; ours also call the stack
protector (__stack_chk_fail) and the C library's fortified variants (*_chk).
Windows (PE, objdump): DYNAMIC_BASE (relocatable anywhere), HIGH_ENTROPY_VA
(anywhere in 64-bit space) and NX_COMPAT (no executable data); ours also
imports the stack protector's __stack_chk_fail. The fortified calls of
mingw-w64 are the memory and string copies whose target size the compiler
knows; the program has none of them, so on Windows there is none to see.

Control-flow protection is read from the objects, not the program: the
linker marks a program for IBT and SHSTK only when every object in it is,
and Debian 12's C library start files (crt1.o, crti.o) are not, so no
program linked on Debian 12 carries the mark, however it was compiled.
"""

import re
import subprocess
import sys

OBJDUMP = "x86_64-w64-mingw32-objdump"


def _run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def elf_missing(path, own):
    missing = []
    if not re.search(r"Type:\s+DYN", _run("readelf", "-hW", path)):
        missing.append("PIE")
    segments = _run("readelf", "-lW", path)
    if "GNU_RELRO" not in segments:
        missing.append("RELRO")
    stack = re.search(r"GNU_STACK(?:\s+\S+){5}\s+(\S+)", segments)
    if not stack or "E" in stack.group(1):
        missing.append("a non-executable stack")
    dynamic = _run("readelf", "-dW", path)
    if not re.search(r"\(FLAGS\)\s+.*BIND_NOW", dynamic) and not re.search(r"\(FLAGS_1\).*\bNOW\b", dynamic):
        missing.append("BIND_NOW")
    if own:
        symbols = set(re.findall(r"\s(\w+)@", _run("readelf", "--dyn-syms", "-W", path)))
        if "__stack_chk_fail" not in symbols:
            missing.append("the stack protector (__stack_chk_fail)")
        if not any(re.fullmatch(r"__\w+_chk", s) and s != "__stack_chk_fail" for s in symbols):
            missing.append("fortified calls (__*_chk)")
    return missing


def pe_missing(path, own):
    dump = _run(OBJDUMP, "-p", path)
    missing = [flag for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT")
               if not re.search(rf"^\s+{flag}\s*$", dump, re.MULTILINE)]
    if own and not re.search(r"^\s+\S+\s+\d+\s+__stack_chk_fail\s*$", dump, re.MULTILINE):
        missing.append("the stack protector (__stack_chk_fail)")
    return missing


def cet_missing(path):
    properties = re.search(r"x86 feature: (.*)", _run("readelf", "-nW", path))
    features = set(properties.group(1).replace(" ", "").split(",")) if properties else set()
    return [f"control-flow protection ({flag})" for flag in ("IBT", "SHSTK") if flag not in features]


def missing(path, own=False):
    """What hardening the binary at path lacks: [] when it has it all."""
    with open(path, "rb") as f:
        magic = f.read(4)
    if magic == b"\x7fELF":
        return elf_missing(str(path), own)
    if magic[:2] == b"MZ":
        return pe_missing(str(path), own)
    raise ValueError(f"{path}: neither ELF nor PE")


def main(argv):
    own = "--own" in argv
    cet = "--cet" in argv
    files = [a for a in argv[1:] if a not in ("--own", "--cet")]
    if not files:
        raise SystemExit(__doc__)
    failures = 0
    for path in files:
        lacking = cet_missing(path) if cet else missing(path, own)
        print(f"{path}: {'hardened' if not lacking else 'lacks ' + ', '.join(lacking)}")
        failures += bool(lacking)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv)
