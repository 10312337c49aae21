#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/.

    make_corpus.py

The seeds are the standard input of the dialogue fixtures (tests/fixtures),
each behind the setup bytes of its target (see the head of each *_fuzzer.cpp),
and for the text operations a few texts of their own. Existing seeds are
replaced, so the corpus always follows the fixtures.
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import fixtures  # noqa: E402

# Each console program has its fixtures' folder and its fuzz target.
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
PROGRAMS = sorted(os.listdir(FIXTURES))

# Setup bytes that vary from seed to seed, so that the seeds already cover
# delivery in pieces, line by line, a terminal, and both kinds of fault.
DIALOGUE_SETUPS = [b"\x00\x00", b"\x81\x40", b"\x47\x85", b"\x03\x10"]
READ_SETUPS = [b"\x00\x06\x00", b"\x81\x06\x02", b"\x05\x1b\x00", b"\x80\x62\xff"]

# Texts for the text operations, in Windows-1251: the examples the operations
# are described with, and the cases that end a pass with an empty word.
TEXTS = [
    ("repeated_words", "мама мыла раму мама.", b"\x00\x04\x00"),
    ("no_closing_character", "мама мыла раму мама", b"\x00\x03\x05"),
    ("inside_longer_word", "от отец от.", b"\x02\x02\x00"),
    ("whole_word_plus_one", "ab abc ab.", b"\x02\x02\x00"),
    ("commas", "а,б,а. ,,12,,13 ", b"\x01\x01\x00"),
    ("numbers", "12 ab 5 -5 +5 7 007 0x1F 0X1f 0XFFFFFFFF 2147483647", b"\x00\x02\x00"),
    ("bad_number", "12 5abc 7", b"\x03\x01\x00"),
    ("vowels", "АЕИОУЫЭЮЯ аеиоуыэюя ёЁ aeiou слово", b"\x00\x05\x1a"),
]


def fixture_inputs(program):
    """(name, stdin) of a program's fixtures that run without a memory limit."""
    folder = os.path.join(FIXTURES, program)
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue  # a folder of fixtures for one platform alone
        f = fixtures.Fixture(path)
        if "limit" in f.settings:
            continue
        typed = f.dialogue(fixtures.terminal_charset(f.locale))
        stdin = f.stdin or b"".join(text for kind, text in typed if kind == ">")
        yield os.path.splitext(name)[0], stdin


def tokens(data):
    """The tokens a read of an integer would see: runs of bytes above 0x20."""
    data = data.split(b"\x1a")[0]
    token = bytearray()
    for byte in data + b" ":
        if byte > 0x20:
            token.append(byte)
        elif token:
            yield bytes(token)
            token.clear()


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    shutil.rmtree(os.path.join(HERE, "corpus"), ignore_errors=True)
    seen_inputs, seen_tokens = set(), set()
    for program in PROGRAMS:
        for i, (name, stdin) in enumerate(fixture_inputs(program)):
            write(f"fuzz_{program}", name, DIALOGUE_SETUPS[i % len(DIALOGUE_SETUPS)] + stdin)
            if stdin not in seen_inputs:
                seen_inputs.add(stdin)
                setup = READ_SETUPS[len(seen_inputs) % len(READ_SETUPS)]
                write("fuzz_read", f"{program}_{name}", setup + stdin)
            for token in tokens(stdin):
                if token not in seen_tokens:
                    seen_tokens.add(token)
                    write("fuzz_parse_integer", f"token_{len(seen_tokens):02}", token)
    for name, text, setup in TEXTS:
        write("fuzz_textops", name, setup + text.encode("cp1251"))


if __name__ == "__main__":
    main()
