#!/usr/bin/env python3
"""The README's web command as a newcomer meets it: a fresh clone of this
repository's HEAD, `scripts/run web` in it with no NODE_PATH in the
environment, then the index and one program fetched from the address it
prints, and the server stopped by its process id.

    tests/web/fresh_clone.py [--keep]

It builds the whole web edition from nothing (several minutes). Exit status
77: it cannot run here (no git, or not in a git checkout). --keep leaves the
clone in place and prints where it is.
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
# A build from nothing: the programs, the site, npm ci.
START_LIMIT = 1800
STOP_LIMIT = 10


def repository():
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        return subprocess.run(["git", "-C", here, "rev-parse", "--show-toplevel"], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def fetch(url):
    with urllib.request.urlopen(url, timeout=30) as response:
        return response.status, response.headers.get("Content-Type"), response.read()


def first_line(process, limit):
    """The server's first line of output, or None when it ends or the time runs out."""
    deadline = time.monotonic() + limit
    line = b""
    os.set_blocking(process.stdout.fileno(), False)
    while time.monotonic() < deadline:
        chunk = process.stdout.read(4096)
        if chunk:
            line += chunk
            if b"\n" in line:
                return line.split(b"\n", 1)[0].decode()
        elif process.poll() is not None:
            return None
        else:
            time.sleep(0.2)
    return None


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main(argv):
    root = repository()
    if root is None:
        print("skip: no git, or not in a git checkout", file=sys.stderr)
        return SKIP
    work = tempfile.mkdtemp(prefix="labs-fresh-clone-")
    clone = os.path.join(work, "labs")
    server = None
    try:
        subprocess.run(["git", "clone", "--quiet", root, clone], check=True)
        environment = {name: value for name, value in os.environ.items() if name != "NODE_PATH"}
        log_path = os.path.join(work, "run.log")
        with open(log_path, "wb") as log:
            server = subprocess.Popen([os.path.join(clone, "scripts", "run"), "web", "--port", "0"],
                                      cwd=clone, env=environment, stdout=subprocess.PIPE, stderr=log)
        address = first_line(server, START_LIMIT)
        if address is None:
            with open(log_path, "rb") as log:
                sys.stderr.buffer.write(log.read()[-8000:])
        check(address is not None and address.startswith("http://127.0.0.1:"),
              f"scripts/run web printed no address (status {server.poll()}): {address}")
        status, kind, body = fetch(address)
        check(status == 200 and kind.startswith("text/html")
              and "Семь учебных программ".encode() in body, f"the index at {address}: {status} {kind}")
        status, kind, body = fetch(address + "programs/maxfind.wasm")
        check(status == 200 and kind == "application/wasm" and body[:4] == b"\0asm",
              f"programs/maxfind.wasm: {status} {kind} {body[:4]!r}")
        status, kind, body = fetch(address + "programs/maxfind.js")
        check(status == 200 and b"maxfind.wasm" in body, f"programs/maxfind.js: {status} {kind}")

        # scripts/run became the server: its process id is the server's.
        os.kill(server.pid, signal.SIGTERM)
        server.wait(timeout=STOP_LIMIT)
        port = int(address.rstrip("/").rsplit(":", 1)[1])
        with socket.socket() as probe:
            check(probe.connect_ex(("127.0.0.1", port)) != 0, f"port {port} still answers")
    finally:
        if server is not None and server.poll() is None:
            server.kill()
            server.wait()
        if "--keep" in argv:
            print(f"the clone: {clone}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"scripts/run web from a fresh clone: served {address}, stopped by its process id")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except AssertionError as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
