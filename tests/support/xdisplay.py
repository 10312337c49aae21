"""The one set-up of a private X display for a test: an Xvfb server on a
display number the server picks itself (-displayfd), so that tests run side
by side never meet on one display."""

import contextlib
import os
import subprocess


def start_xvfb(log, screen="640x480x24", dpi=96, detached=False):
    """Starts Xvfb with one screen of the given size and depth at dpi;
    returns (process, ":N") once the server is up. log is the server's output:
    a file open for writing, or the name of one to append to. detached starts
    it in a session of its own, for a server that outlives its starter (a wine
    prefix's display, stopped by a later command)."""
    if isinstance(log, (str, os.PathLike)):
        with open(log, "ab") as opened:
            return start_xvfb(opened, screen, dpi, detached)
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-dpi", str(dpi),
             # -noreset: a program that connects while the server resets after
             # its last client left would lose its connection.
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            start_new_session=detached)
    finally:
        os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number.isdigit():
        server.kill()
        server.wait()
        raise RuntimeError(f"Xvfb reported no display (its log: {getattr(log, 'name', log)})")
    return server, ":" + number


@contextlib.contextmanager
def private_display(log, screen="640x480x24", dpi=96):
    """A display of the test's own for the with block: yields ":N" and stops
    the server at the block's end."""
    server, display = start_xvfb(log, screen, dpi)
    try:
        yield display
    finally:
        server.terminate()
        server.wait()
