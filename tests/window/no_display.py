#!/usr/bin/env python3
"""Starts the built textops window where no display can be reached.

usage: no_display.py TEXTOPS_PROGRAM

Each case starts the program with one environment and with standard input,
output and error on pipes. Without a display the program must write exactly
one line on standard error saying so, nothing on standard output, and end
with exit status 1 (Qt alone aborts with a page of plugin messages and status
134). Started through a symbolic link, the line names the link.
"""

import os
import subprocess
import sys
import tempfile

WAIT_SECONDS = 60


def free_display():
    """A display number no X server on this machine serves."""
    for number in range(4711, 5711):
        if not os.path.exists("/tmp/.X%d-lock" % number) and \
                not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return ":%d" % number
    sys.exit("FAILED: no free display number")


def cases():
    """(name, variables set, variables removed) for each start."""
    no_display = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
    return [
        ("no display variable, the default window system", {}, no_display),
        ("no display variable, QT_QPA_PLATFORM=xcb", {"QT_QPA_PLATFORM": "xcb"}, no_display),
        ("DISPLAY names a display no server serves",
         {"QT_QPA_PLATFORM": "xcb", "DISPLAY": free_display()}, no_display),
    ]


def run(program, name, set_variables, removed, expected_stderr):
    env = {key: value for key, value in os.environ.items() if key not in removed}
    env.update(set_variables)
    done = subprocess.run([program], env=env, stdin=subprocess.PIPE, capture_output=True,
                          timeout=WAIT_SECONDS)
    problems = []
    if done.stdout != b"":
        problems.append("standard output %r, expected nothing" % done.stdout)
    if done.stderr != expected_stderr:
        problems.append("standard error %r, expected %r" % (done.stderr, expected_stderr))
    if done.returncode != 1:
        problems.append("exit status %d, expected 1" % done.returncode)
    for problem in problems:
        print("FAIL %s: %s" % (name, problem))
    if not problems:
        print("ok   %s" % name)
    return not problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    passed = True
    for name, set_variables, removed in cases():
        passed &= run(program, name, set_variables, removed,
                      b"textops: no display is available\n")
    with tempfile.TemporaryDirectory() as folder:
        link = os.path.join(folder, "LabProg.bin")
        os.symlink(program, link)
        name, set_variables, removed = cases()[0]
        passed &= run(link, name + ", started through a link", set_variables, removed,
                      b"LabProg.bin: no display is available\n")
    if not passed:
        sys.exit("FAILED")


if __name__ == "__main__":
    main()
