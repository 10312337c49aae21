#!/usr/bin/env python3
"""The Debian package, as a user receives it.

    check_deb.py PACKAGE.deb VERSION

The package holds exactly the seven programs, the window's desktop entry and
icon and the README; its control fields name the project's version, a
maintainer and a description; its Depends are what dpkg-shlibdeps finds for
the programs, plus the window's platform plugin. Extracted with dpkg-deb into
a temporary root, the programs pass their dialogue fixtures there.
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import fixtures  # noqa: E402

FIXTURES = os.path.join(HERE, "..", "fixtures")
CONSOLE_PROGRAMS = ("matvec", "rowmirror", "maxfind", "selsort", "rangecut", "perfects")
PROGRAMS = ("textops",) + CONSOLE_PROGRAMS
DESKTOP_ENTRY = "usr/share/applications/labs-textops.desktop"
ICON = "usr/share/icons/hicolor/scalable/apps/labs-textops.svg"
FILES = {f"usr/bin/{p}": 0o755 for p in PROGRAMS} | {
    DESKTOP_ENTRY: 0o644,
    ICON: 0o644,
    "usr/share/doc/labs/README.md": 0o644,
    "usr/share/doc/labs/docs/textops.png": 0o644,
}

PACKAGE = None
VERSION = None


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def field(name):
    return run("dpkg-deb", "--field", PACKAGE, name).strip()


def dependency_names(depends):
    """The package names of a Depends line, without versions."""
    return {re.match(r"\s*([^\s(]+)", item).group(1) for item in depends.split(",")}


class Contents(unittest.TestCase):
    def test_files_owners_and_modes(self):
        # dpkg-deb -c: "-rwxr-xr-x root/root 14560 2024-01-01 00:00 ./usr/bin/maxfind"
        held = {}
        for line in run("dpkg-deb", "--contents", PACKAGE).splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            if mode.startswith("d"):
                continue
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                self.assertTrue(mode.startswith("-"), "not a regular file")
            held[path.removeprefix("./")] = mode
        self.assertEqual(set(held), set(FILES))
        for path, mode in held.items():
            wanted = FILES[path]
            permissions = sum(1 << (8 - i) for i, c in enumerate(mode[1:]) if c != "-")
            self.assertEqual(oct(permissions), oct(wanted), path)


class Control(unittest.TestCase):
    def test_name_version_and_architecture(self):
        self.assertEqual(field("Package"), "labs")
        self.assertEqual(field("Version"), VERSION)
        self.assertEqual(field("Architecture"), run("dpkg", "--print-architecture").strip())
        self.assertRegex(os.path.basename(PACKAGE),
                         rf"^labs_{re.escape(VERSION)}_{field('Architecture')}\.deb$")

    def test_maintainer_and_description(self):
        self.assertRegex(field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        summary, *long_description = field("Description").splitlines()
        self.assertTrue(summary.strip(), "no summary")
        self.assertLess(len(summary), 80)
        text = "\n".join(long_description)
        for program in PROGRAMS:
            self.assertIn(program, text)

    def test_depends_are_the_libraries_of_the_programs(self):
        depends = field("Depends")
        with tempfile.TemporaryDirectory() as root:
            run("dpkg-deb", "--extract", PACKAGE, root)
            # dpkg-shlibdeps wants to stand in a source package.
            os.makedirs(os.path.join(root, "debian"))
            with open(os.path.join(root, "debian", "control"), "w") as control:
                control.write("Source: labs\n\nPackage: labs\nArchitecture: any\n")
            found = subprocess.run(
                ["dpkg-shlibdeps", "-O"] + [f"usr/bin/{p}" for p in PROGRAMS],
                cwd=root, check=True, capture_output=True, text=True).stdout
        shlibs = re.search(r"^shlibs:Depends=(.*)$", found, re.M).group(1)
        self.assertEqual(dependency_names(depends), dependency_names(shlibs) | {"qt6-qpa-plugins"})
        # Every library named with the lowest version the programs need.
        self.assertEqual(sorted(item.strip() for item in depends.split(",")),
                         sorted(["qt6-qpa-plugins"] + [s.strip() for s in shlibs.split(",")]))
        self.assertTrue({"libc6", "libstdc++6", "libqt6core6", "libqt6widgets6"} <=
                        dependency_names(depends), depends)
        self.assertEqual(dependency_names(field("Recommends")),
                         {"fonts-wine", "qt6-translations-l10n"})


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root_holder = tempfile.TemporaryDirectory()
        cls.root = cls.root_holder.name
        run("dpkg-deb", "--extract", PACKAGE, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.root_holder.cleanup()

    def test_console_programs_run_their_dialogues(self):
        for program in CONSOLE_PROGRAMS:
            executable = os.path.join(self.root, "usr", "bin", program)
            for path in sorted(glob.glob(os.path.join(FIXTURES, program, "*.txt"))):
                fixture = fixtures.Fixture(path)
                for mode in fixture.modes:
                    with self.subTest(program=program, fixture=fixture.name, mode=mode):
                        self.assertEqual(fixtures.check(executable, fixture, mode), [])

    def test_programs_are_stripped(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                sections = run("readelf", "--section-headers", "--wide",
                               os.path.join(self.root, "usr", "bin", program))
                self.assertNotIn(".symtab", sections)
                self.assertNotIn(".debug_info", sections)

    def test_desktop_entry_starts_the_window_with_its_icon(self):
        entry = os.path.join(self.root, DESKTOP_ENTRY)
        subprocess.run(["desktop-file-validate", entry], check=True)
        with open(entry, encoding="utf-8") as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(keys["Exec"], "textops")
        self.assertEqual(keys["Terminal"], "false")
        self.assertEqual(os.path.join("usr/share/icons/hicolor/scalable/apps",
                                      keys["Icon"] + ".svg"), ICON)
        # The name the window shows in its caption is the name in the menu.
        self.assertEqual(keys["Name"], "Лабораторная 8")
        svg = ElementTree.parse(os.path.join(self.root, ICON)).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(svg.get("viewBox"), "0 0 128 128")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PACKAGE, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
