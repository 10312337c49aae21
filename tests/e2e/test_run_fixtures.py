#!/usr/bin/env python3
"""The fixture runner's time limit, its repeats and its failing fast, on a
real console program (maxfind).

    test_run_fixtures.py MAXFIND

A run that does not end in time is stopped and counted as its fixture's
failure; the runner goes on with the other fixtures and closes with its
counts. The slow start is made by a launcher that waits before it starts the
program, as a slow emulated loader does. With --repeats, a stopped run is
run again and every repeat reported: a launcher that stalls once passes, one
that stalls every time fails, and wrong bytes are never repeated. A wrong
byte fails its run as it arrives, with the difference shown, in every mode:
a terminal's dialogue does not wait out the time limit for a prompt that can
no longer come. The notation's signs each stand for the bytes fixtures.py
says they do, and a setting, mode or section it does not know is an error.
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
sys.path.insert(0, HERE)
import fixtures  # noqa: E402


def runner_environment(launcher=None):
    """The caller's environment without the runner's own variables (a test
    preset's options, its launcher), so that each test sets what it checks."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("LABS_FIXTURE_OPTIONS", "LABS_LAUNCHER")}
    if launcher:
        env["LABS_LAUNCHER"] = launcher
    return env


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
        env = runner_environment(launcher)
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
                                    self.folder], capture_output=True, text=True, timeout=60,
                                   env=runner_environment())
                self.assertEqual(p.returncode, 2)
                self.assertIn("--timeout takes a number of seconds above 0", p.stderr)
                self.assertEqual(p.stdout, "")

    def test_the_repeats_must_be_a_whole_number_from_0(self):
        for value in ("-1", "1.5", "many"):
            with self.subTest(value=value):
                p = subprocess.run([sys.executable, RUNNER, "--repeats", value, PROGRAM,
                                    self.folder], capture_output=True, text=True, timeout=60,
                                   env=runner_environment())
                self.assertEqual(p.returncode, 2)
                self.assertIn("--repeats takes a whole number from 0 up", p.stderr)
                self.assertEqual(p.stdout, "")


