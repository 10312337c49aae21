#!/usr/bin/env python3
"""Runs the built textops window on a real X display and drives it as a user would.

usage: run_on_x11.py TEXTOPS_PROGRAM ARTEFACT_DIR

A private Xvfb server is started on a free display. The program's window is
found by its caption and must be mapped with the client size of the form. Then,
with xdotool: a text without lower-case vowels typed into Edit1 comes back
whole into Edit2 with "Удалить гласные"; a sentence goes through "Удалить
повторяющиеся слова"; the result field clears with its button; a bad number
makes the error box appear under the application title, and Enter closes it.
The window is closed as a window manager closes it (WM_DELETE_WINDOW), and the
program must end with exit status 0. The program is started through a
symbolic link named LabProg.bin: the application title is taken from the name
the program was started by, so the error box's caption is "Labprog". Screenshots of the whole screen and of the
window are left in ARTEFACT_DIR.

There is no window manager on the display: the window has no frame, so its
outer geometry is its client area, and focus follows the mouse pointer.
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from locales import locale_environment  # noqa: E402
from xdisplay import private_display  # noqa: E402
from waiting import Failure, check  # noqa: E402,F401
import waiting  # noqa: E402

CAPTION = "Лабораторная 8"
PLACE = (235, 162)
CLIENT_SIZE = (313, 209)
# Control rectangles (left, top, width, height) in the window's client area:
# the parent frame's place plus the control's place in it.
EDIT1 = (0 + 8, 0 + 16, 297, 21)
BUTTON1 = (0 + 8, 0 + 40, 297, 17)
BUTTON2 = (8, 80, 297, 17)
BUTTON3 = (8, 96, 297, 17)
BUTTON4 = (8, 112, 297, 17)
EDIT2 = (0 + 8, 144 + 16, 297, 21)
BUTTON5 = (0 + 8, 144 + 40, 297, 17)
TOOLS = ("Xvfb", "xdotool", "import")
# The name the program is started by, a link to it, and the title made of it.
LINK_NAME = "LabProg.bin"
TITLE = "Labprog"
WAIT_SECONDS = 20
START_SECONDS = 60  # a first start may have to build font caches


def wait_for(what, probe, seconds=WAIT_SECONDS):
    return waiting.wait_for(what, probe, seconds)


class Session:
    """What a window test has while its display stands: the program and
    the artefact folder from its arguments, the display and its X tools,
    the environment to start the program in, its private runtime folder, and
    the program's log."""

    def __init__(self, program, artefacts, display, env, runtime, program_log):
        self.program, self.artefacts = program, artefacts
        self.display, self.env, self.runtime = display, env, runtime
        self.program_log = program_log
        self.x = Display(display, env)
        # Called, in order, once a failure is recorded: what a failure
        # message adds, and what ends the test's programs.
        self.explain = lambda: ""
        self.cleanups = []


@contextlib.contextmanager
def session(usage, screen="640x480x24"):
    """The frame of a window test: reads `PROGRAM ARTEFACT_DIR` from the
    command line (printing usage otherwise), checks the X tools, and starts a
    private Xvfb server with a private runtime folder; logs go to xvfb.log
    and textops.log in ARTEFACT_DIR. A Failure (or a wait that timed out) in
    the body leaves the whole screen in failure.png and the program's log on
    standard error, and ends the test as failed; the screen is taken before
    the session's cleanups end the programs and the server."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    program, artefacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("missing tools: %s (scripts/deps installs them)" % ", ".join(missing))
    os.makedirs(artefacts, exist_ok=True)

    with tempfile.TemporaryDirectory() as runtime, \
            open(os.path.join(artefacts, "xvfb.log"), "w") as xvfb_log, \
            open(os.path.join(artefacts, "textops.log"), "w") as program_log, \
            private_display(xvfb_log, screen) as display:
        os.chmod(runtime, 0o700)
        # The scale is the test's to set, never the caller's desktop's.
        env = dict(locale_environment("C.UTF-8"), DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=runtime)
        env.pop("QT_SCALE_FACTOR", None)
        current = Session(program, artefacts, display, env, runtime, program_log)
        try:
            yield current
        except (Failure, subprocess.TimeoutExpired) as failure:
            message = "%s%s" % (failure, current.explain())
            current.x.run("import", "-window", "root", os.path.join(artefacts, "failure.png"),
                          allow_failure=True)
            program_log.flush()
            with open(program_log.name, errors="replace") as output:
                sys.stderr.write(output.read())
            sys.exit("FAILED: %s; artefacts in %s" % (message, artefacts))
        finally:
            for cleanup in current.cleanups:
                cleanup()


class Display:
    """The X tools, run against one display."""

    def __init__(self, display, env):
        self.display = display
        self.env = env

    def run(self, *args, allow_failure=False):
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=WAIT_SECONDS)
        if done.returncode != 0 and not allow_failure:
            raise Failure("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
        return done

    def visible_windows(self, name):
        found = self.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name,
                         allow_failure=True)
        return found.stdout.decode().split()

    def window_info(self, window):
        return window_attributes(self.display, int(window))

    def click(self, window, rect):
        left, top, width, height = rect
        self.run("xdotool", "mousemove", "--window", window,
                 str(left + width // 2), str(top + height // 2), "click", "1")

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def key(self, name):
        self.run("xdotool", "key", name)

    def focused_window(self):
        # Fails while the focus is the pointer root rather than a window.
        focus = self.run("xdotool", "getwindowfocus", allow_failure=True)
        return focus.stdout.decode().strip() if focus.returncode == 0 else None

    def pixels(self, window, rect):
        """The RGB bytes of rect in the window, row by row."""
        left, top, width, height = rect
        grab = self.run("import", "-window", window, "-depth", "8", "-crop",
                        "%dx%d+%d+%d" % (width, height, left, top), "rgb:-")
        check(len(grab.stdout) == width * height * 3, "import gave a grab of the wrong size")
        return grab.stdout

    def screenshot(self, window, path):
        self.run("import", "-window", window, path)

    def close(self, window):
        """Asks the window to close, as a window manager's close box does."""
        send_delete_window(self.display, int(window))


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2  # map_state of a window that is mapped and all of whose ancestors are


