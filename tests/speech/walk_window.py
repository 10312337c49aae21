#!/usr/bin/env python3
"""The textops window (Qt) as a blind user meets it with Orca: keys alone.

usage: walk_window.py TEXTOPS_PROGRAM ARTEFACT_DIR

The walk is textops_walk's; what Orca said at each step is left in
ARTEFACT_DIR/transcript.md.
"""

import screen_reader as sr
import textops_walk

CAPTION = "Лабораторная 8"
# The error box's caption: the application title, from the program's file name
# ("textops"; xdotool's search ignores the case of Latin letters).
BOX_CAPTION = "textops"


def walk_program(desk, program):
    app = desk.start("textops", [program])
    window = sr.wait_for("the window '%s'" % CAPTION,
                         lambda: app.poll() is None and desk.windows("^%s$" % CAPTION),
                         sr.START_PATIENCE)
    textops_walk.walk(desk, lambda: desk.focus(window[0], until=sr.heard("Ввод")),
                      lambda: not desk.windows("^%s$" % BOX_CAPTION))


if __name__ == "__main__":
    sr.run_walk(__doc__, walk_program)
