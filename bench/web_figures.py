#!/usr/bin/env python3
"""Figures of the web edition, printed, never judged:

    web_figures.py --site SITE --native-maxfind M [--count N]
                   [--earlier SITE LAUNCHER]

  the web maxfind under the Node launcher against the native maxfind on the
      same file of N values (10^6 by default), standard output to a file,
      alternately five times: the medians of wall, user and system time, and
      the ratio of the wall times beside its goal; all must write the same
      bytes. --earlier adds, in the same rounds, the maxfind of another site
      (an earlier build) under its own launcher, to show a change side by
      side;
  each program's download, its loader (.js) and module (.wasm) in the site's
      programs/, raw and gzipped (level 9, as a server would send it), beside
      the goal of 100 KB gzipped.
"""

import argparse
import gzip
import os
import random
import statistics
import sys
import tempfile

from program_wall import print_goals, run_once, write_input

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(HERE, "..", "console", "node_launcher.mjs")
GOALS = []
ROUNDS = 5


def maxfind_web_against_native(args, folder):
    rng = random.Random(1)
    path = os.path.join(folder, "values.txt")
    write_input(path, args.count, (rng.randint(-2**31, 2**31 - 1) for _ in range(args.count)))
    programs = [("native maxfind", [args.native_maxfind]),
                ("web maxfind (Node)", ["node", LAUNCHER,
                                        os.path.join(args.site, "programs", "maxfind.js")])]
    if args.earlier:
        site, launcher = args.earlier
        programs.append(("web maxfind, earlier", ["node", launcher,
                                                  os.path.join(site, "programs", "maxfind.js")]))
    runs = {name: [] for name, _ in programs}
    # Alternately, so that a change in the machine's load meets them all.
    for _ in range(ROUNDS):
        for name, command in programs:
            runs[name].append(run_once(command, path))
    outputs = {run["output"] for name in runs for run in runs[name]}
    if len(outputs) != 1:
        raise RuntimeError("the web and the native maxfind wrote different bytes")
    print(f"\nmaxfind on {args.count} values, standard input and output files, "
          f"{len(outputs.pop())} output bytes (median of {ROUNDS})")
    print(f"  {'program':24} {'wall ms':>9} {'user ms':>9} {'system ms':>9}")
    medians = {name: {key: statistics.median(r[key] for r in rs)
                      for key in ("wall", "user", "system")}
               for name, rs in runs.items()}
    for name, m in medians.items():
        print(f"  {name:24} {m['wall'] * 1000:9.1f} {m['user'] * 1000:9.1f} "
              f"{m['system'] * 1000:9.1f}")
    native = medians["native maxfind"]["wall"]
    for name in medians:
        if name != "native maxfind":
            GOALS.append((f"{name} / native, wall time", medians[name]["wall"] / native, 2.5))


def download_sizes(args):
    folder = os.path.join(args.site, "programs")
    names = sorted(n[:-5] for n in os.listdir(folder) if n.endswith(".wasm"))
    print("\neach program's download (KB = 1000 bytes)")
    print(f"  {'program':10} {'.js':>8} {'.wasm':>8} {'raw':>8} {'.js gz':>8} {'.wasm gz':>9} "
          f"{'gzipped':>8}")
    for name in names:
        raw, packed = [], []
        for ext in (".js", ".wasm"):
            with open(os.path.join(folder, name + ext), "rb") as f:
                data = f.read()
            raw.append(len(data))
            packed.append(len(gzip.compress(data, 9)))
        print(f"  {name:10} {raw[0] / 1000:8.1f} {raw[1] / 1000:8.1f} {sum(raw) / 1000:8.1f} "
              f"{packed[0] / 1000:8.1f} {packed[1] / 1000:9.1f} {sum(packed) / 1000:8.1f}")
        GOALS.append((f"{name} download, gzipped KB", sum(packed) / 1000, 100.0))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--native-maxfind", required=True)
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--earlier", nargs=2, metavar=("SITE", "LAUNCHER"))
    args = parser.parse_args(argv[1:])
    if not os.access(args.native_maxfind, os.X_OK):
        print(f"no native maxfind at {args.native_maxfind}: build it first "
              "(cmake --preset release && cmake --build --preset release --target maxfind)",
              file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        maxfind_web_against_native(args, folder)
    download_sizes(args)
    print_goals("figure", GOALS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