def load_xlib():
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                          ctypes.POINTER(XWindowAttributes)]
    xlib.XTranslateCoordinates.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


def connect(xlib, display_name):
    connection = xlib.XOpenDisplay(display_name.encode())
    check(connection, "cannot open display " + display_name)
    return connection


def window_attributes(display_name, window):
    """The window's map state, its size, and its place on the screen."""
    xlib = load_xlib()
    connection = connect(xlib, display_name)
    try:
        attributes = XWindowAttributes()
        check(xlib.XGetWindowAttributes(connection, window, ctypes.byref(attributes)),
              "no attributes for window %d" % window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        xlib.XTranslateCoordinates(connection, window, attributes.root, 0, 0, ctypes.byref(x),
                                   ctypes.byref(y), ctypes.byref(child))
        return {"viewable": attributes.map_state == IS_VIEWABLE,
                "size": (attributes.width, attributes.height), "place": (x.value, y.value)}
    finally:
        xlib.XCloseDisplay(connection)


def send_delete_window(display_name, window):
    """Sends the WM_PROTOCOLS/WM_DELETE_WINDOW client message through Xlib."""
    xlib = load_xlib()
    connection = connect(xlib, display_name)
    try:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        check(xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)),
              "XSendEvent refused the close request")
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)


def drive(x, window, artefacts):
    """The user's session with the window; returns normally when all checks hold."""
    info = x.window_info(window)
    check(info["viewable"], "the window is not mapped: %s" % info)
    check(info["size"] == CLIENT_SIZE, "client size %s, not %s" % (info["size"], CLIENT_SIZE))
    check(info["place"] == PLACE, "window placed at %s, not %s" % (info["place"], PLACE))
    empty_edit2 = x.pixels(window, EDIT2)

    # A text without lower-case vowels comes back whole: once Edit1 has lost
    # the focus to the button, both fields show the same pixels.
    x.click(window, EDIT1)
    x.type("Ждём 12, ЭХО!")
    x.click(window, BUTTON2)
    wait_for("Edit2 to show what Edit1 holds",
             lambda: x.pixels(window, EDIT2) == x.pixels(window, EDIT1) != empty_edit2)

    x.click(window, BUTTON1)
    x.click(window, EDIT1)
    x.type("мама мыла раму мама.")
    before = x.pixels(window, EDIT2)
    x.click(window, BUTTON3)
    wait_for("the words in Edit2", lambda: x.pixels(window, EDIT2) not in (before, empty_edit2))
    x.screenshot("root", os.path.join(artefacts, "screen.png"))
    x.screenshot(window, os.path.join(artefacts, "textops.png"))

    x.click(window, BUTTON5)
    wait_for("Button5 to empty Edit2", lambda: x.pixels(window, EDIT2) == empty_edit2)

    x.click(window, BUTTON1)
    x.click(window, EDIT1)
    x.type("12 5abc 7")
    x.click(window, BUTTON4)
    # The error box's caption is the application title: the name of the link.
    title = TITLE
    boxes = wait_for("the error box '%s'" % title, lambda: x.visible_windows(title))
    check(len(boxes) == 1, "%d error boxes are open" % len(boxes))
    # xdotool's search ignores the case of Latin letters: the caption itself.
    caption = x.run("xdotool", "getwindowname", boxes[0]).stdout.decode().strip()
    check(caption == title, "the error box's caption is %r, not %r" % (caption, title))
    check(x.pixels(window, EDIT2) != empty_edit2, "Edit2 lost the 12 read before the failure")
    x.screenshot("root", os.path.join(artefacts, "error.png"))
    wait_for("the error box to take the focus", lambda: x.focused_window() == boxes[0])
    x.key("Return")  # presses the box's OK
    wait_for("the error box to close", lambda: not x.visible_windows(title))

    x.close(window)


def main():
    with session(__doc__) as test:
        x = test.x
        link = os.path.join(test.runtime, LINK_NAME)
        os.symlink(test.program, link)
        textops = subprocess.Popen([link], env=test.env, stdout=test.program_log,
                                   stderr=test.program_log)

        def ended():
            status = textops.poll()
            return "" if status is None else "; textops had ended with exit status %d" % status

        def kill():
            if textops.poll() is None:
                textops.kill()
                textops.wait()

        test.explain = ended
        test.cleanups.append(kill)

        def started():
            check(textops.poll() is None, "textops ended before its window showed")
            return x.visible_windows(CAPTION)

        window = wait_for("the window '%s'" % CAPTION, started, START_SECONDS)
        check(len(window) == 1, "%d windows are captioned '%s'" % (len(window), CAPTION))
        drive(x, window[0], test.artefacts)
        status = textops.wait(timeout=WAIT_SECONDS)
        check(status == 0, "textops ended with exit status %d (see textops.log)" % status)
    print("textops ran on %s; screenshots in %s" % (test.display, test.artefacts))


if __name__ == "__main__":
    main()
