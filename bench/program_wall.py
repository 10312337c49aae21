#!/usr/bin/env python3
"""Wall time of maxfind reading 10^6 values from a file, against a plain
iostream program that reads and writes the same bytes.

    program_wall.py MAXFIND IOSTREAM_PROGRAM [COUNT]

Both read one input file and write to a file; they run alternately, five
times each, and the medians are compared. The output bytes must be equal.
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def run(program, input_path):
    with open(input_path, "rb") as stdin, tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        subprocess.run([program], stdin=stdin, stdout=out, check=True)
        elapsed = time.perf_counter() - start
        out.seek(0)
        return elapsed, out.read()


def main(argv):
    ours, plain = argv[1], argv[2]
    count = int(argv[3]) if len(argv) > 3 else 1_000_000
    rng = random.Random(1)
    values = " ".join(str(rng.randint(-2**31, 2**31 - 1)) for _ in range(count))
    with tempfile.NamedTemporaryFile("wb", delete=False) as f:
        f.write(f"{count}\r\n{values}\r\n\r\n".encode())
        input_path = f.name
    try:
        times = {ours: [], plain: []}
        outputs = {}
        for _ in range(5):
            for program in (ours, plain):
                elapsed, output = run(program, input_path)
                times[program].append(elapsed)
                outputs[program] = output
    finally:
        os.unlink(input_path)
    if outputs[ours] != outputs[plain]:
        print("the two programs wrote different bytes", file=sys.stderr)
        return 1
    a, b = statistics.median(times[ours]), statistics.median(times[plain])
    print(f"{count} values, {len(outputs[ours])} output bytes")
    print(f"maxfind   {a * 1000:9.1f} ms (median of 5)")
    print(f"iostream  {b * 1000:9.1f} ms (median of 5)")
    print(f"ratio maxfind / iostream: {a / b:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
