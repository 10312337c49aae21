#!/usr/bin/env python3
"""Assembles the web edition's site folder (called by cmake/web.cmake).

    assemble_site.py SITE --source ROOT [--stamp FILE] [--depfile FILE] LOADER.js...
    assemble_site.py SITE --finish

SITE is made anew from the project's sources under ROOT: web/site/ with its
pages filled in, the files named in web/vendor.txt, each program's loader
and module (LOADER.js and the .wasm beside it) under programs/, each console
program's help from its Russian manual page, the licence and the icon. Then
the site is finished: the window's font cut to the letters of Windows-1251,
the service worker's list of every file, a gzip and a brotli copy beside
every file a browser takes compressed (docs/serving.md).

--finish only finishes a site folder changed in place (the list and the
copies made anew). --depfile writes every file the assembly read, for the
build to know when to assemble again; --stamp names the file touched at the
end, which the build waits for.
"""

import argparse
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys

# A gzip and a brotli copy for these; the others (none today) go as they are.
COMPRESSED = (".html", ".css", ".js", ".mjs", ".json", ".webmanifest", ".svg", ".txt",
              ".wasm", ".ttf")


class SiteError(Exception):
    """A source the site cannot be made from: the message says which and why."""


# The manual pages' roff, as far as the pages' help needs it.

# Named characters and escapes, and what the page shows for them. A manual
# page that uses another one fails the assembly rather than show a
# backslash on the page.
ESCAPES = {
    r"\-": "-", r"\(em": "—", r"\(en": "–", r"\(mu": "×", r"\(ha": "^", r"\(aq": "'",
    r"\(dq": '"', r"\(Fo": "«", r"\(Fc": "»", r"\e": "\\", r"\&": "", r"\|": "", r"\^": "",
    r"\fB": "", r"\fI": "", r"\fR": "", r"\fP": "",
}
ESCAPE = re.compile(r"\\(\(..|f.|.)")
# The macros that set their arguments in fonts: one font for all of them,
# words apart (.B a b), or two fonts in turn, the words run together
# (.BR a b: "ab").
ONE_FONT = {"B", "I"}
TWO_FONTS = {"BR", "RB", "BI", "IB", "IR", "RI"}


def roff_escapes(text):
    """The text with its escapes replaced by what they stand for."""
    def replace(match):
        escape = match.group(0)
        if escape not in ESCAPES:
            raise SiteError(f"the escape {escape} is not one the pages know")
        return ESCAPES[escape]
    return ESCAPE.sub(replace, text)


def roff_arguments(text):
    """A request's arguments: split at blanks, a quoted one with its blanks
    ("" inside it for a quote)."""
    arguments = []
    position = 0
    while position < len(text):
        if text[position] == " ":
            position += 1
        elif text[position] == '"':
            argument = []
            position += 1
            while position < len(text):
                if text.startswith('""', position):
                    argument.append('"')
                    position += 2
                elif text[position] == '"':
                    position += 1
                    break
                else:
                    argument.append(text[position])
                    position += 1
            arguments.append("".join(argument))
        else:
            end = text.find(" ", position)
            end = len(text) if end < 0 else end
            arguments.append(text[position:end])
            position = end
    return arguments


def roff_text(line):
    """What a line of a manual page's text says, as plain text: a text line,
    or a font macro's words."""
    if line.startswith(".") or line.startswith("'"):
        request, _, rest = line[1:].partition(" ")
        if request in ONE_FONT:
            line = " ".join(roff_arguments(rest))
        elif request in TWO_FONTS:
            line = "".join(roff_arguments(rest))
        else:
            raise SiteError(f"the request .{request} in a part the page shows")
    return roff_escapes(line)


def program_help(name, roff):
    """help/<name>.txt: the page's text about a console program from its
    manual page. Paragraphs between blank lines: the NAME line's summary, the
    first two paragraphs of the description, what exit status 1 means; within
    one, the manual page's source lines, which the page joins with blanks."""
    section = ""
    summary = None
    description = []
    paragraphs = 0
    status = []
    in_status = False
    for line in roff.split("\n"):
        if line.startswith('.\\"'):
            continue
        heading = re.fullmatch(r'\.SH +"?([^"]*)"?', line)
        if heading:
            section = heading.group(1)
            in_status = False
        elif section == "ИМЯ":
            named = re.fullmatch(r"[^.].* \\- (.*)", line)
            if named:
                summary = roff_text(named.group(1))
        elif section == "ОПИСАНИЕ":
            if line == ".PP":
                paragraphs += 1
                if paragraphs < 2:
                    description.append("\n\n")
            elif paragraphs < 2:
                description.append(roff_text(line) + "\n")
        elif section == "КОД ВОЗВРАТА":
            if re.match(r"\.(RS|TP|SH)\b", line):
                in_status = False
            elif line == ".B 1":
                in_status = True
            elif in_status:
                status.append(roff_text(line) + "\n")
    if not summary or not description or not status:
        raise SiteError("no NAME line, description or exit status 1 to show on the page")
    # "..., for example" introduces the report shown in the manual; the page
    # shows the report in the terminal instead.
    status = re.sub(r",[ \n]*например\n$", ".\n", "".join(status))
    return f"{name} — {summary}\n\n{''.join(description)}\nКод завершения 1: {status}"


