#!/usr/bin/env python3
"""Faults of the standard streams, on a real console program (maxfind).

    test_faults.py MAXFIND

Whatever the program wrote before a fault is intact, the report on standard
error is well formed, and the exit status is 1. LABS_LAUNCHER, when set, is
the command that starts the program (the wine64 loader for a Windows build,
the Node launcher for a web one).
"""

import os
import pty
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402

PROGRAM = None
LAUNCHER = shlex.split(os.environ.get("LABS_LAUNCHER", ""))
# A launcher is wine, whose programs report Windows' error numbers, or Node
# with a web program (console/node_launcher.mjs), whose host reports the
# POSIX numbers Node hands it.
WINDOWS = bool(LAUNCHER) and "wine" in os.path.basename(LAUNCHER[0])
NODE = bool(LAUNCHER) and os.path.basename(LAUNCHER[0]).startswith("node")
# Under wine the program's standard streams are made from the launcher's
# descriptors: one that is closed is taken over by wine's own files before the
# program starts, and the process's system calls are wine's. (Node's stand-in
# for a closed stream is known to the Node launcher, which tells the program.)
UNIX_DESCRIPTORS = "standard streams are the launcher's descriptors"
AUTHOR = "Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.\r\n".encode("cp866")
PROMPT = "Введите количество элементов n=".encode("cp866")


def report(message):
    return fixtures.report_pattern(PROGRAM, "EInOutError", message)


def values_input(count):
    return f"{count}\r\n".encode() + b" ".join(b"7" for _ in range(count)) + b"\r\n\r\n"


class StreamFaults(unittest.TestCase):
    def test_output_to_a_full_device(self):
        # /dev/full is a character device, flushed at every step: the author
        # line is refused at once.
        with open("/dev/full", "wb") as full:
            p = subprocess.run([*LAUNCHER, PROGRAM], input=b"1\r\n5\r\n", stdout=full,
                               stderr=subprocess.PIPE, timeout=20)
        self.assertEqual(p.returncode, 1)
        self.assertRegex(p.stderr, report("Disk full"))

    def test_output_to_a_pipe_whose_reader_has_gone(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            p = subprocess.run([*LAUNCHER, PROGRAM], input=values_input(100), stdout=write_end,
                               stderr=subprocess.PIPE, timeout=20)
        finally:
            os.close(write_end)
        self.assertEqual(p.returncode, 1)  # not ended by a signal
        # The system's own number: EPIPE on Linux; on Windows ERROR_NO_DATA,
        # which wine gives as ERROR_PIPE_NOT_CONNECTED.
        self.assertRegex(p.stderr, report("I/O error 233" if WINDOWS else "I/O error 32"))

    @unittest.skipIf(WINDOWS, UNIX_DESCRIPTORS)
    def test_closed_standard_input(self):
        p = subprocess.run([*LAUNCHER, PROGRAM], stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=20, preexec_fn=lambda: os.close(0))
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, AUTHOR + PROMPT)
        self.assertRegex(p.stderr, report("I/O error 104"))

    @unittest.skipIf(WINDOWS, UNIX_DESCRIPTORS)
    def test_closed_standard_output(self):
        p = subprocess.run([*LAUNCHER, PROGRAM], input=b"1\r\n5\r\n", stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=20,
                           preexec_fn=lambda: os.close(1))
        self.assertEqual(p.returncode, 1)
        self.assertRegex(p.stderr, report("I/O error 105"))

    @unittest.skipIf(WINDOWS, UNIX_DESCRIPTORS)
    def test_standard_streams_the_system_refuses(self):
        # Each stream is there but refuses the program's request, with the
        # system's number: a folder cannot be read (EISDIR), a stream opened
        # for the other direction refuses both ways (EBADF).
        with tempfile.TemporaryDirectory() as folder:
            data = os.path.join(folder, "data")
            with open(data, "wb") as f:
                f.write(b"1\r\n5\r\n")
            cases = [("input is a folder", {"stdin": os.open(folder, os.O_RDONLY)},
                      AUTHOR + PROMPT, "I/O error 21"),
                     ("input opened for writing", {"stdin": os.open(data, os.O_WRONLY)},
                      AUTHOR + PROMPT, "I/O error 9"),
                     ("output opened for reading",
                      {"stdin": os.open(data, os.O_RDONLY), "stdout": os.open(data, os.O_RDONLY)},
                      None, "I/O error 9")]
            for name, streams, output, message in cases:
                with self.subTest(name):
                    out = streams.setdefault("stdout", subprocess.PIPE)
                    try:
                        p = subprocess.run([*LAUNCHER, PROGRAM], stderr=subprocess.PIPE,
                                           timeout=20, **streams)
                    finally:
                        for fd in streams.values():
                            if fd != subprocess.PIPE:
                                os.close(fd)
                    self.assertEqual(p.returncode, 1)
                    if out == subprocess.PIPE:
                        self.assertEqual(p.stdout, output)
                    self.assertRegex(p.stderr, report(message))

    @unittest.skipIf(WINDOWS, "not yet checked under wine")
    def test_report_follows_the_output_in_one_file(self):
        # Standard output and standard error on one open file: the dialogue's
        # bytes stand before the report, however the output was buffered.
        with tempfile.TemporaryFile() as f:
            p = subprocess.run([*LAUNCHER, PROGRAM], input=b"3\r\n1 abc 3\r\n", stdout=f,
                               stderr=f, timeout=20)
            f.seek(0)
            written = f.read()
        self.assertEqual(p.returncode, 1)
        dialogue = AUTHOR + PROMPT + "Введите 3 элементов массива\r\n".encode("cp866")
        self.assertEqual(written[:len(dialogue)], dialogue)
        self.assertRegex(written[len(dialogue):], report("Invalid numeric input"))

    def test_report_is_the_same_from_run_to_run(self):
        runs = [subprocess.run([*LAUNCHER, PROGRAM], input=b"abc\r\n", capture_output=True,
                               timeout=20)
                for _ in range(2)]
        self.assertRegex(runs[0].stderr, report("Invalid numeric input"))
        self.assertEqual(runs[0].stderr, runs[1].stderr)


