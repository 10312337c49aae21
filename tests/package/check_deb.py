#!/usr/bin/env python3
"""The Debian package, as a user receives it.

    check_deb.py PACKAGE.deb VERSION PROGRAM...

PROGRAM: the console programs the build makes. The package holds exactly
those and the window's program, the window's desktop entry and
icon, the README and the pages under docs/ it links to (whose links lead
inside the package), the copyright file and the changelog, and a manual
page for each program in English and in Russian; its control fields name the
project's version, a maintainer and a description; its Depends are what
dpkg-shlibdeps finds for the programs, plus the window's platform plugin.
lintian finds no error and no warning in it, and hardening-check finds the
programs hardened. Extracted with dpkg-deb into a temporary root, the
programs pass their dialogue fixtures there, and each console program's
manual page shows its real dialogue.
"""

import glob
import gzip
import os
import pty
import re
import select
import time
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "docs"))
import check_links  # noqa: E402
import fixtures  # noqa: E402

FIXTURES = os.path.join(HERE, "..", "fixtures")
WINDOW_PROGRAM = "textops"
DESKTOP_ENTRY = "usr/share/applications/labs-textops.desktop"
ICON = "usr/share/icons/hicolor/scalable/apps/labs-textops.svg"

# Set from the command line.
PACKAGE = None
VERSION = None
CONSOLE_PROGRAMS = ()
PROGRAMS = ()
MANUAL_PAGES = {}
FILES = {}


def expect(console_programs):
    """The programs, manual pages and files the package must hold."""
    global CONSOLE_PROGRAMS, PROGRAMS, MANUAL_PAGES, FILES
    CONSOLE_PROGRAMS = tuple(console_programs)
    PROGRAMS = (WINDOW_PROGRAM,) + CONSOLE_PROGRAMS
    MANUAL_PAGES = {language: [f"usr/share/man/{folder}man1/{p}.1.gz" for p in PROGRAMS]
                    for language, folder in (("en", ""), ("ru", "ru/"))}
    FILES = {f"usr/bin/{p}": 0o755 for p in PROGRAMS} | {
        DESKTOP_ENTRY: 0o644,
        ICON: 0o644,
        "usr/share/doc/labs/README.md": 0o644,
        "usr/share/doc/labs/copyright": 0o644,
        "usr/share/doc/labs/changelog.gz": 0o644,
    } | {page: 0o644 for pages in MANUAL_PAGES.values() for page in pages} | {
        # The pages the README links to, and their pictures.
        f"usr/share/doc/labs/docs/{name}": 0o644 for name in (
            "building.md", "console-module.md", "console.md", "packaging.md", "serving.md",
            "speech.md", "testing.md", "web.md", "window.md", "windows.md", "textops.png",
            "textops-fronts.png", "web-index.png", "web-textops.png", "web-phone-console.png",
            "web-phone-index.png", "web-phone-textops.png")}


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


class Lintian(unittest.TestCase):
    def test_no_error_and_no_warning(self):
        found = subprocess.run(["lintian", "--fail-on", "error,warning", PACKAGE],
                               capture_output=True, text=True)
        print(found.stdout, end="", file=sys.stderr)
        tags = [line for line in found.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [])
        self.assertEqual(found.returncode, 0, found.stderr)


def roff_text(line):
    """A line of a manual page's example as it shows, and the typed parts."""
    def unescaped(text):
        return text.removeprefix("\\&").replace("\\-", "-").replace("\\e", "\\")

    typed = [unescaped(part) for part in
             re.findall(r"\\fB(.*?)\\fR|\\fI\[Enter\]\\fR", line)]
    line = re.sub(r"\\fI\[Enter\]\\fR", "", line)
    return unescaped(re.sub(r"\\f[BIR]", "", line)).rstrip(" "), typed


