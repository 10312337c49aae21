#!/usr/bin/env python3
"""The web archive, as a user receives it.

    check_web_zip.py ARCHIVE.zip SITE VERSION PROGRAM...

The archive is labs-<version>-web.zip and holds one folder,
labs-<version>-web/, with exactly the files of the built site folder SITE,
byte for byte: the page's files and programs/<name>.js + <name>.wasm of each
console PROGRAM named (and of the window, when the site has it). Unpacked, a
console program from it holds its dialogues under the Node launcher.
"""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import fixtures  # noqa: E402

LAUNCHER = os.path.join(HERE, "..", "..", "console", "node_launcher.mjs")
FIXTURES = os.path.join(HERE, "..", "fixtures")
CONSOLE_PROGRAMS = ()

ARCHIVE = SITE = VERSION = None


def site_files():
    files = {}
    for folder, _, names in os.walk(SITE):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, SITE).replace(os.sep, "/")] = f.read()
    return files


class Archive(unittest.TestCase):
    def test_name_holds_the_version(self):
        self.assertEqual(os.path.basename(ARCHIVE), f"labs-{VERSION}-web.zip")

    def test_one_folder_with_the_site_byte_for_byte(self):
        top = f"labs-{VERSION}-web/"
        with zipfile.ZipFile(ARCHIVE) as archive:
            held = {info.filename: archive.read(info) for info in archive.infolist()
                    if not info.is_dir()}
        for name in held:
            self.assertTrue(name.startswith(top), name)
        self.assertEqual({name[len(top):]: data for name, data in held.items()}, site_files())

    def test_the_site_holds_every_console_program(self):
        files = site_files()
        for program in CONSOLE_PROGRAMS:
            for ext in (".js", ".wasm"):
                self.assertIn(f"programs/{program}{ext}", files)
        # A loader without its module or the other way round is no program;
        # a compressed copy (.gz, .br) stands beside the file it copies.
        programs = [name for name in files
                    if name.startswith("programs/") and not name.endswith((".gz", ".br"))]
        stems = {os.path.splitext(name)[0] for name in programs}
        self.assertEqual(sorted(programs), sorted(s + e for s in stems for e in (".js", ".wasm")))
        for name in files:
            if name.endswith((".gz", ".br")):
                self.assertIn(os.path.splitext(name)[0], files, name)


class Unpacked(unittest.TestCase):
    def test_a_program_from_the_archive_holds_its_dialogues(self):
        with tempfile.TemporaryDirectory() as folder:
            with zipfile.ZipFile(ARCHIVE) as archive:
                archive.extractall(folder)
            program = os.path.join(folder, f"labs-{VERSION}-web", "programs", "maxfind.js")
            for name in ("basic.txt", "bad_element.txt"):
                fixture = fixtures.Fixture(os.path.join(FIXTURES, "maxfind", name))
                p = subprocess.run(["node", LAUNCHER, program], input=fixture.stdin,
                                   capture_output=True, timeout=60)
                with self.subTest(name):
                    self.assertEqual(p.stdout, fixture.stdout)
                    self.assertRegex(p.stderr, fixture.stderr_pattern("maxfind"))
                    self.assertEqual(p.returncode, fixture.status)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    ARCHIVE, SITE, VERSION = sys.argv[1:4]
    CONSOLE_PROGRAMS = tuple(sys.argv[4:])
    del sys.argv[1:]
    unittest.main()
