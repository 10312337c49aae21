"""The one set-up of a private X server for the tests: Xvfb on a display it
chooses itself (-displayfd), so that tests run side by side."""

import contextlib
import os
import subprocess


def start_xvfb(log, screen="640x480x24", dpi=96):
    """Starts Xvfb with one screen of the given geometry and depth; returns
    (process, ":N"). Its output goes to log (a file)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-dpi", str(dpi),
         # -noreset: a program that connects while the server resets after
         # its last client left would lose its connection.
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number.isdigit():
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not report a display (see its log)")
    return server, ":" + number


@contextlib.contextmanager
def private_display(log, screen="640x480x24", dpi=96):
    """A private Xvfb display for the with block; yields ":N" and stops the
    server at exit."""
    server, display = start_xvfb(log, screen=screen, dpi=dpi)
    try:
        yield display
    finally:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