def manual_example(path):
    """The example dialogue of a manual page: the screen's lines, and what is typed."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        source = f.read()
    example = re.search(r"\n\.SH (?:EXAMPLE|ПРИМЕР)\n.*?\n\.EX\n(.*?)\n\.EE\n", source, re.S)
    lines, typed = [], []
    for line in example.group(1).split("\n"):
        text, parts = roff_text(line)
        lines.append(text)
        typed += parts
    while lines and lines[-1] == "":  # an Enter alone on the last line
        lines.pop()
    return lines, typed


def terminal_screen(program, typed):
    """The lines a UTF-8 terminal shows for the program's dialogue, each line
    typed once its program has waited for it; blanks at the line ends dropped."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.pop("LC_ALL", None)
        os.environ.update(LANG="C.UTF-8", LC_CTYPE="C.UTF-8")
        os.execv(program, [program])
    shown = b""

    def waiting():
        try:
            with open(f"/proc/{pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] in "SZ"
        except FileNotFoundError:
            return True

    def read_until_quiet(seconds=0.2):
        """Until the program sleeps (waits for input) with nothing more to show."""
        nonlocal shown
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if select.select([fd], [], [], seconds)[0]:
                try:
                    data = os.read(fd, 4096)
                except OSError:  # the program has ended
                    return
                if not data:
                    return
                shown += data
            elif waiting():
                return

    read_until_quiet()
    for line in typed:
        os.write(fd, line.encode() + b"\r")
        read_until_quiet()
    os.waitpid(pid, 0)
    os.close(fd)
    text = re.sub(r"\r+\n", "\n", shown.decode())
    lines = [line.rstrip(" ") for line in text.split("\n")]
    while lines and lines[-1] == "":
        lines.pop()
    return lines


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
                names = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", sections, re.M))
                self.assertTrue(names, sections)
                self.assertFalse(names & {".symtab", ".debug_info", ".comment", ".note"}, names)

    def test_programs_are_hardened(self):
        # hardening-check cannot tell two of the hardenings from the bytes
        # of these programs: no call of theirs is one that _FORTIFY_SOURCE
        # turns into a checked call (each is either proven to fit or writes
        # where no size is known), and Debian 12's C library start files
        # carry no IBT/SHSTK property, so the linker rightly gives none to
        # any program (dpkg's own shows the same). Stack clash probes show
        # only in a frame larger than a page, which none has ("unknown").
        # What it can tell must be yes.
        for program in PROGRAMS:
            with self.subTest(program=program):
                report = subprocess.run(
                    ["hardening-check", "--nofortify", "--nocfprotection",
                     os.path.join(self.root, "usr", "bin", program)],
                    capture_output=True, text=True)
                print(report.stdout, end="", file=sys.stderr)
                self.assertEqual(report.returncode, 0, report.stdout)
                for line in ("Position Independent Executable", "Stack protected",
                             "Read-only relocations", "Immediate binding"):
                    self.assertRegex(report.stdout, rf"(?m)^ {line}: yes$")

    def test_copyright_is_machine_readable_and_names_the_licence(self):
        with open(os.path.join(self.root, "usr/share/doc/labs/copyright"), encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(text, r"(?m)^Files: \*\nCopyright: \d{4} The labs authors\nLicense: Expat$")
        with open(os.path.join(HERE, "..", "..", "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        # The licence's text, as the format indents it under "License: Expat".
        body = licence.split("\n\n", 2)[2].strip()
        indented = "\n".join(" " + line if line else " ." for line in body.split("\n"))
        self.assertIn("License: Expat\n" + indented + "\n", text)

    def test_documentation_links_lead_inside_the_package(self):
        # The installed README and pages link to each other as in the
        # sources; two links there stand for what the package holds
        # elsewhere: the licence (its copyright file) and the manual pages'
        # sources (the pages under usr/share/man).
        elsewhere = {"LICENSE", "../LICENSE", "docs/man/"}
        docs = Path(self.root, "usr/share/doc/labs")
        pages = [docs / "README.md", *sorted((docs / "docs").glob("*.md"))]
        broken = [problem for page in pages for problem in check_links.broken_links(page, docs)
                  if problem.split(": ")[1] not in elsewhere]
        self.assertEqual(broken, [])

    def test_changelog_names_this_version(self):
        with gzip.open(os.path.join(self.root, "usr/share/doc/labs/changelog.gz"), "rt") as f:
            first = f.readline()
        self.assertEqual(first, f"labs ({VERSION}) unstable; urgency=medium\n")

    def test_manual_pages_render_without_warnings(self):
        for page in MANUAL_PAGES["en"] + MANUAL_PAGES["ru"]:
            with self.subTest(page=page):
                shown = subprocess.run(
                    ["man", "--warnings", "-E", "UTF-8", "-l", os.path.join(self.root, page)],
                    capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
                self.assertEqual(shown.returncode, 0)
                self.assertEqual(shown.stderr, "")
                self.assertIn("EXIT STATUS" if "/ru/" not in page else "КОД ВОЗВРАТА", shown.stdout)

    def test_man_shows_the_page_of_the_locale(self):
        # man-db's own search, as for an installed package: a configuration
        # whose only manual folder is the extracted one, and a Russian locale.
        with tempfile.TemporaryDirectory() as scratch:
            config = os.path.join(scratch, "man.conf")
            with open(config, "w") as f:
                f.write(f"MANDATORY_MANPATH {os.path.join(self.root, 'usr/share/man')}\n")
            for locale, heading in (("C.UTF-8", "DESCRIPTION"), ("ru_RU.UTF-8", "ОПИСАНИЕ")):
                environment = fixtures.locale_environment(
                    locale, {"PATH": "/usr/bin:/bin", "MANWIDTH": "80"})
                for program in PROGRAMS:
                    with self.subTest(program=program, locale=locale):
                        shown = subprocess.run(["man", "-C", config, program], env=environment,
                                               check=True, capture_output=True, text=True)
                        self.assertRegex(shown.stdout, rf"(?m)^{heading}$")
                        self.assertRegex(shown.stdout, rf"\b{program} +- ")

    def test_manual_examples_are_the_real_dialogues(self):
        for language in MANUAL_PAGES:
            for program in CONSOLE_PROGRAMS:
                with self.subTest(program=program, language=language):
                    page = MANUAL_PAGES[language][PROGRAMS.index(program)]
                    screen, typed = manual_example(os.path.join(self.root, page))
                    self.assertEqual(terminal_screen(
                        os.path.join(self.root, "usr", "bin", program), typed), screen)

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
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PACKAGE, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2]
    expect(sys.argv[3:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