# What each program does, and the policy: written once, put into the pages.

def read_descriptions(path):
    """The table of what each program does: [{program, ru, en}] in order."""
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    for row in table:
        if set(row) != {"program", "ru", "en"} or not all(row.values()):
            raise SiteError(f"{path}: a row is not {{program, ru, en}}: {row}")
    return table


def read_policy(path):
    """The content security policy: one directive a line, '#' a comment."""
    with open(path, encoding="utf-8") as f:
        directives = [re.sub(r"#.*", "", line).strip() for line in f]
    directives = [directive for directive in directives if directive]
    if not directives or any('"' in directive or ";" in directive for directive in directives):
        raise SiteError(f"{path}: not one directive a line")
    return "; ".join(directives)


def lower_first(text):
    return text[:1].lower() + text[1:]


def page_values(descriptions, policy, programs):
    """What the pages' @NAME@ places are filled with, for a site that holds
    the programs named (in the table's order)."""
    rows = [row for row in descriptions if row["program"] in programs]
    missing = set(programs) - {row["program"] for row in rows}
    if missing:
        raise SiteError(f"no description of {', '.join(sorted(missing))}")
    console = [row["program"] for row in rows if row["program"] != "textops"]
    items = []
    for row in rows:
        program = row["program"]
        href = "textops.html" if program == "textops" else f"console.html?program={program}"
        items.append(f'<li><a href="{href}">{program}</a> — '
                     f'{html.escape(lower_first(row["ru"]))}</li>')
    values = {
        "CONTENT_SECURITY_POLICY": policy,
        "PROGRAM_LIST": "\n".join(items),
        "SITE_DESCRIPTION": "Семь учебных программ, которые работают прямо в браузере, без "
                            "установки: окно textops и консольные программы "
                            + ", ".join(console) + ".",
        "CONSOLE_DESCRIPTION": "Консольная программа в браузере, без установки: "
                               + ", ".join(console) + ".",
    }
    for row in rows:
        values[f"DESCRIPTION_{row['program']}"] = \
            f"{row['program']} — {lower_first(row['ru'])}."
    return values, {row["program"]: values[f"DESCRIPTION_{row['program']}"]
                    for row in rows if row["program"] in console}


def fill_page(text, values):
    """A page with each @NAME@ replaced by its value, made safe for HTML (the
    program list is HTML already)."""
    def replace(match):
        name = match.group(1)
        if name not in values:
            raise SiteError(f"@{name}@: nothing to fill it with")
        if name == "PROGRAM_LIST":
            return values[name]
        # Every place stands in an attribute in double quotes or in text.
        return html.escape(values[name], quote=False).replace('"', "&quot;")
    return re.sub(r"@([A-Za-z_]+)@", replace, text)


def replace_line(text, start, value, where):
    """The text with its line 'start ...;' made 'start value;'."""
    pattern = re.compile(rf"^{re.escape(start)} .*;$", re.M)
    if not pattern.search(text):
        raise SiteError(f"{where}: no line '{start} ...;'")
    return pattern.sub(lambda _: f"{start} {value};", text, count=1)


# Finishing a site folder.

def site_files(site):
    """Every file of the site, as its name under it, in name order."""
    names = []
    for folder, _, files in os.walk(site):
        for file in files:
            names.append(os.path.relpath(os.path.join(folder, file), site).replace(os.sep, "/"))
    return sorted(names)


