#!/usr/bin/env python3
"""Checks the links between the project's pages: every relative link and
image in README.md and in every page under docs/ must name a file or folder
that exists, and every #anchor a heading of the page it points into, as
GitHub makes anchors of headings. Links to other sites (https:, mailto:) are
not followed. A Markdown page anywhere else (outside the build folders and
node_modules) is a problem too: the reference stands under docs/.

    check_links.py [ROOT]      (the folder above tests/ unless given)

Prints one line per broken link (page:line: target: why) and exits with
status 1 when there is any, 0 otherwise.
"""

import os
import re
import sys
import unicodedata
from pathlib import Path
from urllib.parse import unquote

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target "title") and ![alt](target); the text may hold one level of
# brackets (an image inside a link).
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML_ID = re.compile(r"<[a-zA-Z][^>]*\s(?:id|name)=\"([^\"]+)\"")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def heading_text(markdown):
    """The text GitHub reads out of a heading's Markdown: code spans keep
    their content, a link its text, emphasis loses its marks."""
    text = CODE_SPAN.sub(lambda m: m.group(2).strip(), markdown)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    return re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)


def slug(text):
    """GitHub's anchor for a heading's text: lower case, every character
    other than a letter, digit, mark, '_', '-' or blank dropped, blanks as
    hyphens."""
    kept = []
    for char in text.strip().lower():
        if char == " ":
            kept.append("-")
        elif char in "-_" or unicodedata.category(char)[0] in "LNM":
            kept.append(char)
    return "".join(kept)


def page_lines(text):
    """(line number, line) of every line outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        yield number, line


def anchors(text):
    """The anchors of a page: its headings' (the second of two alike gets
    -1, the third -2, ...) and the ids of its HTML elements."""
    found, seen = set(), {}
    previous = None
    for _, line in page_lines(text):
        heading = None
        match = ATX_HEADING.match(line)
        if match:
            heading = match.group(1)
        elif previous and previous.strip() and SETEXT_UNDERLINE.match(line) \
                and not ATX_HEADING.match(previous):
            heading = previous.strip()
        if heading is not None:
            base = slug(heading_text(heading))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        found.update(HTML_ID.findall(line))
        previous = line
    return found


def links(text):
    """(line number, target) of every link and image outside code. A link's
    text may run over a line break, so the page is searched as a whole, its
    code blocks and code spans blanked out."""
    lines = text.splitlines()
    outside = [""] * len(lines)
    for number, line in page_lines(text):
        outside[number - 1] = CODE_SPAN.sub("", line)
    prose = "\n".join(outside)
    for match in INLINE_LINK.finditer(prose):
        yield prose.count("\n", 0, match.start()) + 1, match.group(1)
    for number, line in enumerate(outside, 1):
        match = REFERENCE.match(line)
        if match:
            yield number, match.group(1)


def broken_links(page, root):
    """'page:line: target: why' for each broken link of one page."""
    text = page.read_text(encoding="utf-8")
    problems = []
    for number, target in links(text):
        if not target or SCHEME.match(target):
            continue
        where = f"{page.relative_to(root)}:{number}: {target}"
        path, _, anchor = target.partition("#")
        linked = (page.parent / unquote(path)).resolve() if path else page
        if not linked.exists():
            problems.append(f"{where}: no such file")
            continue
        if root.resolve() not in [linked, *linked.parents]:
            problems.append(f"{where}: outside the project")
            continue
        if anchor and linked.suffix == ".md":
            if unquote(anchor) not in anchors(linked.read_text(encoding="utf-8")):
                problems.append(f"{where}: no heading with that anchor")
    return problems


# Folders that hold no page of the project: the build folders, the npm
# packages, caches and hidden ones.
NOT_PAGES = re.compile(r"^(build.*|node_modules|__pycache__|\..*)$")


def project_pages(root):
    """(the pages checked: the README and every Markdown page under docs/,
    'path: why' for each Markdown page that stands elsewhere, and for a
    README that is missing)."""
    pages, elsewhere = [root / "README.md"], []
    if not pages[0].exists():
        elsewhere.append("README.md: missing")
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if not NOT_PAGES.match(name))
        for name in sorted(files):
            path = Path(folder) / name
            if path.suffix != ".md" or path == root / "README.md":
                continue
            if root / "docs" in path.parents:
                pages.append(path)
            else:
                elsewhere.append(f"{path.relative_to(root)}: a page outside docs/")
    return pages, elsewhere


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    pages, problems = project_pages(root)
    problems += [p for page in pages if page.exists() for p in broken_links(page, root)]
    for problem in problems:
        print(problem)
    print(f"{len(pages)} pages, {len(problems)} broken links")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
