#!/usr/bin/env python3
"""Puts the walks' transcripts of the last test run into docs/speech.md.

usage: update_doc.py [ROOT]        (the folder above tests/ unless given)

Each walk leaves its table in build/<preset>/speech/<walk>/transcript.md;
the page holds each table between the lines `<!-- transcript: WALK -->`
and `<!-- end of transcript -->`, which stay. A walk without a transcript
leaves its table as it was, and is named on standard error.
"""

import os
import re
import sys

# The walks and the build each runs in.
WALKS = {"window": "release", "textops_page": "web", "console_page": "web"}
BLOCK = re.compile(r"(<!-- transcript: (\w+) -->\n).*?(<!-- end of transcript -->)", re.S)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    page = os.path.join(root, "docs", "speech.md")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    status = 0

    def table(match):
        nonlocal status
        walk = match.group(2)
        path = os.path.join(root, "build", WALKS.get(walk, "?"), "speech", walk, "transcript.md")
        try:
            with open(path, encoding="utf-8") as f:
                return match.group(1) + f.read() + match.group(3)
        except OSError:
            print("no transcript of the walk %s (%s)" % (walk, path), file=sys.stderr)
            status = 1
            return match.group(0)

    text = BLOCK.sub(table, text)
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
