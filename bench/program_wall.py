#!/usr/bin/env python3
"""Whole console programs side by side, each pair on the same input file with
its output to a file, run alternately in one run of this script:

    program_wall.py --maxfind M --iostream I [--perfects P --matvec V] [--count N]

  maxfind against a plain iostream program doing the same dialogue, on N
      values (10^6 by default): wall, user and system time, and the read and
      write requests each made (the kernel's count, from /proc/PID/io);
  matvec on a 255 x 255 matrix of zeros against one without a zero;
  perfects against maxfind on the same 20,000 values near 2^31.

Each program runs five times; the medians are compared, and the ratios are
printed beside the goals they answer. The two programs of the first pair must
write the same bytes. Figures only: nothing here fails on a slow machine.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = 5
# The goals: (what, the ratio's name, the most it may be).
GOALS = []


def run_once(command, input_path):
    """One run of command (a program and its arguments) with standard input
    from input_path and standard output to a file: wall, user and system
    seconds, read and write requests, output."""
    with open(input_path, "rb") as stdin, tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        p = subprocess.Popen(command, stdin=stdin, stdout=out)
        # Ended but not yet reaped, the process still shows its counters.
        os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
        io = {}
        with open(f"/proc/{p.pid}/io") as f:
            for line in f:
                key, value = line.split(":")
                io[key] = int(value)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        p.returncode = os.waitstatus_to_exitcode(status)
        if p.returncode != 0:
            raise RuntimeError(f"{command} ended with status {p.returncode}")
        out.seek(0)
        return {"wall": wall, "user": usage.ru_utime, "system": usage.ru_stime,
                "reads": io["syscr"], "writes": io["syscw"], "output": out.read()}


def compare(programs, input_path):
    """Runs the programs alternately; the median of each figure per program."""
    runs = {name: [] for name, _ in programs}
    for _ in range(ROUNDS):
        for name, program in programs:
            runs[name].append(run_once([program], input_path))
    result = {}
    for name, _ in programs:
        figures = {key: statistics.median(r[key] for r in runs[name])
                   for key in ("wall", "user", "system", "reads", "writes")}
        figures["output"] = runs[name][-1]["output"]
        result[name] = figures
    return result


def table(title, medians):
    print(f"\n{title} (median of {ROUNDS})")
    print(f"  {'program':24} {'wall ms':>9} {'user ms':>9} {'system ms':>9} "
          f"{'reads':>9} {'writes':>9}")
    for name, f in medians.items():
        print(f"  {name:24} {f['wall'] * 1000:9.1f} {f['user'] * 1000:9.1f} "
              f"{f['system'] * 1000:9.1f} {f['reads']:9.0f} {f['writes']:9.0f}")


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def print_goals(title, goals):
    """Each (what, measured, goal) beside its goal, marked where above it."""
    print(f"\n{title:46} {'measured':>9}   goal")
    for what, measured, goal in goals:
        print(f"  {what:44} {measured:9.2f}   <= {goal:g}"
              f"{'' if measured <= goal else '   (above the goal)'}")


def write_input(path, count, values):
    with open(path, "wb") as f:
        f.write(f"{count}\r\n{' '.join(map(str, values))}\r\n\r\n".encode())


def maxfind_against_iostream(args, folder):
    rng = random.Random(1)
    path = os.path.join(folder, "values.txt")
    write_input(path, args.count, (rng.randint(-2**31, 2**31 - 1) for _ in range(args.count)))
    m = compare([("maxfind", args.maxfind), ("iostream", args.iostream)], path)
    if m["maxfind"]["output"] != m["iostream"]["output"]:
        raise RuntimeError("maxfind and the iostream program wrote different bytes")
    table(f"maxfind against an iostream program, {args.count} values, "
          f"{len(m['maxfind']['output'])} output bytes", m)
    for key, goal in (("user", 1.0), ("wall", 1.5)):
        GOALS.append((f"maxfind / iostream, {key} time", ratio(m["maxfind"][key], m["iostream"][key]),
                      goal))
    print(f"  system time ratio {ratio(m['maxfind']['system'], m['iostream']['system']):.1f}, "
          "mostly the 128-byte write-outs to the file")


def matvec_zeros_against_none(args, folder):
    rng = random.Random(2)
    medians = {}
    for name, element in (("matvec, all zero", lambda: 0),
                          ("matvec, no zero", lambda: rng.choice((-1, 1)) * rng.randint(1, 99))):
        path = os.path.join(folder, "matrix.txt")
        rows = "\r\n".join(" ".join(str(element()) for _ in range(255)) for _ in range(255))
        vector = " ".join(str(rng.randint(1, 9)) for _ in range(255))
        with open(path, "wb") as f:
            f.write(f"255\r\n255\r\n{rows}\r\n{vector}\r\n\r\n\r\n".encode())
        medians.update(compare([(name, args.matvec)], path))
    table("matvec on a 255 x 255 matrix", medians)
    GOALS.append(("matvec all zero / no zero, wall time",
                  ratio(medians["matvec, all zero"]["wall"], medians["matvec, no zero"]["wall"]), 2.0))


def perfects_against_maxfind(args, folder):
    rng = random.Random(3)
    path = os.path.join(folder, "large.txt")
    count = 20000
    write_input(path, count, (rng.randint(2**31 - 10**6, 2**31 - 1) for _ in range(count)))
    m = compare([("perfects", args.perfects), ("maxfind", args.maxfind)], path)
    table(f"perfects against maxfind, the same {count} values near 2^31", m)
    GOALS.append(("perfects / maxfind, wall time", ratio(m["perfects"]["wall"], m["maxfind"]["wall"]),
                  2.0))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--maxfind", required=True)
    parser.add_argument("--iostream", required=True)
    parser.add_argument("--perfects")
    parser.add_argument("--matvec")
    parser.add_argument("--count", type=int, default=1_000_000)
    args = parser.parse_args(argv[1:])
    with tempfile.TemporaryDirectory() as folder:
        maxfind_against_iostream(args, folder)
        if args.matvec:
            matvec_zeros_against_none(args, folder)
        if args.perfects:
            perfects_against_maxfind(args, folder)
    print_goals("ratio", GOALS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
