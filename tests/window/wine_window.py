#!/usr/bin/env python3
"""The native Windows window of textops under wine, on the prefix's display.

    wine_window.py [--timeout SECONDS] --dpi N TEST_PROGRAM [TEXTOPS_PROGRAM] SHOTS

LABS_LAUNCHER is the wine command of the build (tests/wine/wine.py BITS
STATE), whose display (--start --show) must be up. The screen is set to N
pixels per inch, as Windows keeps it in the registry, and the window's test
program (TEST_PROGRAM --dpi N --hold: the real window driven with window messages
and real input) runs until it reports "window shown". Its window is then
closed as a user closes it, by Alt+F4 on the display, and the program must
end with exit status 0 after "all checks passed". With TEXTOPS_PROGRAM, the
real program's window must show with its caption and the outer size of the
tested window (the same frame around the tested client area), and end with
exit status 0 after Alt+F4. Screenshots are left in SHOTS.

--timeout is the time all of it may take (120 s unless given); a failure at
it names the step that was waited for. LABS_WINDOW_OPTIONS, when set, holds
options read before the command line's (a test preset's, for an emulator
that starts each program slowly).
"""

import os
import shlex
import subprocess
import sys
import time

CAPTION = "^Лабораторная 8$"
LAUNCHER = shlex.split(os.environ.get("LABS_LAUNCHER", ""))


class Failure(Exception):
    pass


class Limit:
    """The one time limit of the whole run."""

    def __init__(self, seconds):
        self.seconds, self.started = seconds, time.monotonic()

    def left(self, what):
        """The seconds left for what; a Failure naming it when none are."""
        left = self.started + self.seconds - time.monotonic()
        if left <= 0:
            raise Failure(f"gave up waiting for {what}: the time limit of {self.seconds:g} s "
                          "for the whole window test was up")
        return left


def wine(*command, **options):
    return subprocess.Popen([*LAUNCHER, *command], **options)


def set_dpi(dpi, limit):
    """The screen's resolution, which wine reads when a program starts."""
    what = f"wine's registry to take {dpi} DPI"
    try:
        subprocess.run([*LAUNCHER, "reg", "add", r"HKCC\Software\Fonts", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                       check=True, stdout=subprocess.DEVNULL, timeout=limit.left(what))
    except subprocess.TimeoutExpired:
        limit.left(what)
        raise


def wait_for(what, probe, limit):
    """Polls probe until it holds; a Failure naming what once the limit is up."""
    while not probe():
        limit.left(what)
        time.sleep(0.2)


class Display:
    """The X tools on the prefix's display."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True)

    def window_shown(self):
        found = self.run("xdotool", "search", "--onlyvisible", "--name", CAPTION).stdout.split()
        return found[0] if found else None

    def size_of(self, window):
        geometry = self.run("xdotool", "getwindowgeometry", window).stdout
        return next(line.split(":", 1)[1].strip() for line in geometry.splitlines()
                    if line.strip().startswith("Geometry:"))

    def screenshot(self, window, path):
        self.run("import", "-window", window, path)

    def close_by_user(self, program, window, what, limit):
        """Alt+F4 on the window; its program must end with exit status 0."""
        pressed = self.run("xdotool", "windowfocus", "--sync", window).returncode == 0 and \
            self.run("xdotool", "key", "--clearmodifiers", "alt+F4").returncode == 0
        if not pressed:
            raise Failure(f"xdotool could not press Alt+F4 on {what}")
        wait_for(f"{what} to close on Alt+F4", lambda: program.poll() is not None, limit)
        if program.returncode != 0:
            raise Failure(f"{what} ended with exit status {program.returncode}")


def test_window(x, test_program, dpi, shots, limit):
    """The test program's checks; the outer size of its window."""
    log = os.path.join(shots, f"textops_Unit1_test-{dpi}dpi.log")
    with open(log, "wb") as out:
        program = wine(test_program, "--dpi", str(dpi), "--hold", stdout=out, stderr=out)
    try:
        def done():
            with open(log, "rb") as f:
                return b"window shown" in f.read() or program.poll() is not None
        try:
            wait_for("the window test to show its window", done, limit)
        finally:
            with open(log, encoding="utf-8", errors="replace") as f:
                text = f.read()
            print(text, end="")  # how far it came, at the limit too
        if "window shown" not in text:
            program.wait()
            raise Failure(f"the window test ended with exit status {program.returncode} "
                          "before its window showed")
        window = x.window_shown()
        if not window:
            raise Failure("the window test's window is not on the display")
        size = x.size_of(window)
        x.screenshot("root", os.path.join(shots, f"test-window-{dpi}dpi.png"))
        x.close_by_user(program, window, "the window test", limit)
        if "all checks passed" not in text:
            raise Failure("the window test passed no checks")
        return size
    finally:
        if program.poll() is None:
            program.kill()


def real_window(x, textops, size, shots, limit):
    with open(os.path.join(shots, "textops.log"), "wb") as out:
        program = wine(textops, stdout=out, stderr=out)
    try:
        wait_for("the textops window", lambda: x.window_shown() or program.poll() is not None,
                 limit)
        window = x.window_shown()
        if not window:
            raise Failure("textops.exe ended before its window showed")
        x.screenshot(window, os.path.join(shots, "textops.png"))
        if x.size_of(window) != size:
            raise Failure(f"the textops window is {x.size_of(window)} on the display, "
                          f"the tested one {size}")
        x.close_by_user(program, window, "textops.exe", limit)
        print(f"textops.exe showed its window of {size} (the tested client area and its "
              "frame) and ended with exit status 0 after Alt+F4")
    finally:
        if program.poll() is None:
            program.kill()


def main(args):
    args = shlex.split(os.environ.get("LABS_WINDOW_OPTIONS", "")) + args
    timeout, dpi = 120.0, None
    while len(args) > 1 and args[0] in ("--timeout", "--dpi"):
        if args[0] == "--timeout":
            timeout = float(args[1])
        else:
            dpi = int(args[1])
        args = args[2:]
    if not LAUNCHER or dpi is None or len(args) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    shots = args[-1]
    os.makedirs(shots, exist_ok=True)
    display = subprocess.run([*LAUNCHER, "--display"], capture_output=True,
                             text=True).stdout.strip()
    if not display:
        print("FAIL the prefix shows no display (wine.py --start --show)", file=sys.stderr)
        return 1
    x, limit = Display(display), Limit(timeout)
    try:
        set_dpi(dpi, limit)
        try:
            size = test_window(x, args[0], dpi, shots, limit)
            if len(args) == 3:
                real_window(x, args[1], size, shots, limit)
        finally:
            # The next window test's resolution is its own to set; this one's
            # limit does not hold for putting it back.
            set_dpi(96, Limit(timeout))
    except Failure as failure:
        print(f"FAIL {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
