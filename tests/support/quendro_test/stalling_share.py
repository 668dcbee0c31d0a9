"""A share that stops answering on demand: a real FUSE mount of a folder,
every call on which blocks in the kernel while the share is stalled, as a
network share's calls do while its server is away.

    with StallingShare(base) as share:      # base: the test's private folder
        (share.backing / "relazione.txt").write_text("...")
        path = share.mount / "relazione.txt"
        share.stall()                       # getattr, lookup, readdir, open,
        ...                                 # access, statfs... all block
        share.resume()                      # and now answer again

Also a command, the server itself (run by StallingShare):
    python3 -m quendro_test.stalling_share BACKING MOUNT FLAG
mounts BACKING at MOUNT and stalls every call while the file FLAG exists.
Runs with Debian's python3-fusepy (module fusepy) and /dev/fuse.
"""

import errno
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from quendro_test.waiting import wait_until

PYTHON = "/usr/bin/python3"  # the system's, which has python3-fusepy


class StallingShare:
    def __init__(self, base):
        base = Path(base)
        self.backing = base / "backing"
        self.mount = base / "share"
        self.flag = base / "share-stalled"
        self._server = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.backing.mkdir(parents=True, exist_ok=True)
        self.mount.mkdir(parents=True, exist_ok=True)
        self.flag.unlink(missing_ok=True)
        env = dict(os.environ, PYTHONPATH=str(Path(__file__).resolve().parent.parent))
        self._server = subprocess.Popen(
            [PYTHON, "-m", "quendro_test.stalling_share", str(self.backing), str(self.mount),
             str(self.flag)], env=env)
        wait_until("the share to be mounted",
                   lambda: os.path.ismount(self.mount) or self._server.poll() is not None)
        if not os.path.ismount(self.mount):
            raise RuntimeError(f"the share's server ended with status {self._server.returncode}")

    def stall(self):
        """Every call on the share blocks from now on, until resume()."""
        self.flag.touch()

    def resume(self):
        self.flag.unlink(missing_ok=True)

    @property
    def stalled(self):
        return self.flag.exists()

    def stop(self):
        """Answers again (whatever waits on the share goes on), then unmounts."""
        self.resume()
        if self._server is None:
            return
        if os.path.ismount(self.mount):
            unmount = shutil.which("fusermount3") or shutil.which("fusermount")
            subprocess.run([unmount, "-u", "-z", str(self.mount)], check=False)
        try:
            self._server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._server.send_signal(signal.SIGKILL)
            self._server.wait()
        self._server = None


def fuse_waits(pid):
    """{thread id: the path named by the call it waits in on the share}: the
    first path argument of the call, as the process's memory holds it."""
    waits = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        task = Path(f"/proc/{pid}/task/{tid}")
        try:
            if task.joinpath("wchan").read_text() != "request_wait_answer":
                continue
            call = task.joinpath("syscall").read_text().split()
            # newfstatat, statx, openat... take (dirfd, path); stat, lstat, access take (path).
            number, args = int(call[0]), [int(a, 16) for a in call[1:7]]
            address = args[0] if number in (2, 4, 6, 21) else args[1]
            with open(f"/proc/{pid}/mem", "rb") as memory:
                memory.seek(address)
                waits[int(tid)] = memory.read(4096).split(b"\0")[0].decode(errors="replace")
        except (OSError, ValueError):
            continue
    return waits


def waits_on_share(pid):
    """Whether the process's main thread (its window's) waits in a call on a
    FUSE share."""
    return pid in fuse_waits(pid)


def serve(backing, mount, flag):
    import fusepy

    class Share(fusepy.Operations):
        """The backing folder, passed through, that blocks while flag exists."""

        def __init__(self):
            self.root = os.path.realpath(backing)

        def __call__(self, op, path, *args):
            # A stalled server: the call waits for the share to come back.
            # Polling here is the server's own pace, not a test's wait.
            while os.path.exists(flag):
                time.sleep(0.02)
            return super().__call__(op, self.root + path, *args)

        def access(self, path, mode):
            if not os.access(path, mode):
                raise fusepy.FuseOSError(errno.EACCES)

        def getattr(self, path, fh=None):
            st = os.lstat(path)
            return {key: getattr(st, key) for key in (
                "st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink", "st_size",
                "st_uid")}

        def readdir(self, path, fh):
            return [".", ".."] + os.listdir(path)

        def readlink(self, path):
            return os.readlink(path)

        def statfs(self, path):
            st = os.statvfs(path)
            return {key: getattr(st, key) for key in (
                "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
                "f_flag", "f_frsize", "f_namemax")}

        def open(self, path, flags):
            return os.open(path, flags)

        def read(self, path, size, offset, fh):
            os.lseek(fh, offset, os.SEEK_SET)
            return os.read(fh, size)

        def release(self, path, fh):
            return os.close(fh)

    # Nothing cached by the kernel: every call reaches the server.
    fusepy.FUSE(Share(), mount, foreground=True, nothreads=False, attr_timeout=0,
                entry_timeout=0, negative_timeout=0, fsname="quendro-test-share")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} BACKING MOUNT FLAG")
    serve(*sys.argv[1:])