def cut_fonts(site):
    """The fonts under fonts/ are Wine's (fonts-wine, LGPL 2.1 or later); the
    page shows in them only what the form's Windows-1251 fields and captions
    hold, so each is cut to those letters. The licence and how the cut copy
    is made go beside them."""
    folder = os.path.join(site, "fonts")
    fonts = sorted(name for name in os.listdir(folder) if name.endswith(".ttf")) \
        if os.path.isdir(folder) else []
    if not fonts:
        return
    try:
        from fontTools import subset
    except ImportError:
        raise SiteError("fontTools is missing: install python3-fonttools (scripts/deps web-site)")
    letters = os.path.join(folder, "windows-1251.txt")
    with open(letters, "wb") as f:
        f.write(bytes(range(32, 256)).decode("cp1251", "ignore").encode("utf-8"))
    for name in fonts:
        font = os.path.join(folder, name)
        # BDF and FFTM: bitmaps and a FontForge stamp that fontTools cannot cut.
        subset.main([font, f"--text-file={letters}", "--drop-tables+=BDF,FFTM",
                     f"--output-file={font}.cut"])
        os.replace(f"{font}.cut", font)
    shutil.copyfile("/usr/share/common-licenses/LGPL-2.1", os.path.join(folder, "LGPL-2.1.txt"))
    with open(os.path.join(folder, "README.txt"), "w", encoding="utf-8") as f:
        f.write(f"""{", ".join(fonts)}: Wine's fonts, from Debian's package fonts-wine (/usr/share/wine/fonts/).
Copyright (c) 1993-2022 Wine project authors; licensed under the GNU Lesser
General Public License, version 2.1 or (at your option) any later version:
LGPL-2.1.txt beside this file. Their source is Wine's (fonts/*.sfd in
https://gitlab.winehq.org/wine/wine, or Debian's wine source package).

The copies here are cut to the characters of the Windows-1251 code page,
which is all the window's fields and captions can hold, when the site is
built (web/assemble_site.py), with fontTools' pyftsubset, from Debian's
python3-fonttools:

    python3 -m fontTools.subset /usr/share/wine/fonts/<font>.ttf \\
        --text-file=windows-1251.txt --output-file=<font>.ttf

windows-1251.txt, beside this file, holds those characters (UTF-8).
""")


def list_site(site):
    """sw.js keeps the site in the browser; its line "const kSite = ...;"
    becomes the site's list: every file but sw.js itself with the first 16
    hex digits of its SHA-256, and a version hashed from the list and sw.js,
    which names the browser's cache: any change makes a new one."""
    worker_path = os.path.join(site, "sw.js")
    if not os.path.exists(worker_path):
        return
    entries = []
    for name in site_files(site):
        if name == "sw.js" or name.endswith((".gz", ".br")):
            continue
        with open(os.path.join(site, name), "rb") as f:
            entries.append(f'"{name}":"{hashlib.sha256(f.read()).hexdigest()[:16]}"')
    files = ",".join(entries)
    with open(worker_path, encoding="utf-8") as f:
        worker = replace_line(f.read(), "const kSite =", "@SITE@", worker_path)
    version = hashlib.sha256((files + worker).encode("utf-8")).hexdigest()[:16]
    worker = worker.replace("@SITE@", f'{{"version":"{version}","files":{{{files}}}}}')
    with open(worker_path, "w", encoding="utf-8") as f:
        f.write(worker)


def compress_site(site):
    """A gzip and a brotli copy of every file a browser takes compressed,
    kept where it is smaller. The gzip copies carry no time, so that the
    copies (and the archive) come out the same at every build."""
    for name in site_files(site):
        if name.endswith((".gz", ".br")):
            os.remove(os.path.join(site, name))
    files = [os.path.join(site, name) for name in site_files(site) if name.endswith(COMPRESSED)]
    if not files:
        return
    brotli = shutil.which("brotli")
    if brotli is None:
        raise SiteError("brotli is missing: install brotli (scripts/deps web-site)")
    subprocess.run([brotli, "-q", "11", "-k", "-f", *files], check=True)
    for file in files:
        with open(file, "rb") as f:
            data = f.read()
        with open(f"{file}.gz", "wb") as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        for copy in (f"{file}.gz", f"{file}.br"):
            if os.path.getsize(copy) >= len(data):
                os.remove(copy)


def finish_site(site):
    list_site(site)
    compress_site(site)


# Assembling a site from the sources.

