"""Which paths a traced process opened or executed, and how often it read a
folder to its end, from the logs strace writes."""

import os
import re
from pathlib import Path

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

    def opened_in(self, folder):
        """The names of folder's entries that a call opened (got a descriptor
        for); failed attempts aside."""
        folder = os.path.realpath(folder)
        names = set()
        for line, _, _ in self.calls:
            for result in _RESULT_PATH.finditer(line):
                path = _unhex(result.group(1))
                if os.path.dirname(path) == folder:
                    names.add(os.path.basename(path))
        return names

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


# Every call that names a file or a descriptor, for thread_file_calls().
STRACE_FILE_CALLS = ("strace", "-f", "-qq", "-y", "-xx", "-s", "65536",
                     "-e", "trace=%file,%desc,%fstat,getdents64,inotify_add_watch",
                     "-e", "signal=none")
_CALL = re.compile(r"^(\d+)\s+(?:<\.\.\. )?([a-z0-9_]+)\b(.*)$")
_QUOTED = re.compile(r"\"" + _HEX + r"\"")
_DESCRIPTOR = re.compile(r"<" + _HEX + r">")


def thread_file_calls(log_path, tid, roots):
    """The calls of thread tid, in a log written with STRACE_FILE_CALLS, that
    named a path at or below one of roots: by name (an absolute one, or one
    relative to a folder descriptor) or through a descriptor strace shows the
    path of."""
    roots = [os.path.realpath(root) for root in roots]

    def under(path):
        if "\0" in path:
            return False  # data a call read or wrote, not a name
        path = os.path.realpath(path)
        return any(path == root or path.startswith(root.rstrip("/") + "/") for root in roots)

    found = []
    for line in Path(log_path).read_text(errors="replace").splitlines():
        match = _CALL.match(line)
        if not match or int(match.group(1)) != tid:
            continue
        rest = match.group(3)
        descriptors = [_unhex(d) for d in _DESCRIPTOR.findall(rest)]
        names = [_unhex(q) for q in _QUOTED.findall(rest)]
        paths = set(descriptors)
        for name in names:
            if name.startswith("/"):
                paths.add(name)
            else:
                paths.update(os.path.join(d, name) for d in descriptors[:1])
        if any(under(path) for path in paths if path.startswith("/")):
            found.append(re.sub(r"((?:\\x[0-9a-f]{2})+)", lambda m: repr(_unhex(m.group(1)))[1:-1], line))
    return found


_RESULT_FD = re.compile(r"= (\d+)<" + _HEX + r">")
_RESUMED = re.compile(r"^(\d+)\s+<\.\.\. ([a-z0-9_]+) resumed>(.*)$")
_WATCH_PLACED = re.compile(r"\)\s+= \d+$")


def watch_and_read(log_path, folder):
    """In a log written with STRACE_FILE_CALLS: the line numbers at which an
    inotify watch was first placed on folder (inotify_add_watch returned,
    given the folder by a descriptor's /proc/self/fd path or by its own
    path) and at which folder was first read (getdents64), each None if it
    never was."""
    folder = os.path.realpath(folder)
    opened = {}  # (tid, descriptor) -> the path it was opened as
    pending = {}  # tid -> the path an unfinished inotify_add_watch names
    watched = read = None

    def watch_path(tid, rest):
        names = [_unhex(q) for q in _QUOTED.findall(rest)]
        if not names:
            return None
        name = names[0]
        if name.startswith("/proc/self/fd/"):
            return opened.get((tid, name.rsplit("/", 1)[1]))
        return os.path.realpath(name)

    for number, line in enumerate(Path(log_path).read_text(errors="replace").splitlines()):
        resumed = _RESUMED.match(line)
        match = resumed or _CALL.match(line)
        if not match:
            continue
        tid, name, rest = match.groups()
        for descriptor in _RESULT_FD.finditer(rest):
            opened[(tid, descriptor.group(1))] = os.path.realpath(_unhex(descriptor.group(2)))
        if resumed:
            if name == "inotify_add_watch" and pending.pop(tid, None) == folder and watched is None:
                if _WATCH_PLACED.search(rest):
                    watched = number
            continue
        if name == "inotify_add_watch":
            path = watch_path(tid, rest)
            if rest.endswith("<unfinished ...>"):
                pending[tid] = path
            elif path == folder and watched is None and _WATCH_PLACED.search(rest):
                watched = number
        elif name == "getdents64" and read is None:
            descriptors = [_unhex(d) for d in _DESCRIPTOR.findall(rest)]
            if descriptors[:1] and os.path.realpath(descriptors[0]) == folder:
                read = number
    return watched, read