def sanitized(program):
    """Whether program carries the address sanitizer, which reserves far more
    address space than the limit below leaves it."""
    if os.environ.get("LABS_SANITIZED"):
        return True
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


@unittest.skipIf(WINDOWS, "wine's own memory limits")
class ArraySizing(unittest.TestCase):
    """An array the system cannot give storage for ends the program with the
    out-of-memory report. The system is made to give at most 1 GiB: a native
    program by its address space, a web one (under Node) by the memory its
    module may grow to, as a browser with less memory to spare gives it."""

    LIMIT = 1 << 30

    def command(self):
        if NODE:
            return [LAUNCHER[0], f"--wasm-max-mem-pages={self.LIMIT >> 16}", *LAUNCHER[1:],
                    PROGRAM]
        return [*LAUNCHER, PROGRAM]

    def limit(self):
        if not NODE:
            resource.setrlimit(resource.RLIMIT_AS, (self.LIMIT, self.LIMIT))

    def setUp(self):
        if not NODE and sanitized(PROGRAM):
            self.skipTest("the sanitizers' address space")

    def test_count_beyond_the_memory_given(self):
        # 500,000,000 is what a phone's page cannot hold; 536,870,911 the
        # largest count below the range limit, beyond the module's 2 GB too.
        for count in (500_000_000, 536_870_911):
            with self.subTest(count=count):
                p = subprocess.run(self.command(), input=b"%d\r\n1 2 3\r\n" % count,
                                   capture_output=True, timeout=20, preexec_fn=self.limit)
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stdout, AUTHOR + PROMPT)
                self.assertRegex(p.stderr, fixtures.report_pattern(PROGRAM, "EOutOfMemory",
                                                                   "Out of memory"))


@unittest.skipIf(LAUNCHER, UNIX_DESCRIPTORS)
class PipeBuffering(unittest.TestCase):
    def test_prompt_over_a_pipe_waits_in_the_buffer(self):
        # Over a pipe the author line and the prompt are not written out while
        # the program waits for the count; they leave with the rest.
        p = subprocess.Popen([*LAUNCHER, PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 20
            while not fixtures.waiting_for_input(p.pid):
                self.assertLess(time.monotonic(), deadline, "never waited for input")
                time.sleep(0.01)
            os.set_blocking(p.stdout.fileno(), False)
            self.assertIsNone(p.stdout.read())  # nothing written yet
            os.set_blocking(p.stdout.fileno(), True)
            out, err = p.communicate(b"1\r\n5\r\n", timeout=20)
        finally:
            if p.poll() is None:
                p.kill()
        self.assertEqual(p.returncode, 0, err)
        self.assertTrue(out.startswith(AUTHOR + PROMPT))


class TerminalFaults(unittest.TestCase):
    """A terminal is sent the dialogue converted to its locale's set; its faults
    end the program as any refused write does."""

    @unittest.skipIf(WINDOWS, UNIX_DESCRIPTORS)
    def test_terminal_that_refuses_a_converted_write(self):
        # A terminal whose other side has gone refuses every write (EIO).
        master, slave = pty.openpty()
        os.close(master)
        try:
            p = subprocess.run([*LAUNCHER, PROGRAM], input=b"1\r\n5\r\n", stdout=slave,
                               stderr=subprocess.PIPE, timeout=20,
                               env=fixtures.locale_environment("C.UTF-8"))
        finally:
            os.close(slave)
        self.assertEqual(p.returncode, 1)
        self.assertRegex(p.stderr, report("I/O error 5"))

    @unittest.skipIf(LAUNCHER, "the program's file name is the launcher's to show")
    def test_report_on_a_terminal_shows_the_program_name_in_its_set(self):
        # The file system holds the name in the locale's set. A terminal shows
        # it as such (UTF-8, KOI8-R); a pipe gets the name's bytes unchanged.
        with tempfile.TemporaryDirectory() as folder:
            for locale, charset in [("C.UTF-8", "utf-8"), ("ru_RU.KOI8-R", "koi8-r")]:
                with self.subTest(locale=locale):
                    name = "поиск".encode(charset)
                    program = os.path.join(os.fsencode(folder), name)
                    shutil.copy(PROGRAM, program)
                    env = fixtures.locale_environment(locale)
                    status, screen = run_with_stderr_on_a_terminal(program, b"abc\r\n", env)
                    self.assertEqual(status, 1)
                    pattern = fixtures.report_pattern(program, "EInOutError",
                                                      "Invalid numeric input")
                    self.assertRegex(screen, pattern)
                    p = subprocess.run([program], input=b"abc\r\n", capture_output=True,
                                       timeout=20, env=env)
                    self.assertRegex(p.stderr, pattern)


def run_with_stderr_on_a_terminal(program, data, env):
    """The exit status and what a raw terminal on standard error received."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    try:
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=slave, env=env)
        os.close(slave)
        p.communicate(data, timeout=20)
        screen = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the program has ended and its side is closed
                break
            if not chunk:
                break
            screen += chunk
    finally:
        os.close(master)
    return p.returncode, screen


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