class Notation(unittest.TestCase):
    def test_each_sign_stands_for_its_bytes(self):
        cases = [
            ("line end", "да↵", "да\r\n".encode("cp866")),
            ("blank at a line's end", "n=␣\n", b"n= "),
            ("layout line breaks dropped", "1\n2\n", b"12"),
            ("any byte", r"\x00\xFF\x1a", b"\x00\xff\x1a"),
            ("LF, CR, tab, backslash", r"a\nb\rc\td\\e", b"a\nb\rc\td\\e"),
            ("a letter code page 866 lacks", "€", b"?"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(fixtures.decode_layout(text), expected)

    def test_a_misspelt_setting_mode_or_section_is_an_error(self):
        # Each would otherwise be left out unseen: a run in a mode of no
        # meaning, a memory limit never set, a section never compared.
        cases = [
            ("setting", "limits: 1000\n--- stdin\n", "no such setting: limits"),
            ("mode", "modes: pipe fiel\n--- stdin\n", "no such mode: fiel"),
            ("section", "--- stdin\n--- stdou\n", "no such section: stdou"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, text, message in cases:
                with self.subTest(name):
                    path = os.path.join(folder, f"{name}.txt")
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    with self.assertRaisesRegex(ValueError, f"^{name}.txt: {message} "):
                        fixtures.Fixture(path)


class FailFast(unittest.TestCase):
    """One byte wrong in a fixture (the last line's index, 3, made 4): the
    run fails well within the time limit, with the difference, whether the
    output goes to a pipe, a file or a terminal, read as it is or through a
    launcher's screen."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        for name in ("basic.txt", "terminal.txt"):
            with open(os.path.join(FIXTURES, name), encoding="utf-8") as f:
                text = f.read()
            self.assertEqual(text.count("=3↵"), 2 if name == "terminal.txt" else 1)
            with open(os.path.join(self.folder, name), "w", encoding="utf-8") as f:
                f.write(text.replace("=3↵", "=4↵"))

    def run_runner(self, launcher=None, folder=None):
        env = runner_environment(launcher)
        started = time.monotonic()
        p = subprocess.run([sys.executable, RUNNER, PROGRAM, folder or self.folder],
                           capture_output=True, text=True, env=env, timeout=120)
        return p, time.monotonic() - started

    def reports(self, stdout):
        """Each failed run's report lines, by 'name [mode]'."""
        found, current = {}, None
        for line in stdout.splitlines():
            if line.startswith("FAIL "):
                current = found.setdefault(line[5:], [])
            elif line.startswith("  ") and current is not None:
                current.append(line[2:])
            else:
                current = None
        return found

    def test_a_wrong_byte_fails_at_once_with_its_difference(self):
        # The default limit of 20 s: a terminal run that waited for the
        # wrong prompt would take all of it.
        for launcher in (None, "sh -c 'exec \"$0\" \"$@\"'"):
            with self.subTest(launcher=launcher):
                p, took = self.run_runner(launcher)
                self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
                self.assertEqual(p.stdout.splitlines()[-1], "0 passed, 3 failed, 0 skipped")
                self.assertLess(took, 10, p.stdout)
                reports = self.reports(p.stdout)
                self.assertEqual(sorted(reports), ["basic.txt [file]", "basic.txt [pipe]",
                                                   "terminal.txt [pty]"])
                for run, lines in reports.items():
                    fixture = fixtures.Fixture(os.path.join(self.folder, run.split()[0]))
                    # Read as it is, the terminal shows the C.UTF-8 locale's
                    # UTF-8; through a launcher, the screen in code page 866.
                    on_screen = run.endswith("[pty]") and not launcher
                    expected = fixture.screen("utf-8") if on_screen else fixture.stdout
                    at = expected.rindex(b"=4") + 1
                    if run.endswith("[pty]"):
                        self.assertEqual(lines[0], "the screen went wrong while waiting for "
                                         "'Индекс максимального элемента =4\\r\\n'; the rest "
                                         "of the input was typed at once")
                        lines = lines[1:]
                    self.assertEqual(lines[0], f"stdout differs at byte {at} (expected "
                                     f"{len(expected)} bytes, got {len(expected)} bytes):", run)
                    self.assertRegex(lines[1], r"^  expected …'.*элемента =4\\r\\n'$")
                    self.assertRegex(lines[2], r"^  actual   …'.*элемента =3\\r\\n'$")
                    self.assertEqual(len(lines), 3, lines)

    def test_a_run_that_goes_on_after_a_wrong_byte_is_stopped(self):
        # The launcher writes a wrong first byte and then waits past the
        # limit without ever starting the program.
        p, took = self.run_runner("sh -c 'printf X; sleep 30'")
        self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
        reports = self.reports(p.stdout)
        self.assertEqual(len(reports), 3, p.stdout)
        for run, lines in reports.items():
            lines = lines[1:] if run.endswith("[pty]") else lines
            self.assertRegex(lines[0], r"^stdout differs at byte 0 \(expected \d+ bytes, got 1 "
                             r"bytes before it was stopped\):$", run)
            self.assertEqual(lines[2], "  actual   …'X'", run)
            self.assertRegex(lines[3], r"^stopped 2 s after the first wrong byte: its process "
                             r"had used \d+\.\d s of processor time \(state S", run)
        # Three runs, each stopped 2 s after its wrong byte.
        self.assertLess(took, 15, p.stdout)

    def test_a_screen_that_arrives_in_pieces_is_right_to_the_end(self):
        # A launcher's console draws the right screen with escape sequences
        # among the text, each part up to a prompt before it reads a line,
        # and the parts arrive cut inside a character and inside a sequence:
        # no piece is taken for a wrong byte.
        fixture = fixtures.Fixture(os.path.join(FIXTURES, "terminal.txt"))
        screen = fixture.screen("utf-8")
        parts, drawn = [], 0
        for kind, text in fixture.dialogue("utf-8"):
            if kind == "<":
                end = screen.index(text, drawn) + len(text)
                parts.append(screen[drawn:end])
                drawn = end
        parts.append(screen[drawn:])
        parts = [part.replace(b"\r\n", b"\x1b[K\r\n").replace(b" ", b"\x1b[1C") for part in parts]
        parts[0] = b"\x1b[?25l\x1b[2J\x1b[H" + parts[0]
        pieces = [part[i:i + 7] for part in parts for i in range(0, len(part), 7)]
        self.assertTrue(any(re.search(rb"\x1b\[?[0-9?]*$", piece) for piece in pieces))
        self.assertTrue(any(piece[-1] >= 0xC0 for piece in pieces))
        folder = os.path.join(self.folder, "screen")
        os.mkdir(folder)
        shutil.copy(os.path.join(FIXTURES, "terminal.txt"), folder)
        draw = os.path.join(self.folder, "draw.py")
        with open(draw, "w") as f:
            f.write("import os, sys, time\n"
                    f"parts = {parts!r}\n"
                    "for n, part in enumerate(parts):\n"
                    "    if n:\n"
                    "        sys.stdin.buffer.readline()\n"
                    "    for i in range(0, len(part), 7):\n"
                    "        os.write(1, part[i:i + 7])\n"
                    "        time.sleep(0.005)\n")
        p, _ = self.run_runner(f"{sys.executable} {draw}", folder=folder)
        self.assertEqual(p.stdout.splitlines(), ["ok   terminal.txt [pty]",
                                                 "1 passed, 0 failed, 0 skipped"], p.stdout)

if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PROGRAM = os.path.abspath(sys.argv.pop())
    unittest.main()
