"""An X server the tests drive: a private Xvfb of the test's own, or one that
runs already (the Wine session's)."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from . import x11
from .tools import TOOL_TIMEOUT
from .xvfb import Xvfb


class XServer:
    """A connection to the X server on display (x), the environment that
    puts a program on it (env) and the tools run there (run). stop() closes
    the connection, and ends the server if it is one that start() made."""

    def __init__(self, display, env=None, xvfb=None):
        """env: the environment of what runs on the server (by default this
        process's); xvfb: the private server behind display, which stop()
        and kill() end."""
        self.name = display
        self.x = x11.Display(display)
        self.width, self.height = self.x.screen_size()
        self.env = dict(os.environ if env is None else env, DISPLAY=display)
        self._xvfb = xvfb

    @classmethod
    def start(cls, size=(1280, 1024)):
        """A private Xvfb (xvfb.py) of the given size, and a connection to it."""
        xvfb = _PrivateXvfb(size)
        try:
            return cls(xvfb.display, xvfb=xvfb)
        except BaseException:
            xvfb.stop()
            raise

    def run(self, *args, input=None, check=True):
        return subprocess.run(args, env=self.env, input=input, capture_output=True,
                              timeout=TOOL_TIMEOUT, check=check)

    def kill(self):
        """Takes the display away at once, as a crashed or lost X server would."""
        self.x.close()
        if self._xvfb is not None:
            self._xvfb.kill()

    def stop(self):
        self.x.close()
        if self._xvfb is not None:
            self._xvfb.stop()


class _PrivateXvfb:
    """An Xvfb with its log in a folder of its own, removed once it stops."""

    def __init__(self, size):
        self.folder = Path(tempfile.mkdtemp(prefix="quendro-e2e-x-"))
        self.log = open(self.folder / "xvfb.log", "wb")
        try:
            self.server = Xvfb(size, log=self.log)
        except BaseException:
            self._remove()
            raise
        self.display = self.server.display

    def kill(self):
        self.server.kill()

    def stop(self):
        self.server.stop()
        self._remove()

    def _remove(self):
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
