#!/usr/bin/env python3
"""The fixture runner's time limit and its repeats, on a real console program
(maxfind).

    test_run_fixtures.py MAXFIND

A run that does not end in time is stopped and counted as its fixture's
failure; the runner goes on with the other fixtures and closes with its
counts. The slow start is made by a launcher that waits before it starts the
program, as a slow emulated loader does. With --repeats, a stopped run is
run again and every repeat reported: a launcher that stalls once passes, one
that stalls every time fails, and wrong bytes are never repeated.
"""

import os
import re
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

    def run_runner(self, delay, *options, before=None, folder=None):
        """The runner under a launcher that runs the shell command before (a
        wait of delay seconds unless given), then the program."""
        before = before or f"sleep {delay}"
        launcher = f"sh -c '{before}; exec \"$0\" \"$@\"'"
        env = dict(os.environ, LABS_LAUNCHER=launcher)
        started = time.monotonic()
        p = subprocess.run([sys.executable, RUNNER, *options, PROGRAM, folder or self.folder],
                           capture_output=True, text=True, env=env, timeout=120)
        return p, time.monotonic() - started

    def one_fixture(self):
        """A folder holding one fixture, run in its two modes."""
        folder = os.path.join(self.folder, "one")
        os.mkdir(folder)
        shutil.copy(os.path.join(FIXTURES, "basic.txt"), folder)
        return folder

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

    def test_a_run_stopped_once_passes_on_its_repeat(self):
        # The first run of all waits past the limit, as an emulator that
        # stalls once; every later one starts at once.
        flag = os.path.join(self.folder, "stalled")
        p, _ = self.run_runner(0, "--timeout", "1.5", "--repeats", "2",
                               before=f"[ -e {flag} ] || {{ touch {flag}; sleep 30; }}")
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        lines = p.stdout.splitlines()
        repeats = [line for line in lines if line.startswith("repeat ")]
        self.assertEqual(len(repeats), 1, p.stdout)
        self.assertRegex(repeats[0], r"^repeat bad_element\.txt \[pipe\] \(1 of 2\): the run "
                         r"before was stopped after 1\.\d s: no end within 1\.5 s: stopped; "
                         r"its process had used \d+\.\d s of processor time \(state S")
        self.assertRegex(lines[lines.index(repeats[0]) + 1], r"^  the repeat passed in \d+\.\d s$")
        self.assertIn("ok   bad_element.txt [pipe]", lines)
        self.assertEqual(lines[-2:], ["1 run(s) repeated after a stop at the time limit",
                                      "4 passed, 0 failed, 0 skipped"])

    def test_a_run_stopped_every_time_fails_after_its_repeats(self):
        p, took = self.run_runner(30, "--timeout", "1.5", "--repeats", "2",
                                  folder=self.one_fixture())
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        lines = p.stdout.splitlines()
        for mode in ("pipe", "file"):
            for attempt in (1, 2):
                self.assertEqual(sum(line.startswith(f"repeat basic.txt [{mode}] ({attempt} of 2)")
                                     for line in lines), 1, p.stdout)
            self.assertIn(f"FAIL basic.txt [{mode}]", lines)
        self.assertEqual(sum(bool(re.match(r"  the repeat failed in \d+\.\d s$", line))
                             for line in lines), 4, p.stdout)
        self.assertEqual(lines[-2:], ["4 run(s) repeated after a stop at the time limit",
                                      "0 passed, 2 failed, 0 skipped"])
        self.assertLess(took, 25)

    def test_wrong_bytes_are_never_repeated(self):
        p, _ = self.run_runner(0, "--timeout", "20", "--repeats", "2", before="echo extra",
                               folder=self.one_fixture())
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        self.assertNotIn("repeat", p.stdout)
        self.assertIn("stdout differs at byte 0", p.stdout)
        self.assertEqual(p.stdout.splitlines()[-1], "0 passed, 2 failed, 0 skipped")

    def test_output_held_open_after_the_end_names_the_holder(self):
        # The program ends at once, but a process started before it keeps
        # the standard error it inherited open past the limit.
        p, _ = self.run_runner(0, "--timeout", "1.5", before="sleep 4.25 & true",
                               folder=self.one_fixture())
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        held = [line for line in p.stdout.splitlines() if "held open by" in line]
        self.assertEqual(len(held), 2, p.stdout)
        for line in held:
            self.assertRegex(line, r"^  the program had ended with exit status 0, but its output "
                             r"was held open by: \d+ sleep 4\.25$")

    def test_the_limit_must_be_a_positive_number(self):
        for value in ("0", "-3", "soon", "nan"):
            with self.subTest(value=value):
                p = subprocess.run([sys.executable, RUNNER, "--timeout", value, PROGRAM,
                                    self.folder], capture_output=True, text=True, timeout=60)
                self.assertEqual(p.returncode, 2)
                self.assertIn("--timeout takes a number of seconds above 0", p.stderr)
                self.assertEqual(p.stdout, "")

    def test_the_repeats_must_be_a_whole_number_from_0(self):
        for value in ("-1", "1.5", "many"):
            with self.subTest(value=value):
                p = subprocess.run([sys.executable, RUNNER, "--repeats", value, PROGRAM,
                                    self.folder], capture_output=True, text=True, timeout=60)
                self.assertEqual(p.returncode, 2)
                self.assertIn("--repeats takes a whole number from 0 up", p.stderr)
                self.assertEqual(p.stdout, "")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PROGRAM = os.path.abspath(sys.argv.pop())
    unittest.main()
