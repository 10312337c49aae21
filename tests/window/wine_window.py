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
exit status 0 after Alt+F4. The time limit (60 s unless given) holds for each
check, not for all together, which under qemu on a busy machine take
minutes. Screenshots are left in SHOTS.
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


def wine(*command, **options):
    return subprocess.Popen([*LAUNCHER, *command], **options)


def set_dpi(dpi):
    """The screen's resolution, which wine reads when a program starts."""
    subprocess.run([*LAUNCHER, "reg", "add", r"HKCC\Software\Fonts", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                   check=True, stdout=subprocess.DEVNULL)


def wait_for(what, probe, timeout, log=None):
    """Polls probe until it holds; fails once timeout seconds have passed
    without it (counted anew whenever the log given grows)."""
    end, size = time.monotonic() + timeout, -1
    while time.monotonic() < end:
        if probe():
            return
        if log and os.path.getsize(log) != size:
            size = os.path.getsize(log)
            end = time.monotonic() + timeout
        time.sleep(0.2)
    raise Failure(f"gave up waiting for {what} after {timeout:g} s")


def window_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", CAPTION],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def size_of(window):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                              capture_output=True, text=True).stdout
    return next(line.split(":", 1)[1].strip() for line in geometry.splitlines()
                if line.strip().startswith("Geometry:"))


def screenshot(window, path):
    subprocess.run(["import", "-window", window, path], check=False)


def close_by_user(program, window, what, timeout):
    """Alt+F4 on the window; its program must end with exit status 0."""
    pressed = subprocess.run(["xdotool", "windowfocus", "--sync", window]).returncode == 0 and \
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"]).returncode == 0
    if not pressed:
        raise Failure(f"xdotool could not press Alt+F4 on {what}")
    wait_for(f"{what} to close on Alt+F4", lambda: program.poll() is not None, timeout)
    if program.returncode != 0:
        raise Failure(f"{what} ended with exit status {program.returncode}")


def test_window(test_program, dpi, shots, timeout):
    """The test program's checks; the outer size of its window."""
    log = os.path.join(shots, f"textops_Unit1_test-{dpi}dpi.log")
    with open(log, "wb") as out:
        program = wine(test_program, "--dpi", str(dpi), "--hold", stdout=out, stderr=out)
    try:
        def done():
            with open(log, "rb") as f:
                return b"window shown" in f.read() or program.poll() is not None
        wait_for("the window test", done, timeout, log)
        with open(log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        print(text, end="")
        if "window shown" not in text:
            program.wait()
            raise Failure(f"the window test ended with exit status {program.returncode} "
                          "before its window showed")
        window = window_shown()
        if not window:
            raise Failure("the window test's window is not on the display")
        size = size_of(window)
        screenshot("root", os.path.join(shots, f"test-window-{dpi}dpi.png"))
        close_by_user(program, window, "the window test", timeout)
        if "all checks passed" not in text:
            raise Failure("the window test passed no checks")
        return size
    finally:
        if program.poll() is None:
            program.kill()


def real_window(textops, size, shots, timeout):
    with open(os.path.join(shots, "textops.log"), "wb") as out:
        program = wine(textops, stdout=out, stderr=out)
    try:
        wait_for("the textops window", lambda: window_shown() or program.poll() is not None,
                 timeout)
        window = window_shown()
        if not window:
            raise Failure("textops.exe ended before its window showed")
        screenshot(window, os.path.join(shots, "textops.png"))
        if size_of(window) != size:
            raise Failure(f"the textops window is {size_of(window)} on the display, "
                          f"the tested one {size}")
        close_by_user(program, window, "textops.exe", timeout)
        print(f"textops.exe showed its window of {size} (the tested client area and its "
              "frame) and ended with exit status 0 after Alt+F4")
    finally:
        if program.poll() is None:
            program.kill()


def main(args):
    timeout, dpi = 60.0, None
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
    os.environ["DISPLAY"] = display
    set_dpi(dpi)
    try:
        size = test_window(args[0], dpi, shots, timeout)
        if len(args) == 3:
            real_window(args[1], size, shots, timeout)
    except Failure as failure:
        print(f"FAIL {failure}", file=sys.stderr)
        return 1
    finally:
        set_dpi(96)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
