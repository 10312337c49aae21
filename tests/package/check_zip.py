#!/usr/bin/env python3
"""The Windows release archive, as a user receives it.

    check_zip.py ARCHIVE VERSION PROGRAM...

The archive unpacks into one folder named like the archive, holding exactly
the named programs (.exe), readme.txt and license.txt, the licence. The readme is for Notepad: UTF-8
with a byte order mark and CR LF line ends; it names the version and, in its
Russian part and in its English part, every program. Its entries come in the
order of their names and carry one time, their DOS time being that time in
UTC, so that building it again on another machine gives the same bytes.
"""

import datetime
import os
import re
import struct
import sys
import unittest
import zipfile

ARCHIVE = None
VERSION = None
PROGRAMS = []
BOM = b"\xef\xbb\xbf"
EXTENDED_TIMESTAMP = 0x5455


def unix_mtime(info):
    """The modification time of the entry's extended timestamp field, or None."""
    extra = info.extra
    while len(extra) >= 4:
        kind, size = struct.unpack_from("<HH", extra)
        if kind == EXTENDED_TIMESTAMP and size >= 5 and extra[4] & 1:
            return struct.unpack_from("<I", extra, 5)[0]
        extra = extra[4 + size:]
    return None


class Archive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(ARCHIVE) as archive:
            cls.infos = archive.infolist()
            cls.files = {info.filename: archive.read(info)
                         for info in cls.infos if not info.is_dir()}
        cls.folder = os.path.basename(ARCHIVE).removesuffix(".zip")

    def test_name_holds_version_and_architecture(self):
        self.assertRegex(os.path.basename(ARCHIVE),
                         rf"^labs-{re.escape(VERSION)}-windows-(x86|x64)\.zip$")

    def test_one_folder_with_the_programs_and_the_readme(self):
        wanted = {f"{self.folder}/{os.path.basename(p)}.exe" for p in PROGRAMS}
        wanted |= {f"{self.folder}/readme.txt", f"{self.folder}/license.txt"}
        self.assertEqual(set(self.files), wanted)

    def test_entries_in_name_order_with_one_time_in_utc(self):
        names = [info.filename for info in self.infos]
        self.assertEqual(names, sorted(names))
        times = {unix_mtime(info) for info in self.infos}
        self.assertEqual(len(times), 1, times)
        mtime = times.pop()
        self.assertIsNotNone(mtime, "no extended timestamp")
        utc = datetime.datetime.fromtimestamp(mtime - mtime % 2, datetime.timezone.utc)
        for info in self.infos:  # a DOS time counts seconds in twos
            self.assertEqual(info.date_time, utc.timetuple()[:6], info.filename)

    def test_licence_for_notepad(self):
        raw = self.files[f"{self.folder}/license.txt"]
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "..", "..", "LICENSE"), "rb") as f:
            self.assertEqual(raw, f.read().replace(b"\n", b"\r\n"))

    def test_readme_opens_in_notepad(self):
        raw = self.files[f"{self.folder}/readme.txt"]
        self.assertTrue(raw.startswith(BOM), "no byte order mark")
        text = raw[len(BOM):].decode("utf-8")  # fails on anything but UTF-8
        self.assertNotIn(BOM.decode("utf-8"), text)
        self.assertEqual(re.findall(r"\r(?!\n)|(?<!\r)\n", text), [], "a line end other than CR LF")
        self.assertTrue(text.endswith("\r\n"))
        self.assertNotRegex(text, r"@[A-Z_]+@", "a variable left unreplaced")
        self.assertIn(f"версия {VERSION}", text)
        self.assertIn(f"version {VERSION}", text)

    def test_readme_says_what_each_program_does_in_both_languages(self):
        text = self.files[f"{self.folder}/readme.txt"].decode("utf-8-sig")
        russian, english = text.split("Seven exercise programs", 1)
        self.assertRegex(russian, "[А-Яа-я]{5}")
        for program in PROGRAMS:
            name = os.path.basename(program) + ".exe"
            with self.subTest(program=name):
                self.assertRegex(russian, rf"(?m)^{re.escape(name)} +[А-Я]")
                self.assertRegex(english, rf"(?m)^{re.escape(name)} +[A-Z]")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    ARCHIVE, VERSION, PROGRAMS = sys.argv[1], sys.argv[2], sys.argv[3:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
