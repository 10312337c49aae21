#!/usr/bin/env python3
"""The link checker's rules where they could part from GitHub's: the anchors
it makes of headings, and what it takes for a link.

    test_check_links.py
"""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_links  # noqa: E402


class Anchors(unittest.TestCase):
    def test_heading_anchors_as_github_makes_them(self):
        cases = [
            ("plain words", "## Serving the site, and its archive", "serving-the-site-and-its-archive"),
            ("apostrophe dropped", "## The web edition's tests", "the-web-editions-tests"),
            ("hyphens and digits kept", "### The 32-bit programs under 32-bit wine",
             "the-32-bit-programs-under-32-bit-wine"),
            ("code span keeps its text", "## `scripts/run` and `ctest`", "scriptsrun-and-ctest"),
            ("each blank a hyphen", "## C++20 & CMake", "c20--cmake"),
            ("link and emphasis marks go", "## [A link](x.md) in *emphasis*", "a-link-in-emphasis"),
            ("underscores inside a word stay", "## snake_case_name", "snake_case_name"),
            ("Cyrillic letters stay, lower case", "## Лабораторная 8", "лабораторная-8"),
            ("closing hashes are no text", "## Closed ##", "closed"),
            ("setext heading", "Title of a page\n===============", "title-of-a-page"),
        ]
        for name, markdown, anchor in cases:
            with self.subTest(name):
                self.assertIn(anchor, check_links.anchors(markdown))

    def test_repeated_heading_gets_a_number(self):
        page = "## Notes\n\ntext\n\n## Notes\n\n## Notes\n"
        self.assertEqual(check_links.anchors(page), {"notes", "notes-1", "notes-2"})

    def test_heading_in_a_code_block_is_no_anchor(self):
        page = "```sh\n# a shell comment\n```\n"
        self.assertEqual(check_links.anchors(page), set())


class Links(unittest.TestCase):
    def test_broken_links_named_and_code_left_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "project"
            (root / "docs").mkdir(parents=True)
            (root.parent / "outside.md").write_text("# Outside\n", encoding="utf-8")
            (root / "docs" / "other.md").write_text("# Other\n\n## A part\n", encoding="utf-8")
            (root / "README.md").write_text(
                "# Top\n"
                "[fine](docs/other.md#a-part) and [a link whose text\n"
                "runs on](docs/other.md#no-part), [missing](docs/gone.md)\n"
                "[here](#top) [there](#nowhere) ![picture](docs/missing.png)\n"
                "[away](https://example.org/#x) [out](../outside.md)\n"
                "`[in code](docs/gone.md)`\n"
                "```\n[in a block](docs/gone.md)\n```\n",
                encoding="utf-8")
            problems = check_links.broken_links(root / "README.md", root)
        self.assertEqual(problems, [
            "README.md:2: docs/other.md#no-part: no heading with that anchor",
            "README.md:3: docs/gone.md: no such file",
            "README.md:4: #nowhere: no heading with that anchor",
            "README.md:4: docs/missing.png: no such file",
            "README.md:5: ../outside.md: outside the project",
        ])

    def test_every_page_under_docs_is_checked_and_one_elsewhere_named(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for path in ("README.md", "docs/a.md", "docs/part/b.md", "docs/man/c.1",
                         "web/stray.md", "build/web/x.md", "web/node_modules/p/README.md",
                         ".git/y.md", "build-old/z.md"):
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text("# Page\n[gone](gone.md)\n", encoding="utf-8")
            pages, elsewhere = check_links.project_pages(root)
            self.assertEqual([page.relative_to(root).as_posix() for page in pages],
                             ["README.md", "docs/a.md", "docs/part/b.md"])
            self.assertEqual(elsewhere, ["web/stray.md: a page outside docs/"])
            self.assertEqual(check_links.broken_links(root / "docs/part/b.md", root),
                             ["docs/part/b.md:2: gone.md: no such file"])

    def test_a_missing_readme_is_a_problem(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "docs").mkdir()
            (root / "docs" / "a.md").write_text("# Page\n", encoding="utf-8")
            _, problems = check_links.project_pages(root)
        self.assertEqual(problems, ["README.md: missing"])


if __name__ == "__main__":
    unittest.main()
