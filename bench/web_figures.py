#!/usr/bin/env python3
"""Figures of the web edition, printed, never judged:

    web_figures.py --site SITE --native-maxfind M --native-selsort S
                   [--count N] [--sort-count N] [--earlier SITE LAUNCHER]

  the web maxfind under the Node launcher against the native maxfind on the
      same file of N values (10^6 by default), and the web selsort against
      the native selsort on N values (10^5 by default), standard output to a
      file, alternately five times: the medians of wall, user and system
      time, and the ratio of the wall times beside its goal; all runs of a
      program must write the same bytes. Node's own start (an empty script)
      runs in the same rounds, to show how much of a short run it is.
      --earlier adds, in the same rounds, the programs of another site (an
      earlier build) under its own launcher, to show a change side by side;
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


def web_against_native(args, folder, name, native, count, seed):
    rng = random.Random(seed)
    path = os.path.join(folder, f"{name}.txt")
    write_input(path, count, (rng.randint(-2**31, 2**31 - 1) for _ in range(count)))
    programs = [(f"native {name}", [native]),
                (f"web {name} (Node)", ["node", LAUNCHER,
                                        os.path.join(args.site, "programs", f"{name}.js")])]
    if args.earlier:
        site, launcher = args.earlier
        programs.append((f"web {name}, earlier", ["node", launcher,
                                                  os.path.join(site, "programs", f"{name}.js")]))
    runs = {label: [] for label, _ in programs}
    start = []
    # Alternately, so that a change in the machine's load meets them all.
    for _ in range(ROUNDS):
        for label, command in programs:
            runs[label].append(run_once(command, path))
        start.append(run_once(["node", "-e", ""], path))
    outputs = {run["output"] for label in runs for run in runs[label]}
    if len(outputs) != 1:
        raise RuntimeError(f"the web and the native {name} wrote different bytes")
    print(f"\n{name} on {count} values, standard input and output files, "
          f"{len(outputs.pop())} output bytes (median of {ROUNDS})")
    print(f"  {'program':24} {'wall ms':>9} {'user ms':>9} {'system ms':>9}")
    runs["Node's own start"] = start
    medians = {label: {key: statistics.median(r[key] for r in rs)
                       for key in ("wall", "user", "system")}
               for label, rs in runs.items()}
    for label, m in medians.items():
        print(f"  {label:24} {m['wall'] * 1000:9.1f} {m['user'] * 1000:9.1f} "
              f"{m['system'] * 1000:9.1f}")
    base = medians[f"native {name}"]["wall"]
    for label, _ in programs[1:]:
        GOALS.append((f"{label} / native, wall time", medians[label]["wall"] / base, 1.5))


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
    parser.add_argument("--native-selsort", required=True)
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--sort-count", type=int, default=100_000)
    parser.add_argument("--earlier", nargs=2, metavar=("SITE", "LAUNCHER"))
    args = parser.parse_args(argv[1:])
    for native in (args.native_maxfind, args.native_selsort):
        if not os.access(native, os.X_OK):
            print(f"no native program at {native}: build it first (cmake --preset release && "
                  "cmake --build --preset release --target maxfind selsort)", file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory() as folder:
        web_against_native(args, folder, "maxfind", args.native_maxfind, args.count, 1)
        web_against_native(args, folder, "selsort", args.native_selsort, args.sort_count, 2)
    download_sizes(args)
    print_goals("figure", GOALS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
