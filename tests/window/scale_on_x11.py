#!/usr/bin/env python3
"""Shows the built textops window at the display scales of a high-DPI desktop.

usage: scale_on_x11.py TEXTOPS_PROGRAM ARTEFACT_DIR

On a private Xvfb server the program is started once for each scale factor
(QT_SCALE_FACTOR 1, 1.25, 1.5 and 2, as a desktop sets it). The window must
have the form's client size times the factor; a screenshot of it is left in
ARTEFACT_DIR as scale-FACTOR.png, with a text typed into the input field. In
the screenshot, the ink of every caption (the dark pixels in its button, or in
the band above a frame's first control) and of the typed text is measured,
and must:
- be there, and stand clear of its control's edges (inside a button's or the
  field's border, below the window's top, above the frame's first control):
  not clipped;
- be as wide as the 1x caption times the factor, to within WIDTH_TOLERANCE,
  and as high, to within HEIGHT_TOLERANCE: the letters grow with the window
  (letters left at their 1x size stand apart and keep their 1x height);
- stand where the 1x caption stands times the factor, to within one pixel of
  the form (the factor in device pixels): its centre for a button's caption,
  its left edge and its middle for a frame's caption and the field's text.
Above 1x the letters are a scalable face standing in for the form's bitmap
face, so the tolerances hold the difference of the two faces and a pixel of
rounding either way: the scalable face's letters are 2 to 5 per cent
narrower, and its capitals are 8 of the 11 pixels of the character height
where the bitmap face's are 9.

Then, under a Russian locale, a right click on the input field must open its
context menu (a screenshot of it, context-menu-ru.png, is left beside them).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_on_x11 import (  # noqa: E402
    CAPTION, CLIENT_SIZE, EDIT1, EDIT2, START_SECONDS, WAIT_SECONDS, check, locale_environment,
    session, wait_for)

FACTORS = (1, 1.25, 1.5, 2)
# Room for the window at 2x at its place (235, 162) times 2.
SCREEN = "1280x1024x24"
WIDTH_TOLERANCE = 0.1
HEIGHT_TOLERANCE = 0.15
INK = 80  # a pixel darker than this (luminance 0..255) is the ink of a letter
# Where each caption stands in the client area at 1x (left, top, width,
# height), and how far its ink must stay from that place's edges in pixels of
# the form: a button's caption inside its border; a frame's caption in the
# band above the frame's first control, 16 pixels high, clear of the band's
# edges.
# A frame's caption is indented from its left edge, a button's centred: that
# is the point of the caption that keeps its place.
BUTTON_BORDER = 2
BAND_MARGIN = 1
BUTTON = (BUTTON_BORDER, "centre")
FRAME = (BAND_MARGIN, "left")
CAPTIONS = {
    "GroupBox1": ((0, 0, 313, 16), FRAME),
    "Button1": ((8, 40, 297, 17), BUTTON),
    "RadioGroup1": ((0, 64, 313, 16), FRAME),
    "Button2": ((8, 80, 297, 17), BUTTON),
    "Button3": ((8, 96, 297, 17), BUTTON),
    "Button4": ((8, 112, 297, 17), BUTTON),
    "GroupBox2": ((0, 144, 313, 16), FRAME),
    "Button5": ((8, 184, 297, 17), BUTTON),
    # The text typed into Edit1, left-aligned inside the field's border.
    "Edit1": ((8, 16, 297, 21), (BUTTON_BORDER, "left")),
}
# Latin letters: xdotool types them with the keyboard's own keys, while it
# maps a Cyrillic letter to a spare key first, and may lose one at speed.
TYPED = "Typed 12, OK!"


def scaled(value, factor):
    """A length of the form in device pixels, rounded as Qt rounds it."""
    return int(value * factor + 0.5)


def ink_box(rgb, width, rect):
    """(left, top, right, bottom) of the ink within rect of a grab width pixels wide, or None."""
    left, top, right, bottom = rect
    found = None
    for y in range(top, bottom):
        for x in range(left, right):
            i = (y * width + x) * 3
            if (rgb[i] * 30 + rgb[i + 1] * 59 + rgb[i + 2] * 11) // 100 < INK:
                if found is None:
                    found = [x, y, x, y]
                found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
    return found


def scaled_rect(rect, factor):
    return tuple(scaled(value, factor) for value in rect)


def settled(x, window, rect, what, shows=lambda rgb: True):
    """The grab of rect in window once two grabs in a row are the same and
    show what shows looks for: the window's last paint there has reached the
    screen."""
    grabs = [None]

    def same_again():
        grabs.append(x.pixels(window, rect))
        return grabs[-1] == grabs[-2] and shows(grabs[-1])

    wait_for(what, same_again)
    return grabs[-1]


def type_into_edit1(x, window, factor):
    """Types TYPED into Edit1, then takes the focus (and the cursor) to Edit2,
    and waits until the window has painted both: Edit2 shows the cursor or
    the focus, and Edit1 has its last paint."""
    edit2 = scaled_rect(EDIT2, factor)
    unfocused = x.pixels(window, edit2)
    x.click(window, scaled_rect(EDIT1, factor))
    x.type(TYPED)
    x.key("Tab")
    x.key("Tab")
    # The cursor blinks: it shows at once when the field takes the focus,
    # and then every other half second, so a poll catches it.
    wait_for("Edit2 to show the focus", lambda: x.pixels(window, edit2) != unfocused)
    settled(x, window, scaled_rect(EDIT1, factor), "Edit1's last paint")


def captions_at(x, window, factor, artefacts):
    """The ink box of each caption at one factor, relative to its place; checks each is clear."""
    width, height = scaled(CLIENT_SIZE[0], factor), scaled(CLIENT_SIZE[1], factor)
    info = x.window_info(window)
    check(info["size"] == (width, height),
          "at %g: client size %s, not %s" % (factor, info["size"], (width, height)))
    type_into_edit1(x, window, factor)
    x.screenshot(window, os.path.join(artefacts, "scale-%g.png" % factor))
    rgb = x.pixels(window, (0, 0, width, height))
    boxes = {}
    for name, ((left, top, w, h), (margin, _)) in CAPTIONS.items():
        place = (scaled(left, factor), scaled(top, factor),
                 scaled(left + w, factor), scaled(top + h, factor))
        clear = (place[0] + scaled(margin, factor), place[1] + scaled(margin, factor),
                 place[2] - scaled(margin, factor), place[3] - scaled(margin, factor))
        box = ink_box(rgb, width, place)
        check(box is not None, "at %g: %s shows no caption" % (factor, name))
        check(clear[0] <= box[0] and clear[1] <= box[1] and box[2] < clear[2] and
              box[3] < clear[3],
              "at %g: the caption of %s reaches its edge (ink %s, room %s)" %
              (factor, name, box, clear))
        boxes[name] = [box[0] - place[0], box[1] - place[1], box[2] - place[0], box[3] - place[1]]
    return boxes


def compare(name, factor, box, box1):
    """Checks a caption's ink at factor against its ink at 1x."""
    def within(measured, expected, tolerance, what):
        check(abs(measured - expected) <= tolerance * expected,
              "at %g: the caption of %s is %d pixels %s, not %g (1x times %g) within %d%%" %
              (factor, name, measured, what, expected, factor, tolerance * 100))
    within(box[2] - box[0] + 1, (box1[2] - box1[0] + 1) * factor, WIDTH_TOLERANCE, "wide")
    within(box[3] - box[1] + 1, (box1[3] - box1[1] + 1) * factor, HEIGHT_TOLERANCE, "high")
    anchors = ((0, CAPTIONS[name][1][1]), (1, "centre"))
    for axis, anchor in anchors:
        def point(b):
            return b[axis] if anchor == "left" else (b[axis] + b[axis + 2]) / 2
        check(abs(point(box) - point(box1) * factor) <= factor,
              "at %g: the caption of %s has its %s at %g %s, not %g" %
              (factor, name, anchor, point(box), "across" if axis == 0 else "down",
               point(box1) * factor))


