#!/usr/bin/env python3
"""Runs a console program against every dialogue fixture of a folder.

    run_fixtures.py [--timeout SECONDS] [--repeats N] PROGRAM FIXTURE_DIR|FIXTURE

LABS_LAUNCHER, when set, is the command that starts PROGRAM (fixtures.py).
--timeout is how long one run may take (20 s unless given): a launcher that
starts slowly needs more. A run that takes longer is stopped and counts as a
failure of its fixture; the other fixtures still run.

--repeats N (0 unless given) runs a fixture whose run was stopped at the time
limit again, up to N more times, for a launcher that itself stalls now and
then (an emulator): each repeat is reported on a line of its own, with what
the stopped process was doing. The programs are deterministic, so a program
that hangs does so on every repeat and still fails; a run that ends with other
bytes or another status than the fixture's is never repeated.

LABS_FIXTURE_OPTIONS, when set, holds options read before the command line's
(a test preset's, for an emulator: its time limit and repeats).

Each fixture runs in each of its modes; the run passes when standard output
matches to the byte, standard error matches its pattern and the exit status
is the one expected. Standard output is compared as it arrives, so a run
fails at its first wrong byte, not at the time limit: it may go on for 2 s
to come to its end (on a terminal, with the rest of its input typed at once,
since no prompt can come right any more), and is stopped after that.
"""

import glob
import os
import shlex
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402


def number_option(name, text, kind):
    """The value of a numeric option, or None (with a message) when it is not
    one: the time limit above 0, the repeats 0 or more."""
    try:
        value = kind(text)
    except ValueError:
        value = None
    if value is None or not (value > 0 if kind is float else value >= 0):
        limit = "a number of seconds above 0" if kind is float else "a whole number from 0 up"
        print(f"{name} takes {limit}, not {text!r}", file=sys.stderr)
        return None
    return value


def run_once(program, fixture, mode):
    """(problems, seconds taken, the stop when the run outlasted its time)."""
    started = time.monotonic()
    try:
        problems = fixtures.check(program, fixture, mode)
        stop = None
    except subprocess.TimeoutExpired as stopped:
        stop = stopped
        problems = [f"{getattr(stop, 'what', f'no end within {fixtures.TIMEOUT:g} s')}: stopped"]
        if getattr(stop, "seen", None):
            problems.append(stop.seen)
    return problems, time.monotonic() - started, stop


def main(argv):
    args = shlex.split(os.environ.get("LABS_FIXTURE_OPTIONS", "")) + argv[1:]
    repeats = 0
    while len(args) > 1 and args[0] in ("--timeout", "--repeats"):
        if args[0] == "--timeout":
            fixtures.TIMEOUT = number_option("--timeout", args[1], float)
            if fixtures.TIMEOUT is None:
                return 2
        else:
            repeats = number_option("--repeats", args[1], int)
            if repeats is None:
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
    passed = failed = skipped = repeated = 0
    for path in paths:
        try:
            fixture = fixtures.Fixture(path)
        except ValueError as error:
            failed += 1
            print(f"FAIL {error}")
            continue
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
            problems, took, stop = run_once(program, fixture, mode)
            for attempt in range(1, repeats + 1):
                if not stop:
                    break
                print(f"repeat {fixture.name} [{mode}] ({attempt} of {repeats}): the run before "
                      f"was stopped after {took:.1f} s: " + "; ".join(problems))
                repeated += 1
                problems, took, stop = run_once(program, fixture, mode)
                print(f"  the repeat {'passed' if not problems else 'failed'} in {took:.1f} s")
            if problems:
                failed += 1
                print(f"FAIL {fixture.name} [{mode}]")
                for problem in problems:
                    print("  " + problem.replace("\n", "\n  "))
            else:
                passed += 1
                print(f"ok   {fixture.name} [{mode}]")
    if repeated:
        print(f"{repeated} run(s) repeated after a stop at the time limit")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
