#!/usr/bin/env python3
"""The site's assembly (assemble_site.py): its reader of the manual pages'
roff on small pages with the cases that trip a reader (semicolons, escapes,
fonts, quoted arguments), the pages filled in, and a whole site assembled
from a small source tree: what it holds, the service worker's list, the
compressed copies, the depfile, a second assembly over the first.

    python3 web/assemble_site_test.py
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assemble_site as site  # noqa: E402

TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"


class RoffText(unittest.TestCase):
    def test_lines_as_the_page_shows_them(self):
        cases = [
            ("a semicolon stays", "числа; их разделяют", "числа; их разделяют"),
            ("two semicolons", "a;b;;c", "a;b;;c"),
            ("hyphen and dash", r"32\-битные \(em целые", "32-битные — целые"),
            ("named characters", r"A \(mu B, 2\(ha32, \(Fo\|Лаб\|\(Fc \(aqx\(aq",
             "A × B, 2^32, «Лаб» 'x'"),
            ("zero-width and backslash", r"\&.B not a request, \e", ".B not a request, \\"),
            ("font escapes", r"\fB5 9\fR and \fI[Enter]\fP", "5 9 and [Enter]"),
            ("one font, words apart", ".B x1F", "x1F"),
            ("one font, several words", ".I n m", "n m"),
            ("one font, a quoted argument", '.B "two words"', "two words"),
            ("two fonts, run together", ".RB ( $1F ,", "($1F,"),
            ("two fonts, a semicolon", ".BR 0x1F );", "0x1F);"),
            ("two fonts, a quoted argument keeps its blank", '.BR "a b" c', "a bc"),
            ("a quote inside quotes", '.B "say ""yes"""', 'say "yes"'),
            ("escapes in a macro", r".BI \-platform \(Foимя\(Fc", "-platform«имя»"),
        ]
        for name, line, wanted in cases:
            with self.subTest(name):
                self.assertEqual(site.roff_text(line), wanted)

    def test_what_the_page_cannot_show_fails(self):
        for name, line in [("an unknown character", r"a \(xx b"),
                           ("an unknown escape", r"a \s-1small\s0"),
                           ("a request the page has no text for", ".TS"),
                           ("an example", ".EX")]:
            with self.subTest(name), self.assertRaises(site.SiteError):
                site.roff_text(line)


PAGE = r""".TH PROBE 1 2026-12-16 "labs 1.0.0" "Семь учебных программ"
.\" A comment is no text.
.SH ИМЯ
probe \- находит; проверяет \(em и считает
.SH СИНТАКСИС
.B probe
.SH ОПИСАНИЕ
Программа
.B probe
читает числа; затем
.I n
чисел.
.PP
Числа \(em 32\-битные
.RB ( $1F ,
.BR 0x1F );
их разделяют пробелы.
.PP
Третий абзац на странице не показывается; \fBнигде\fR.
.SH "КОД ВОЗВРАТА"
.TP
.B 0
Диалог дошёл до конца.
.TP
.B 1
Ошибка; диалог прерван, например
.RS
.EX
Exception EInOutError in module probe at 00002390.
.EE
.RE
.SH ПРИМЕР
.EX
\fB4\fR
.EE
"""


