#!/usr/bin/env python3
"""The fixture runner's time limit, on a real console program (maxfind).

    test_run_fixtures.py MAXFIND

A run that does not end in time is stopped and counted as its fixture's
failure; the runner goes on with the other fixtures and closes with its
counts. The slow start is made by a launcher that waits before it starts the
program, as a slow emulated loader does.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_fixtures.py")
FIXTURES = os.path.join(HERE, "..", "fixtures", "maxfind")
PROGRAM = None


class RunnerTimeout(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        for name in ("basic.txt", "bad_element.txt"):
            shutil.copy(os.path.join(FIXTURES, name), self.folder)

    def run_runner(self, delay, *options):
        launcher = f"sh -c 'sleep {delay}; exec \"$0\" \"$@\"'"
        env = dict(os.environ, LABS_LAUNCHER=launcher)
        started = time.monotonic()
        p = subprocess.run([sys.executable, RUNNER, *options, PROGRAM, self.folder],
                           capture_output=True, text=True, env=env, timeout=120)
        return p, time.monotonic() - started

    def test_a_run_over_the_limit_is_a_failure_and_the_runner_goes_on(self):
        p, took = self.run_runner(30, "--timeout", "1.5")
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertEqual(p.stderr, "")
        lines = p.stdout.splitlines()
        # Every run of both fixtures is slow here: each is stopped on its own.
        self.assertEqual(lines.count("  no end within 1.5 s: stopped"), 4, p.stdout)
        for name in ("bad_element.txt", "basic.txt"):
            for mode in ("pipe", "file"):
                self.assertIn(f"FAIL {name} [{mode}]", lines)
        self.assertEqual(lines[-1], "0 passed, 4 failed, 0 skipped")
        # Stopped at the limit, not after the launcher's 30 s.
        self.assertLess(took, 25)

    def test_a_slow_run_within_the_limit_passes(self):
        p, _ = self.run_runner(1, "--timeout", "20")
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertEqual(p.stdout.splitlines()[-1], "4 passed, 0 failed, 0 skipped")

    def test_the_limit_must_be_a_positive_number(self):
        for value in ("0", "-3", "soon", "nan"):
            with self.subTest(value=value):
                p = subprocess.run([sys.executable, RUNNER, "--timeout", value, PROGRAM,
                                    self.folder], capture_output=True, text=True, timeout=60)
                self.assertEqual(p.returncode, 2)
                self.assertIn("--timeout takes a number of seconds above 0", p.stderr)
                self.assertEqual(p.stdout, "")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PROGRAM = os.path.abspath(sys.argv.pop())
    unittest.main()
