#!/usr/bin/env python3
"""Hostile input to the real console programs.

    test_hostile.py PROGRAM...

The programs are the built console programs, each known by its file's name
(maxfind, selsort, ...); every one named in the tests below must be given.

A line of 100 MB with no line end, ten million values, NUL bytes, bytes above
0x7F, Ctrl+Z inside a token, and input that ends at every byte of a dialogue:
each program ends with status 0 and its whole dialogue, or with status 1 and
the failure report, and its peak memory follows what the dialogue holds (its
arrays), not the size of the input.

With LABS_SANITIZED=1 (the sanitizer build) the memory bounds are widened by
what the sanitizers themselves keep resident.
"""

import fcntl
import os
import resource
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402

PROGRAMS = {}
SANITIZED = bool(os.environ.get("LABS_SANITIZED"))
TIMEOUT = 120
MIB = 1024 * 1024

AUTHOR = "Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.\r\n"
COUNT_PROMPT = "Введите количество элементов n="


def cp866(text):
    return text.encode("cp866")


def memory_bound(kib):
    """A bound in KiB on a program's resident peak. The sanitizers' runtime
    and shadow memory add some 5 to 25 MiB to it."""
    return kib + 32 * 1024 if SANITIZED else kib


def maxfind_dialogue(values):
    """The whole standard output of maxfind for these elements."""
    maximum, position = 0, 0
    for i, v in enumerate(values):
        if i == 0 or v >= maximum:
            maximum, position = v, i + 1
    listed = "".join(f"{v} " for v in values)
    return cp866(f"{AUTHOR}{COUNT_PROMPT}Введите {len(values)} элементов массива\r\n\r\n"
                 f"Исходный массив:\r\n{listed}\r\n\r\n"
                 f"Максимальный элемент массива ={maximum}\r\n"
                 f"Индекс максимального элемента ={position}\r\n")


def run(program, data):
    return subprocess.run([program], input=data, capture_output=True, timeout=TIMEOUT)


def vm_hwm_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM in /proc status")


def unread_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class Waiting:
    """A program whose standard input is a pipe it has read dry: while it waits
    for more, its peak memory (VmHWM of its own image) can be read."""

    def __init__(self, program):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=self.out,
                                        stderr=self.err)

    def send(self, chunk, times=1):
        for _ in range(times):
            self.process.stdin.write(chunk)
        self.process.stdin.flush()

    def peak_kib_while_waiting(self):
        deadline = time.monotonic() + TIMEOUT
        fd = self.process.stdin.fileno()
        while unread_bytes(fd) or not fixtures.waiting_for_input(self.process.pid):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("the program never waited for more input")
            time.sleep(0.01)
        return vm_hwm_kib(self.process.pid)

    def finish(self):
        """Ends standard input; the program's status, output and report."""
        self.process.stdin.close()
        status = self.process.wait(timeout=TIMEOUT)
        self.out.seek(0)
        self.err.seek(0)
        return status, self.out.read(), self.err.read()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()


