#!/usr/bin/env python3
"""Watches the processes of one wine prefix (WINEPREFIX): the services that
its boot starts, and a command run in it. Used by tests/wine/wine.py, which
makes and starts a prefix through it; a 32-bit prefix under qemu-user needs
it most (docs/windows.md).

    wine_watch.py settle QUIET LIMIT
        waits until the prefix's processes have stood still for QUIET seconds
        (none started or ended, together under a tenth of a processor second
        a second), LIMIT seconds at most; says how long it took. A process
        that spins (half a processor over SPIN seconds) is killed meanwhile.
        Exit status 0 when they stood still, 1 when the limit came first.
    wine_watch.py run STALL COMMAND...
        runs COMMAND; stops it when the prefix's processes and COMMAND have
        stood still for STALL seconds while it has not ended (a boot that
        waits on a service that died), and then exits with 124. Otherwise
        COMMAND's exit status.

    wine_watch.py ready QUIET LIMIT COMMAND...
        settle, then runs COMMAND (a program that ends at once); when a boot of
        the prefix began under it, or it stalled, all of it once more, LIMIT
        seconds in all (COMMAND is given two minutes past it at most, then
        stopped). Exit status 0 once COMMAND ran on the booted prefix, 1 when
        the limit came first.
        COMMAND's output goes to the file WINE_WATCH_LOG names, when set.
    wine_watch.py kill
        kills every process of the prefix, those that lost their wineserver
        too.

A process belongs to the prefix when its environment holds the prefix's
WINEPREFIX: wine passes it on to every process it starts.
"""

import os
import signal
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")
# The share of one processor the prefix's processes may use together and still
# count as standing still: a service waiting on a timer wakes now and then.
IDLE_SHARE = 0.1
# Under qemu a service now and then spins in its own code, a whole processor,
# for good (seen: the driver host of mountmgr.sys, ndis.sys and nsiproxy.sys),
# and the prefix never stands still. Once the boot has ended, a process that
# has used SPIN_SHARE of a processor over the last SPIN seconds is taken to
# spin (a half: it shares the processors with the tests' other work).
SPIN_SHARE = 0.5
SPIN = 90


def processes(marker, extra=()):
    """{pid: processor ticks used} of the prefix's processes and of extra."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            if int(pid) not in extra:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if marker not in f.read().split(b"\0"):
                        continue
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z":
            found[int(pid)] = int(fields[11]) + int(fields[12])  # utime, stime
    return found


class Stillness:
    """How long the watched processes have stood still."""

    def __init__(self, marker, extra=()):
        self.marker, self.extra = marker, extra
        self.last = processes(marker, extra)
        self.since = self.checked = time.monotonic()
        self.history = [(self.checked, self.last)]  # the last SPIN seconds

    def still_for(self):
        now = processes(self.marker, self.extra)
        moment = time.monotonic()
        used = sum(now[pid] - ticks for pid, ticks in self.last.items() if pid in now)
        if now.keys() != self.last.keys() or used > IDLE_SHARE * TICKS * (moment - self.checked):
            self.since = moment
        self.last, self.checked = now, moment
        self.history.append((moment, now))
        while len(self.history) > 1 and moment - self.history[1][0] >= SPIN:
            self.history.pop(0)
        return moment - self.since

    def spinning(self):
        """The processes that have used SPIN_SHARE of a processor over SPIN seconds."""
        since, then = self.history[0]
        if self.checked - since < SPIN:
            return []
        return [pid for pid, ticks in self.last.items()
                if pid in then and ticks - then[pid] >= SPIN_SHARE * TICKS * (self.checked - since)]


def settle(marker, quiet, limit):
    started = time.monotonic()
    watch = Stillness(marker)
    while time.monotonic() - started < limit:
        time.sleep(1)
        still = watch.still_for()
        for pid in watch.spinning():
            print(f"killed, as it spun for {SPIN} s: {command_line(pid)};", end=" ", flush=True)
            kill_process(pid)
        if still >= quiet:
            took = time.monotonic() - started - quiet
            print(f"its processes stood still after {took:.0f} s "
                  f"({len(watch.last)} running, watched for {quiet:g} s more)")
            return 0
    print(f"its processes were still busy after {limit:g} s ({len(watch.last)} running)")
    busiest = sorted(watch.last.items(), key=lambda item: -item[1])
    for pid, ticks in busiest[:5]:
        print(f"  {ticks / TICKS:7.1f} s  {command_line(pid)}")
    return 1


def kill_process(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except OSError:
        pass  # it has ended meanwhile


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


def run(marker, stall, command, boots=None, output=None, deadline=None):
    """COMMAND's exit status, 124 when stopped (stalled, or still running at
    the time.monotonic() deadline when one is given); the boots (wineboot)
    that began while it ran are added to boots. Its output goes to output (a
    file) when given."""
    p = subprocess.Popen(command, stdout=output, stderr=output)
    watch = Stillness(marker, extra=(p.pid,))
    known = set(watch.last)
    while True:
        try:
            status = p.wait(timeout=1)
        except subprocess.TimeoutExpired:
            status = None
        if boots is not None:
            for pid in set(watch.last) - known:
                if "wineboot" in command_line(pid):
                    boots.append(pid)
            known |= set(watch.last)
        if status is not None:
            return status
        if watch.still_for() >= stall:
            why = f"its prefix's processes had stood still for {stall:g} s ({len(watch.last)} of them)"
        elif deadline is not None and time.monotonic() >= deadline:
            why = "its time was up"
        else:
            continue
        p.kill()
        p.wait()
        print(f"{' '.join(command)}: stopped after {why}", file=sys.stderr)
        return 124


def ready(marker, quiet, limit, command):
    started = time.monotonic()
    while True:
        settle(marker, quiet, max(limit - (time.monotonic() - started), quiet))
        boots = []
        log = os.environ.get("WINE_WATCH_LOG")
        with open(log or os.devnull, "ab") as output:
            # The command has two minutes at least, also when the processes
            # were still busy at the limit: a prefix that runs it is ready.
            status = run(marker, 2 * 60, command, boots, output if log else None,
                         deadline=max(started + limit, time.monotonic() + 2 * 60))
        if status == 0 and not boots:
            return 0
        if status not in (0, 124):
            return status
        if time.monotonic() - started >= limit:
            print(f"the prefix was not ready after {limit:g} s")
            return 1
        # Its processes had ended the services of the last boot, or had them
        # end under the command (the named event of a boot lives as long as
        # one of them holds it): the command started a boot of its own.
        print(f"{' '.join(command)} {'started a new boot' if boots else 'stalled'}; waiting again:",
              end=" ", flush=True)


def kill(marker):
    """Kills the prefix's processes. wineserver -k reaches those still
    connected to it; a process under qemu that lost its connection, or spins
    in a fault, is found by its environment."""
    for _ in range(3):
        left = processes(marker)
        if not left:
            return
        for pid in left:
            kill_process(pid)
        time.sleep(0.5)


def main(args):
    prefix = os.environ.get("WINEPREFIX")
    if not prefix or args[:1] != ["kill"] and (
            len(args) < 3 or args[0] not in ("settle", "run", "ready") or
            (args[0] == "ready" and len(args) < 4)):
        print(__doc__, file=sys.stderr)
        return 2
    marker = b"WINEPREFIX=" + os.fsencode(prefix)
    if args[0] == "kill":
        kill(marker)
        return 0
    if args[0] == "settle":
        return settle(marker, float(args[1]), float(args[2]))
    if args[0] == "ready":
        return ready(marker, float(args[1]), float(args[2]), args[3:])
    return run(marker, float(args[1]), args[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
