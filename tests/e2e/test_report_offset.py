#!/usr/bin/env python3
"""The code offset in the failure report of a real program (maxfind).

    test_report_offset.py MAXFIND

The offset names the place of the failure in the program's image: the same
failure reports the same offset in every run of one build (whatever address
the system loads the image at), and failures at different steps of the
dialogue report different ones. LABS_LAUNCHER, when set, starts the program
(fixtures.py).
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402

PROGRAM = None

# Failures at three different places: the count's line, an element, the
# count's range.
CASES = [
    ("count", b"x\r\n", "EInOutError", "Invalid numeric input"),
    ("element", b"3\r\n1 x 3\r\n", "EInOutError", "Invalid numeric input"),
    ("range", b"-1\r\n", "ERangeError", "Range check error"),
]
OFFSET = re.compile(rb" at ([0-9A-F]{8})\.\r\n")


def report(stdin):
    p = subprocess.run([*fixtures.launcher(), PROGRAM], input=stdin, capture_output=True,
                       timeout=fixtures.TIMEOUT)
    return p.stderr, p.returncode


class ReportOffset(unittest.TestCase):
    def test_one_failure_reports_one_offset_in_every_run(self):
        offsets = {}
        for name, stdin, kind, message in CASES:
            with self.subTest(name):
                first, status = report(stdin)
                self.assertEqual(status, 1)
                self.assertRegex(first, fixtures.report_pattern(PROGRAM, kind, message))
                second, _ = report(stdin)
                self.assertEqual(first, second)
                offset = OFFSET.search(first).group(1)
                self.assertNotEqual(offset, b"00000000")
                offsets[name] = offset
        self.assertEqual(len(set(offsets.values())), len(CASES), offsets)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PROGRAM = sys.argv.pop(1)
    unittest.main()