class HugeInput(unittest.TestCase):
    def waiting(self, program):
        w = Waiting(program)
        self.addCleanup(w.close)
        return w

    def test_line_of_100_mb_without_line_end(self):
        # After the count, the rest of its line is discarded as it streams by;
        # the program is measured while it waits in the middle of that line.
        w = self.waiting(PROGRAMS["maxfind"])
        w.send(b"4 ")
        w.send(b"x" * MIB, times=100)
        peak = w.peak_kib_while_waiting()
        status, out, err = w.finish()
        print(f"\n  maxfind, 100 MiB line after the count: peak {peak} KiB", file=sys.stderr)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, maxfind_dialogue([0, 0, 0, 0]))
        self.assertLess(peak, memory_bound(16 * 1024))

    def test_100_mb_of_blanks_before_the_count(self):
        # Read an integer skips blanks and control bytes without keeping them.
        w = self.waiting(PROGRAMS["rangecut"])
        w.send(b" \t\0\r\n" * (MIB // 5), times=100)
        peak = w.peak_kib_while_waiting()
        status, out, err = w.finish()
        print(f"\n  rangecut, 100 MiB of blanks before the count: peak {peak} KiB",
              file=sys.stderr)
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.endswith(cp866("Исходный массив\r\n\r\n"
                                           "В исходном массиве нет элементов,значения которых "
                                           "принадлежат интервалам [1,10] или [20,30]\r\n")))
        self.assertLess(peak, memory_bound(16 * 1024))

    def test_ten_million_values_from_a_file(self):
        count = 10_000_000
        block = b"1 22 333 4444 "
        with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout:
            stdin.write(f"{count}\r\n".encode())
            for _ in range(100):
                stdin.write(block * (count // 400))
            stdin.write(b"\r\n")
            stdin.seek(0)
            p = subprocess.Popen([PROGRAMS["maxfind"]], stdin=stdin, stdout=stdout,
                                 stderr=subprocess.PIPE)
            with p.stderr:
                err = p.stderr.read()
            # The child's rusage counts this script's peak as well (the child
            # starts as a copy of it); the file was written in pieces, so that
            # peak stays far below the array's 39063 KiB.
            _, wait_status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(wait_status)
            size = os.fstat(stdout.fileno()).st_size
            stdout.seek(0)
            head = stdout.read(200)
            stdout.seek(size - 200)
            tail = stdout.read()
        peak = usage.ru_maxrss
        own = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        print(f"\n  maxfind, {count} values from a file: peak {peak} KiB "
              f"(this script's own peak {own} KiB)", file=sys.stderr)
        self.assertEqual((p.returncode, err), (0, b""))
        opening = cp866(f"{AUTHOR}{COUNT_PROMPT}Введите {count} элементов массива\r\n\r\n"
                        "Исходный массив:\r\n")
        ending = cp866("\r\n\r\nМаксимальный элемент массива =4444\r\n"
                       f"Индекс максимального элемента ={count}\r\n")
        self.assertTrue(head.startswith(opening + block))
        self.assertTrue(tail.endswith(block + ending))
        self.assertEqual(size, len(opening) + len(block) * (count // 4) + len(ending))
        array = count * 4 // 1024
        self.assertLess(peak, memory_bound(array + 16 * 1024))


class OddBytes(unittest.TestCase):
    def test_nul_bytes_part_numbers_like_blanks(self):
        p = run(PROGRAMS["maxfind"], b"3\0\0\r\n\x001\x002\0\x003\0\r\n\r\n")
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertEqual(p.stdout, maxfind_dialogue([1, 2, 3]))

    def test_bytes_above_7f(self):
        maxfind = PROGRAMS["maxfind"]
        with self.subTest("discarded with the rest of the count line"):
            p = run(maxfind, b"2 \xff\xa0\x80\x7f\r\n5 6\r\n\r\n")
            self.assertEqual((p.returncode, p.stderr), (0, b""))
            self.assertEqual(p.stdout, maxfind_dialogue([5, 6]))
        for name, data, written in [
            ("ending an element", b"2\r\n5 6\xe9\r\n",
             f"{AUTHOR}{COUNT_PROMPT}Введите 2 элементов массива\r\n"),
            ("as the count", b"\x80\r\n", f"{AUTHOR}{COUNT_PROMPT}"),
        ]:
            with self.subTest(name):
                p = run(maxfind, data)
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stdout, cp866(written))
                self.assertRegex(p.stderr, fixtures.report_pattern(maxfind, "EInOutError", "Invalid numeric input"))

    def test_ctrl_z_inside_a_token_ends_the_input_there(self):
        maxfind = PROGRAMS["maxfind"]
        for name, data, values in [
            ("inside an element", b"3\r\n7 4\x1a9 8\r\n\r\n", [7, 4, 0]),
            ("inside the count", b"1\x1a5\r\n6\r\n", [0]),
        ]:
            with self.subTest(name):
                p = run(maxfind, data)
                self.assertEqual((p.returncode, p.stderr), (0, b""))
                self.assertEqual(p.stdout, maxfind_dialogue(values))


# Fixtures whose input is cut at every byte, and the last lines each program
# writes; after them come only numbers, blanks and line ends.
PREFIX_FIXTURES = {
    "maxfind": ("negative_hex_one_per_line", ["Индекс максимального элемента ="]),
    "selsort": ("negatives_one_per_line", ["Массив после сортировки:"]),
    "rangecut": ("order_kept", ["Массив после удаления элементов",
                                "В исходном массиве нет элементов,значения которых "
                                "принадлежат интервалам [1,10] или [20,30]"]),
    "perfects": ("found", ["Массив B из элементов массива А,являющихся совершенными числами",
                           "В массиве А нет совершенных чисел"]),
    "matvec": ("extra_values_discarded", ["Матрица C:"]),
    "rowmirror": ("mirrored_rows", ["Массив А:", "Процесс формирования массива А невозможен"]),
}


class InputEndsAtEveryByte(unittest.TestCase):
    def test_every_prefix_of_a_dialogue(self):
        here = os.path.dirname(os.path.abspath(__file__))
        sys.path.insert(0, here)
        import fixtures

        for name, (fixture, endings) in PREFIX_FIXTURES.items():
            program = PROGRAMS[name]
            path = os.path.join(here, "..", "fixtures", name, fixture + ".txt")
            data = fixtures.Fixture(path).stdin
            endings = [cp866(e) for e in endings]
            reports = [fixtures.report_pattern(program, "EInOutError", "Invalid numeric input"),
                       fixtures.report_pattern(program, "ERangeError", "Range check error")]
            opening = run(program, data).stdout[:40]
            for cut in range(len(data) + 1):
                with self.subTest(program=name, input=data[:cut]):
                    p = run(program, data[:cut])
                    self.assertTrue(p.stdout.startswith(opening))
                    if p.returncode == 1:
                        self.assertTrue(any(r.match(p.stderr) for r in reports), p.stderr)
                        continue
                    self.assertEqual((p.returncode, p.stderr), (0, b""))
                    ends = [p.stdout.rfind(e) + len(e) for e in endings if e in p.stdout]
                    self.assertTrue(ends, p.stdout)
                    self.assertRegex(p.stdout[max(ends):], rb"\A[-0-9 \r\n]*\Z")


if __name__ == "__main__":
    paths = [a for a in sys.argv[1:] if not a.startswith("-")]
    PROGRAMS.update((os.path.splitext(os.path.basename(p))[0], p) for p in paths)
    wanted = {"maxfind", "rangecut", *PREFIX_FIXTURES}
    if not wanted <= PROGRAMS.keys():
        print(__doc__, f"missing: {' '.join(sorted(wanted - PROGRAMS.keys()))}", file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=[a for a in sys.argv if a not in paths])