class Program:
    """The textops program on the display, with one environment."""

    def __init__(self, x, program, env, log):
        self.x = x
        self.process = subprocess.Popen([program], env=env, stdout=log, stderr=log)

        # Found by its process: xdotool's search by name misses the window
        # of a program whose locale the C library does not have.
        def started():
            check(self.process.poll() is None, "textops ended before its window showed")
            return x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                         allow_failure=True).stdout.split()

        windows = wait_for("the window '%s'" % CAPTION, started, START_SECONDS)
        check(len(windows) == 1, "textops shows %d windows" % len(windows))
        self.window = windows[0]
        name = x.run("xdotool", "getwindowname", self.window).stdout.decode().strip()
        check(name == CAPTION, "the window is captioned '%s', not '%s'" % (name, CAPTION))

    def close(self):
        self.x.close(self.window)
        status = self.process.wait(timeout=WAIT_SECONDS)
        check(status == 0, "textops ended with exit status %d (see textops.log)" % status)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def context_menu(x, program, env, log, artefacts):
    """A right click on Edit1 under a Russian locale opens the field's menu."""
    textops = Program(x, program, dict(locale_environment("ru_RU.UTF-8", env), LANGUAGE=""), log)
    try:
        def windows():
            return set(x.run("xdotool", "search", "--onlyvisible", "--pid",
                             str(textops.process.pid), allow_failure=True).stdout.split())

        left, top, width, height = EDIT1
        x.run("xdotool", "mousemove", "--window", textops.window,
              str(left + width // 2), str(top + height // 2), "click", "3")
        menu = wait_for("the context menu", lambda: windows() - {textops.window}).pop()
        size = x.window_info(menu)["size"]
        # Before its first paint a window is all one colour.
        settled(x, menu, (0, 0, *size), "the context menu's first paint",
                shows=lambda rgb: len({rgb[i:i + 3] for i in range(0, len(rgb), 3)}) > 1)
        x.screenshot("root", os.path.join(artefacts, "context-menu-ru.png"))
        x.key("Escape")
        textops.close()
    finally:
        textops.kill()


def main():
    with session(__doc__, SCREEN) as test:
        x = test.x
        textops = None

        def kill():
            if textops is not None:
                textops.kill()

        test.cleanups.append(kill)
        boxes = {}
        for factor in FACTORS:
            textops = Program(x, test.program, dict(test.env, QT_SCALE_FACTOR="%g" % factor),
                              test.program_log)
            boxes[factor] = captions_at(x, textops.window, factor, test.artefacts)
            textops.close()
            textops = None
        for factor in FACTORS[1:]:
            for name, box in boxes[factor].items():
                compare(name, factor, box, boxes[1][name])
        context_menu(x, test.program, test.env, test.program_log, test.artefacts)
    for factor in FACTORS:
        print("at %g:" % factor, ", ".join(
            "%s %dx%d" % (name, box[2] - box[0] + 1, box[3] - box[1] + 1)
            for name, box in boxes[factor].items()))
    print("the window at scales %s; screenshots in %s" %
          (", ".join("%g" % f for f in FACTORS), test.artefacts))


if __name__ == "__main__":
    main()
