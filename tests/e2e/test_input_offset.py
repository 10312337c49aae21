#!/usr/bin/env python3
"""Where a console program leaves standard input that is a regular file.

    test_input_offset.py MAXFIND

The input channel asks for 128 bytes at a time, so a program that ends,
normally or with a failure, leaves the file's offset at the end of the last
128-byte piece it asked for, or at the file's end. Whoever reads the same
open file next goes on from there, as in the shell's ( maxfind; cat ) < file.
The test hands the program an open file and reads the offset of that same
open file after the program has ended. LABS_LAUNCHER, when set, is the
command that starts the program (the wine64 loader for a Windows build).
"""

import os
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402

PROGRAM = None
LAUNCHER = shlex.split(os.environ.get("LABS_LAUNCHER", ""))
PIECE = 128
# What follows the dialogue's input in every file: more than the program ever
# needs, so that a program reading on to the end would show.
TAIL = b"".join(b"line %d of what the next reader gets\r\n" % i for i in range(3000))


def piece_end(last_byte):
    """The offset after the 128-byte piece that holds the byte at last_byte."""
    return (last_byte // PIECE + 1) * PIECE


def counted(values, pad=0):
    """maxfind's input: the count (blanks after it fill its line to move the
    rest), the values on one line, and the empty line for the closing pause."""
    return b"%d%s\r\n%s\r\n\r\n" % (len(values), b" " * pad, b" ".join(values))


class InputOffset(unittest.TestCase):
    def run_on(self, data, start=0):
        """Runs the program on a file holding data, opened at start; gives the
        exit status, standard error and the offset the program left."""
        with tempfile.TemporaryFile() as f, tempfile.TemporaryFile() as out:
            f.write(data)
            f.seek(start)
            p = subprocess.run([*LAUNCHER, PROGRAM], stdin=f, stdout=out,
                               stderr=subprocess.PIPE, timeout=60)
            return p.returncode, p.stderr, os.lseek(f.fileno(), 0, os.SEEK_CUR)

    def test_normal_end_leaves_the_file_after_the_last_piece_asked_for(self):
        # The last byte the program takes is the line feed of the closing
        # pause's second line; a dialogue ending on the last byte of a piece
        # asks for no further piece.
        for pad in (0, 117, 118, 119, 300):
            with self.subTest(pad=pad):
                dialogue = counted([b"5", b"9"], pad)
                status, err, offset = self.run_on(dialogue + TAIL)
                self.assertEqual(status, 0, err)
                self.assertEqual(offset, piece_end(len(dialogue) - 1))

    def test_long_input_read_in_many_pieces(self):
        # 20,000 values: a dialogue of about 230 KB, longer than any block a
        # host may read ahead in.
        dialogue = counted([b"%d" % (i * 7919 % 100003 - 50000) for i in range(20000)])
        status, err, offset = self.run_on(dialogue + TAIL)
        self.assertEqual(status, 0, err)
        self.assertEqual(offset, piece_end(len(dialogue) - 1))

    def test_file_opened_past_its_start(self):
        # The pieces count from where the file stood when the program began.
        before = b"read by someone else\r\n" * 9
        dialogue = counted([b"1", b"2", b"3"], 200)
        status, err, offset = self.run_on(before + dialogue + TAIL, start=len(before))
        self.assertEqual(status, 0, err)
        self.assertEqual(offset, len(before) + piece_end(len(dialogue) - 1))

    def test_input_failure(self):
        # The token ends at the blank after it, the last byte the program
        # looks at.
        head = b"5" + b" " * 150 + b"\r\n1 2 3 4 abc"
        status, err, offset = self.run_on(head + b" 5\r\n\r\n" + TAIL)
        self.assertEqual(status, 1)
        self.assertRegex(err, fixtures.report_pattern(PROGRAM, "EInOutError",
                                                      "Invalid numeric input"))
        self.assertEqual(offset, piece_end(len(head)))

    def test_array_sizing_failure(self):
        # The count line is read whole before the sizing fails.
        head = b"-1" + b" " * 300 + b"\r\n"
        status, err, offset = self.run_on(head + TAIL)
        self.assertEqual(status, 1)
        self.assertRegex(err, fixtures.report_pattern(PROGRAM, "ERangeError",
                                                      "Range check error"))
        self.assertEqual(offset, piece_end(len(head) - 1))

    def test_input_that_ends_early_is_read_to_its_end(self):
        data = b"5\r\n1 2 " + b" " * 400
        status, err, offset = self.run_on(data)
        self.assertEqual(status, 0, err)
        self.assertEqual(offset, len(data))

    def test_what_is_left_is_read_by_the_next_command(self):
        # The shell's ( maxfind; cat ) < file, with the same open file.
        dialogue = counted([b"4", b"8"], 200)
        command = " ".join(shlex.quote(word) for word in [*LAUNCHER, PROGRAM])
        with tempfile.TemporaryFile() as f:
            f.write(dialogue + TAIL)
            f.seek(0)
            p = subprocess.run(["sh", "-c", f"{command} >/dev/null; cat"], stdin=f,
                               capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout, (dialogue + TAIL)[piece_end(len(dialogue) - 1):])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
