"""A private X server for whatever needs one: the end-to-end tests, the
desktop tests' scripts and the benchmark.

Xvfb picks a free display number itself (-displayfd) and writes it back once
it accepts clients, so parallel runs never collide and nobody polls. It runs
with -noreset: otherwise it resets whenever its last client leaves, and a
program connecting at that moment is dropped. No TCP, no window manager.

From Python:
    server = Xvfb(size=(1280, 1024))   # server.display is ":N"
    ...
    server.stop()                      # or server.kill(), to lose the display

From a shell script (tests/desktop/xserver.sh wraps this):
    python3 -m quendro_test.xvfb [--size WxH] [--display N]
starts a server, prints "DISPLAY PID" and leaves it running; the script
stops it by its process id.
"""

import argparse
import os
import subprocess
import sys

STOP_TIMEOUT = 20  # seconds


class Xvfb:
    """A private Xvfb; stop() ends it, kill() takes the display away at once."""

    def __init__(self, size=(1280, 1024), display=None, log=None):
        """size is the screen's (width, height); display a number to use
        instead of a free one; log a file for the server's own messages."""
        self.width, self.height = size
        read_end, write_end = os.pipe()
        args = ["Xvfb", *([f":{display}"] if display is not None else []),
                "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                "-nolisten", "tcp", "-noreset"]
        output = log if log is not None else subprocess.DEVNULL
        self.process = subprocess.Popen(args, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                        stdout=output, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as reader:
            number = reader.readline().strip()
        if not number:
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Xvfb did not start" + (f"; see {log.name}" if log is not None else ""))
        self.display = f":{int(number)}"

    def kill(self):
        self.process.kill()
        self.process.wait(STOP_TIMEOUT)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.kill()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()


def main():
    parser = argparse.ArgumentParser(description="Starts a private Xvfb and prints its display and process id.")
    parser.add_argument("--size", default="1280x1024", help="the screen's size (default 1280x1024)")
    parser.add_argument("--display", type=int, help="a display number to use instead of a free one")
    args = parser.parse_args()
    width, height = (int(n) for n in args.size.split("x"))
    try:
        server = Xvfb((width, height), args.display)
    except RuntimeError as error:
        sys.exit(f"FAIL: {error}")
    print(server.display, server.process.pid, flush=True)


if __name__ == "__main__":
    main()