class ProgramHelp(unittest.TestCase):
    def test_summary_two_paragraphs_and_exit_status_1(self):
        self.assertEqual(site.program_help("probe", PAGE), "\n".join([
            "probe — находит; проверяет — и считает",
            "",
            "Программа",
            "probe",
            "читает числа; затем",
            "n",
            "чисел.",
            "",
            "",
            "Числа — 32-битные",
            "($1F,",
            "0x1F);",
            "их разделяют пробелы.",
            "",
            "Код завершения 1: Ошибка; диалог прерван.",
            ""]))

    def test_a_page_without_a_part_fails(self):
        for part in ("ИМЯ", "ОПИСАНИЕ", '"КОД ВОЗВРАТА"'):
            with self.subTest(part), self.assertRaises(site.SiteError):
                site.program_help("probe", PAGE.replace(f".SH {part}\n", ".SH ДРУГОЕ\n"))

    def test_the_manual_pages_of_the_project(self):
        # Every console program's page reads without a fault, and its help
        # says what the NAME line says.
        folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "man", "ru")
        for name in ("matvec", "rowmirror", "maxfind", "selsort", "rangecut", "perfects"):
            with self.subTest(name), open(os.path.join(folder, f"{name}.1"), encoding="utf-8") as f:
                roff = f.read()
                text = site.program_help(name, roff)
                summary = re.search(r"^\S+ \\- (.*)$", roff, re.M).group(1)
                self.assertTrue(text.startswith(f"{name} — {site.roff_text(summary)}\n\n"), text)
                self.assertNotIn("\\", text)
                self.assertRegex(text, r"\nКод завершения 1: \S")


DESCRIPTIONS = [
    {"program": "textops", "ru": "Окно «Проба»: делает <одно> & другое", "en": "A window"},
    {"program": "probe", "ru": "Находит числа; считает их", "en": "Finds numbers"},
]


class Pages(unittest.TestCase):
    def values(self):
        return site.page_values(DESCRIPTIONS, "default-src 'self'", ["probe", "textops"])

    def test_places_filled_and_made_safe(self):
        values, console = self.values()
        page = ('<meta content="@CONTENT_SECURITY_POLICY@"><meta content="@DESCRIPTION_textops@">'
                '<ul>\n@PROGRAM_LIST@\n</ul>')
        self.assertEqual(site.fill_page(page, values), "".join([
            '<meta content="default-src \'self\'">',
            '<meta content="textops — окно «Проба»: делает &lt;одно&gt; &amp; другое.">',
            '<ul>\n<li><a href="textops.html">textops</a> — окно «Проба»: делает &lt;одно&gt; &amp; другое</li>\n',
            '<li><a href="console.html?program=probe">probe</a> — находит числа; считает их</li>\n</ul>']))
        self.assertEqual(console, {"probe": "probe — находит числа; считает их."})

    def test_an_unknown_place_or_program_fails(self):
        values, _ = self.values()
        with self.assertRaises(site.SiteError):
            site.fill_page("<p>@NO_SUCH_PLACE@</p>", values)
        with self.assertRaises(site.SiteError):
            site.page_values(DESCRIPTIONS, "default-src 'self'", ["probe", "missing"])

    def test_policy_one_directive_a_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "policy.txt")
            with open(path, "w") as f:
                f.write("# why\ndefault-src 'self'\n\nscript-src 'self'  # and why\n")
            self.assertEqual(site.read_policy(path), "default-src 'self'; script-src 'self'")
            with open(path, "w") as f:
                f.write("default-src 'self'; script-src 'self'\n")
            with self.assertRaises(site.SiteError):
                site.read_policy(path)


