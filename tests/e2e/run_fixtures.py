#!/usr/bin/env python3
"""Runs a console program against every dialogue fixture of a folder.

    run_fixtures.py [--timeout SECONDS] PROGRAM FIXTURE_DIR|FIXTURE

LABS_LAUNCHER, when set, is the command that starts PROGRAM (fixtures.py).
--timeout is how long one run may take (20 s unless given): a launcher that
starts slowly needs more. A run that takes longer is stopped and counts as a
failure of its fixture; the other fixtures still run.

Each fixture runs in each of its modes; the run passes when standard output
matches to the byte, standard error matches its pattern and the exit status
is the one expected.
"""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402


def main(argv):
    args = argv[1:]
    if args[:1] == ["--timeout"] and len(args) > 1:
        try:
            fixtures.TIMEOUT = float(args[1])
        except ValueError:
            fixtures.TIMEOUT = 0
        if not fixtures.TIMEOUT > 0:
            print(f"--timeout takes a number of seconds above 0, not {args[1]!r}", file=sys.stderr)
            return 2
        args = args[2:]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, folder = args
    paths = [folder] if os.path.isfile(folder) else sorted(glob.glob(os.path.join(folder, "*.txt")))
    if not paths:
        print(f"no fixtures in {folder}", file=sys.stderr)
        return 2
    passed = failed = skipped = 0
    for path in paths:
        fixture = fixtures.Fixture(path)
        if "limit" in fixture.settings and os.environ.get("LABS_SANITIZED"):
            # The sanitizers reserve far more address space than any limit
            # that makes array sizing fail would leave them.
            skipped += 1
            print(f"skip {fixture.name} (memory limit under the sanitizers)")
            continue
        if "limit" in fixture.settings and fixtures.launcher():
            # An address space limit applies to the launcher too: wine stops
            # before the program starts under any limit that would make array
            # sizing fail.
            skipped += 1
            print(f"skip {fixture.name} (memory limit under a launcher)")
            continue
        if "locale" in fixture.settings and fixtures.launcher():
            # A launcher draws its console in the caller's locale.
            skipped += 1
            print(f"skip {fixture.name} (a locale of its own under a launcher)")
            continue
        for mode in fixture.modes:
            try:
                problems = fixtures.check(program, fixture, mode)
            except subprocess.TimeoutExpired:
                problems = [f"no end within {fixtures.TIMEOUT:g} s: stopped"]
            if problems:
                failed += 1
                print(f"FAIL {fixture.name} [{mode}]")
                for problem in problems:
                    print("  " + problem.replace("\n", "\n  "))
            else:
                passed += 1
                print(f"ok   {fixture.name} [{mode}]")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