class Sources:
    """The project's files, each one read noted for the depfile."""

    def __init__(self, root):
        self.root = root
        self.read = set()

    def path(self, name):
        path = name if os.path.isabs(name) else os.path.join(self.root, name)
        if not os.path.exists(path):
            raise SiteError(f"{path} is missing")
        self.read.add(os.path.abspath(path))
        return path

    def text(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return f.read()

    def copy(self, name, destination):
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copyfile(self.path(name), destination)

    def tree(self, name, destination, change):
        """A folder copied whole; change(name, text) may rewrite a text file.
        Its folders are noted too: a file added to one changes its time."""
        top = self.path(name)
        for folder, folders, files in os.walk(top):
            folders.sort()
            self.read.add(os.path.abspath(folder))
            for file in sorted(files):
                source = os.path.join(folder, file)
                relative = os.path.relpath(source, top).replace(os.sep, "/")
                target = os.path.join(destination, relative)
                self.copy(source, target)
                changed = change(relative, target)
                if changed is not None:
                    with open(target, "w", encoding="utf-8") as f:
                        f.write(changed)


def vendor_files(text):
    """web/vendor.txt: "<path under web/node_modules, or an absolute path>
    <path under the site>" a line; '#' starts a comment."""
    pairs = []
    for line in text.splitlines():
        line = re.sub(r"#.*", "", line).strip()
        if not line:
            continue
        words = line.split()
        if len(words) != 2:
            raise SiteError(f"web/vendor.txt: not '<source> <destination>': {line}")
        pairs.append(tuple(words))
    return pairs


def assemble(site, root, loaders):
    """Makes the site folder anew; returns the files it read."""
    sources = Sources(root)
    names = [os.path.splitext(os.path.basename(loader))[0] for loader in loaders]
    console = [name for name in names if name != "textops"]
    values, console_descriptions = page_values(
        read_descriptions(sources.path("packaging/descriptions.json")),
        read_policy(sources.path("web/content-security-policy.txt")), names)

    def change(name, target):
        if name.endswith(".html"):
            with open(target, encoding="utf-8") as f:
                return fill_page(f.read(), values)
        if name == "support.js":
            with open(target, encoding="utf-8") as f:
                return replace_line(f.read(), "  var kDescriptions =",
                                    json.dumps(console_descriptions, ensure_ascii=False),
                                    "support.js")
        return None

    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(os.path.join(site, "programs"))
    sources.tree("web/site", site, change)
    # The project's licence travels with the site and its archive; its icon
    # is the browser tab's and a phone's home screen's (manifest.webmanifest).
    sources.copy("LICENSE", os.path.join(site, "LICENSE.txt"))
    sources.copy("packaging/linux/labs-textops.svg", os.path.join(site, "icon.svg"))
    for source, destination in vendor_files(sources.text("web/vendor.txt")):
        # An absolute path is a file of a Debian package (scripts/deps installs it).
        if not os.path.isabs(source):
            source = os.path.join(root, "web", "node_modules", source)
            if not os.path.exists(source):
                raise SiteError(f"{source} is missing: run 'npm ci' in web/, or scripts/deps web")
        sources.copy(source, os.path.join(site, destination))
    for loader in loaders:
        stem = os.path.splitext(loader)[0]
        for file in (loader, stem + ".wasm"):
            sources.copy(file, os.path.join(site, "programs", os.path.basename(file)))
    # What each console program's page says about it, from its Russian
    # manual page, so that the text is written once; and the console
    # programs this site holds, for the console page (which opens no other)
    # and the tests.
    for name in console:
        man = f"docs/man/ru/{name}.1"
        try:
            text = program_help(name, sources.text(man))
        except SiteError as error:
            raise SiteError(f"{man}: {error}") from None
        os.makedirs(os.path.join(site, "help"), exist_ok=True)
        with open(os.path.join(site, "help", f"{name}.txt"), "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.join(site, "js"), exist_ok=True)
    with open(os.path.join(site, "js", "programs.js"), "w", encoding="utf-8") as f:
        f.write("// The console programs of this site, written when the site is assembled.\n"
                f"export const kConsolePrograms = [{', '.join(repr(n) for n in console)}];\n")
    cut_fonts(site)
    finish_site(site)
    return sources.read


def depfile_name(name):
    """A path as a Makefile's rule names it (the form a depfile takes)."""
    return name.replace("\\", "\\\\").replace(" ", "\\ ").replace("$", "$$")


def write_depfile(path, output, inputs):
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"{depfile_name(output)}: "
                + " \\\n  ".join(depfile_name(name) for name in sorted(inputs)) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--finish", action="store_true")
    parser.add_argument("--source")
    parser.add_argument("--depfile")
    parser.add_argument("--stamp", help="the file the build waits for, touched at the end")
    parser.add_argument("loaders", nargs="*")
    args = parser.parse_intermixed_args(argv)
    try:
        if args.finish:
            finish_site(args.site)
            return 0
        if not args.source:
            parser.error("--source is needed to assemble a site")
        read = assemble(args.site, args.source, args.loaders)
        if args.stamp:
            with open(args.stamp, "w", encoding="utf-8"):
                pass
        if args.depfile:
            write_depfile(args.depfile, args.stamp or args.site, read)
    except SiteError as error:
        print(f"assemble_site.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