def write(path, text, mode="w"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        f.write(text)


class Assembly(unittest.TestCase):
    """A whole site from a small source tree laid out as the project's."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.root = os.path.join(self.folder, "source")
        self.site = os.path.join(self.folder, "site")
        root = self.root
        write(f"{root}/packaging/descriptions.json", json.dumps(DESCRIPTIONS, ensure_ascii=False))
        write(f"{root}/web/content-security-policy.txt", "default-src 'self'\nobject-src 'none'\n")
        write(f"{root}/web/site/index.html",
              '<meta content="@CONTENT_SECURITY_POLICY@">\n<ul>\n@PROGRAM_LIST@\n</ul>\n')
        write(f"{root}/web/site/sw.js", "'use strict';\nconst kSite = { version: 'x', files: {} };\n")
        write(f"{root}/web/site/support.js", "(function () {\n  var kDescriptions = {};\n})();\n")
        write(f"{root}/web/site/js/page.js", "export const kPage = 1;\n" * 40)
        write(f"{root}/web/vendor.txt", "# the widget\nwidget/lib/w.mjs  widget/w.mjs\n")
        write(f"{root}/web/node_modules/widget/lib/w.mjs", "export const w = 2;\n" * 40)
        write(f"{root}/LICENSE", "MIT\n")
        write(f"{root}/packaging/linux/labs-textops.svg", "<svg/>\n")
        write(f"{root}/docs/man/ru/probe.1", PAGE)
        self.loaders = []
        for name in ("probe", "textops"):
            write(f"{self.folder}/build/{name}.js", f"export default '{name}';\n" * 30)
            write(f"{self.folder}/build/{name}.wasm", b"\0asm\1\0\0\0" + bytes(64), "wb")
            self.loaders.append(f"{self.folder}/build/{name}.js")

    def assemble(self):
        stamp = os.path.join(self.folder, "site.stamp")
        status = site.main([self.site, "--source", self.root, "--stamp", stamp,
                            "--depfile", f"{stamp}.d", *self.loaders])
        self.assertEqual(status, 0)
        with open(f"{stamp}.d", encoding="utf-8") as f:
            return f.read()

    def read(self, name, mode="r"):
        with open(os.path.join(self.site, name), mode,
                  **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()

    def test_the_site_and_what_it_was_made_of(self):
        depfile = self.assemble()
        files = [name for name in site.site_files(self.site) if not name.endswith((".gz", ".br"))]
        self.assertEqual(files, sorted([
            "LICENSE.txt", "icon.svg", "index.html", "sw.js", "support.js", "js/page.js",
            "js/programs.js", "widget/w.mjs", "help/probe.txt",
            "programs/probe.js", "programs/probe.wasm", "programs/textops.js", "programs/textops.wasm"]))
        index = self.read("index.html")
        self.assertIn('<meta content="default-src \'self\'; object-src \'none\'">', index)
        self.assertIn('<a href="console.html?program=probe">probe</a> — находит числа; считает их', index)
        self.assertIn('"probe": "probe — находит числа; считает их."', self.read("support.js"))
        self.assertEqual(self.read("js/programs.js").splitlines()[-1],
                         "export const kConsolePrograms = ['probe'];")
        self.assertTrue(self.read("help/probe.txt").startswith("probe — находит; проверяет"))
        # The depfile names the sources read, and the folder of the pages.
        target, _, inputs = depfile.partition(": ")
        self.assertEqual(target, os.path.join(self.folder, "site.stamp"))
        inputs = inputs.replace("\\\n", " ").split()
        for source in ("web/site/index.html", "web/site/js", "web/site", "web/vendor.txt",
                       "web/node_modules/widget/lib/w.mjs", "docs/man/ru/probe.1",
                       "packaging/descriptions.json", "web/content-security-policy.txt"):
            self.assertIn(os.path.join(self.root, source), inputs, source)
        self.assertIn(f"{self.folder}/build/probe.wasm", inputs)

    def test_the_service_worker_lists_every_file_with_its_hash(self):
        self.assemble()
        worker = self.read("sw.js")
        listed = json.loads(re.search(r"^const kSite = (.*);$", worker, re.M).group(1))
        wanted = {}
        for name in site.site_files(self.site):
            if name != "sw.js" and not name.endswith((".gz", ".br")):
                wanted[name] = hashlib.sha256(self.read(name, "rb")).hexdigest()[:16]
        self.assertEqual(listed["files"], wanted)
        self.assertRegex(listed["version"], "^[0-9a-f]{16}$")

        # A change in place, then the site finished anew: a new version, the
        # changed file's new hash, new copies.
        write(os.path.join(self.site, "js/page.js"), "export const kPage = 2;\n" * 40)
        self.assertEqual(site.main([self.site, "--finish"]), 0)
        again = json.loads(re.search(r"^const kSite = (.*);$", self.read("sw.js"), re.M).group(1))
        self.assertNotEqual(again["version"], listed["version"])
        self.assertEqual(again["files"]["js/page.js"],
                         hashlib.sha256(self.read("js/page.js", "rb")).hexdigest()[:16])
        self.assertEqual(gzip.decompress(self.read("js/page.js.gz", "rb")), self.read("js/page.js", "rb"))

    def test_compressed_copies_hold_the_file_and_only_where_smaller(self):
        self.assemble()
        names = site.site_files(self.site)
        for name in names:
            if name.endswith((".gz", ".br")):
                continue
            data = self.read(name, "rb")
            with self.subTest(name):
                if f"{name}.gz" in names:
                    self.assertEqual(gzip.decompress(self.read(f"{name}.gz", "rb")), data)
                    self.assertLess(len(self.read(f"{name}.gz", "rb")), len(data))
                if f"{name}.br" in names:
                    out = subprocess.run(["brotli", "-d", "-c", os.path.join(self.site, f"{name}.br")],
                                         check=True, capture_output=True).stdout
                    self.assertEqual(out, data)
        # Repeated lines shrink; a three-line licence does not.
        self.assertIn("js/page.js.br", names)
        self.assertNotIn("LICENSE.txt.gz", names)
        # The same sources give the same bytes.
        first = {name: self.read(name, "rb") for name in names}
        self.assemble()
        self.assertEqual({name: self.read(name, "rb") for name in site.site_files(self.site)}, first)

    def test_a_second_assembly_leaves_no_stale_file(self):
        self.assemble()
        write(os.path.join(self.site, "stale.html"), "old")
        os.remove(os.path.join(self.root, "web/site/js/page.js"))
        self.assemble()
        self.assertNotIn("stale.html", site.site_files(self.site))
        self.assertNotIn("js/page.js", site.site_files(self.site))

    def test_a_fault_in_a_source_stops_the_assembly(self):
        for name, change in [
            ("a page's place without a value", ("web/site/index.html", "<p>@NOTHING@</p>\n")),
            ("sw.js without its list", ("web/site/sw.js", "'use strict';\n")),
            ("a vendored file missing", ("web/vendor.txt", "widget/none.mjs widget/none.mjs\n")),
            ("a manual page with an unknown escape", ("docs/man/ru/probe.1",
                                                      PAGE.replace("32\\-битные", "32\\*битные"))),
        ]:
            with self.subTest(name):
                self.setUp()
                write(os.path.join(self.root, change[0]), change[1])
                stamp = os.path.join(self.folder, "site.stamp")
                status = site.main([self.site, "--source", self.root, "--stamp", stamp, *self.loaders])
                self.assertEqual(status, 1)
                self.assertFalse(os.path.exists(stamp), "the build would take the site as made")

    @unittest.skipUnless(os.path.exists(TAHOMA), "fonts-wine is not installed")
    def test_the_font_cut_to_windows_1251(self):
        from fontTools.ttLib import TTFont
        write(os.path.join(self.root, "web/vendor.txt"), f"{TAHOMA} fonts/tahoma.ttf\n")
        self.assemble()
        letters = set(TTFont(os.path.join(self.site, "fonts/tahoma.ttf")).getBestCmap())
        held = set(TTFont(TAHOMA).getBestCmap())
        wanted = {ord(c) for c in bytes(range(32, 256)).decode("cp1251", "ignore")}
        # Every letter of Windows-1251 the font has, and no other.
        self.assertEqual(letters, wanted & held)
        self.assertIn(ord("Ж"), letters)
        self.assertTrue(held - wanted, "the font has nothing to cut")
        self.assertLess(os.path.getsize(os.path.join(self.site, "fonts/tahoma.ttf")),
                        os.path.getsize(TAHOMA))
        self.assertIn("tahoma.ttf: Wine's fonts", self.read("fonts/README.txt"))
        self.assertTrue(os.path.exists(os.path.join(self.site, "fonts/LGPL-2.1.txt")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
