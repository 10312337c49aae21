#!/usr/bin/env python3
"""The textops page as a blind user meets it with Orca in Chromium: keys alone.

usage: walk_textops_page.py SITE_DIR ARTEFACT_DIR

SITE_DIR is the built site (build/web/site), served on 127.0.0.1. The walk
is textops_walk's, the same as the window's; what Orca said at each step is
left in ARTEFACT_DIR/transcript.md.
"""

import screen_reader as sr
import textops_walk


def walk_site(desk, site):
    window = sr.open_chromium(desk, sr.serve_site(desk, site) + "textops.html")
    # The page is ready once its window stands with the focus in «Ввод».
    textops_walk.walk(desk, lambda: desk.focus(window, until=sr.heard("Ввод")), None)


if __name__ == "__main__":
    sr.run_walk(__doc__, walk_site)
