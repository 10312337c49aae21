#!/usr/bin/env python3
"""Windows programs under wine with the Russian code pages: the one place of
the project's wine set-up (docs/windows.md). The presets windows-x86_64 and
windows-i686 name it as their CMAKE_CROSSCOMPILING_EMULATOR, and their CTest
fixtures start and stop the prefix with it.

    wine.py BITS STATE PROGRAM [ARGUMENT...]
        runs PROGRAM in the prefix (on its display while one is shown)
    wine.py BITS STATE --start [--show]
        makes the prefix where it is missing and starts its wineserver and
        services; with --show, on a private Xvfb display, for the window
    wine.py BITS STATE --display   prints the display shown (":N")
    wine.py BITS STATE --stop      stops the wineserver and the display

BITS is 64 (wine64) or 32 (the 32-bit wine, which the kernel runs itself or
hands to qemu-user through binfmt_misc). STATE is the folder of the prefix,
the locales, the display and the logs (a build folder's wine/).
LABS_WINE_LOCALE names the Unix locale that wine takes its code pages from:
ru_RU.UTF-8 (ANSI 1251, OEM 866) unless set.
LABS_WINE_WATCH=1 watches the prefix's boot as qemu needs it (the test preset
windows-i686-qemu sets it; see WATCH below). Without it the prefix boots as
wine boots it anywhere: one command after another.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from locales import locale_environment  # noqa: E402
from xdisplay import start_xvfb  # noqa: E402

LOADERS = {"64": "/usr/lib/wine/wine64", "32": "/usr/lib/wine/wine"}
WINESERVER = "/usr/lib/wine/wineserver64"
RUSSIAN = "ru_RU.UTF-8"
# No Mono or Gecko installer. No USB and HID bus drivers: nothing here needs
# them, and under qemu their driver host crashes while they start, so that
# the services wait on it. No debugger for a crashed process (under qemu, one
# of the boot's), which would wait for it, and no menu entries.
DLL_OVERRIDES = "mscoree,mshtml=;winebus.sys,wineusb.sys,winedbg.exe,winemenubuilder.exe=d"

# The watch over a prefix's boot under qemu, every threshold of it (seconds,
# and shares of one processor). Under qemu, wine's driver host (winedevice.exe)
# and other services of a fresh prefix often crash or time out while they
# start; the boot goes on with them in the background, starting them anew,
# after wineboot has ended. When the services that hold the boot's named
# event have all ended, the next program starts a new boot and waits for it,
# a minute or more. And now and then a service spins in its own code, a whole
# processor for good (seen: the driver host of mountmgr.sys, ndis.sys and
# nsiproxy.sys), and the prefix never stands still.
WATCH = {
    # A boot command (wineboot --init, reg add, the first program) whose
    # prefix has stood still this long before it ended has stalled ...
    "stall": 120,
    # ... and so has one still running after this long, its prefix busy all
    # along. A stalled boot is made anew from scratch, this many times at most.
    "command_limit": 600,
    "remakes": 2,
    # The prefix's processes stand still while none starts or ends and they
    # use together under this share of a processor (a service waiting on a
    # timer wakes now and then) ...
    "idle_share": 0.1,
    # ... and the prefix is ready once they have stood still this long and a
    # program then started began no new boot. That program is given this long
    # at least, also past the limit below: a prefix that runs it is ready.
    "quiet": 20,
    "probe": 120,
    # Once the boot has ended, a process that has used this share of a
    # processor over the last this many seconds spins, and is killed (a half:
    # it shares the processors with the tests' other work).
    "spin_share": 0.5,
    "spin": 90,
    # A prefix not ready this long after its boot's commands have ended has
    # all its processes killed and is booted anew, this many boots in all.
    "ready_limit": 300,
    "boots": 3,
}
TICKS = os.sysconf("SC_CLK_TCK")


class Prefix:
    def __init__(self, bits, state, env):
        """env: the caller's environment, which the prefix's own starts from."""
        if bits not in LOADERS:
            raise SystemExit(f"wine.py: BITS is 64 or 32, not {bits}")
        self.bits, self.state = bits, os.path.abspath(state)
        self.caller = dict(env)
        self.loader = LOADERS[bits]
        self.path = os.path.join(self.state, "prefix")
        self.log = os.path.join(self.state, "prefix.log")
        self.display_file = os.path.join(self.state, "display")
        self.watch = Watch(self) if self.caller.get("LABS_WINE_WATCH") == "1" else None

    def environment(self):
        """The environment of every wine process of the prefix."""
        # Made into the build folder where the system lacks it, kept there for
        # the prefix's services.
        env = locale_environment(self.caller.get("LABS_WINE_LOCALE", RUSSIAN), self.caller,
                                 folder=os.path.join(self.state, "locale"))
        env.update(WINEPREFIX=self.path, WINESERVER=WINESERVER, WINEDEBUG="-all",
                   WINEDLLOVERRIDES=DLL_OVERRIDES)
        if self.bits == "32":
            env["WINEARCH"] = "win32"
        env.pop("WAYLAND_DISPLAY", None)
        display = self.display()
        if display:
            env["DISPLAY"] = display
        else:
            env.pop("DISPLAY", None)
        return env

    def display(self):
        """":N" of the Xvfb display shown, None when there is none."""
        try:
            with open(self.display_file) as f:
                number, pid = f.read().split()
        except (OSError, ValueError):
            return None
        return ":" + number if is_xvfb(int(pid)) else None

    def wineserver(self, *options):
        with open(self.log, "ab") as log:
            subprocess.run([WINESERVER, *options], env=self.environment(),
                           stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def command(self, *command):
        """A wine command of the boot, its exit status (124 when the watch
        stopped it); its output goes to the log. Neither it nor the services
        it starts keep a descriptor of the caller's open: CTest waits for a
        test's output to end."""
        command = [self.loader, *command]
        with open(self.log, "ab") as log:
            if self.watch:
                return self.watch.run(command, log, WATCH["stall"],
                                      deadline=time.monotonic() + WATCH["command_limit"])
            return subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log).returncode

    def kill(self):
        """Stops the wineserver and every process of the prefix."""
        self.wineserver("-k")
        self.wineserver("-w")
        if self.watch:
            self.watch.kill()

    def boot(self, again=False):
        """Boots the prefix (made first where it is missing) on a persistent
        wineserver; False when a command of the boot failed or stalled."""
        self.kill()  # what an interrupted run or a boot that was not ready left
        if again:
            print("the prefix's boot stalled; once more from scratch")
            shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path, exist_ok=True)
        self.wineserver("-p")
        if not os.path.exists(os.path.join(self.path, "system.reg")):
            if self.command("wineboot", "--init") != 0:
                return False
            # Wine run this way does not load the fonts that fonts-wine keeps
            # in its data folder (among them "MS Sans Serif" with the Cyrillic
            # letters), so they go where a Windows system keeps its fonts.
            fonts = os.path.join(self.path, "drive_c", "windows", "Fonts")
            for name in os.listdir("/usr/share/wine/fonts"):
                link = os.path.join(fonts, name)
                if not os.path.lexists(link):
                    os.symlink(os.path.join("/usr/share/wine/fonts", name), link)
            # Without a window manager, wine would wait for one on every window
            # that closes; its own windows need none.
            if self.command("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                            "/d", "N", "/f") != 0:
                return False
        # The first process starts the prefix's services; their output goes to
        # the log, not into a test's standard error.
        return self.command("cmd", "/c", "exit") == 0

    def start(self, show=False):
        os.makedirs(self.state, exist_ok=True)
        self.stop_display()
        # The services learn the display as they start: the display comes
        # first, and the prefix is booted once, on it.
        if show and not self.show():
            return 1
        started = time.monotonic()
        if not self.watch:
            if not self.boot():
                print(f"wine did not boot its prefix (see {self.log})", file=sys.stderr)
                return 1
            print(f"wine prefix started in {time.monotonic() - started:.0f} s")
            return 0
        boots = WATCH["boots"]
        for boot in range(1, boots + 1):
            if boot > 1:
                print(f"its processes killed; the prefix started anew (boot {boot} of {boots})")
            if not any(self.boot(again=attempt > 0) for attempt in range(WATCH["remakes"] + 1)):
                print(f"wine did not boot its prefix (see {self.log})", file=sys.stderr)
                return 1
            print(f"wine prefix made in {time.monotonic() - started:.0f} s")
            print("wine prefix after its boot: ", end="", flush=True)
            if self.watch.ready([self.loader, "cmd", "/c", "exit"]):
                print(f"wine prefix ready in {time.monotonic() - started:.0f} s")
                return 0
        print(f"wine prefix not ready after {boots} boots (see {self.log})", file=sys.stderr)
        self.kill()
        return 1

    def show(self):
        """A display of its own, on a number the server picks; True once up."""
        try:
            xvfb, display = start_xvfb(os.path.join(self.state, "xvfb.log"), detached=True)
        except RuntimeError as error:
            print(error, file=sys.stderr)
            return False
        with open(self.display_file, "w") as f:
            f.write(f"{display[1:]} {xvfb.pid}\n")
        print(f"display {display}")
        return True

    def stop_display(self):
        try:
            with open(self.display_file) as f:
                pid = int(f.read().split()[1])
        except (OSError, ValueError, IndexError):
            return
        if is_xvfb(pid):
            os.kill(pid, signal.SIGTERM)
        os.remove(self.display_file)

    def stop(self):
        self.kill()
        self.stop_display()
        return 0

    def run(self, command):
        os.execve(self.loader, [self.loader, *command], self.environment())


class Watch:
    """The prefix's processes, watched: those whose environment holds its
    WINEPREFIX, which wine passes on to every process it starts (a process
    under qemu that lost its wineserver is found so too)."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.marker = b"WINEPREFIX=" + os.fsencode(prefix.path)

    def processes(self, extra=()):
        """{pid: processor ticks used} of the prefix's processes and of extra."""
        found = {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            if int(pid) == os.getpid():
                continue
            try:
                if int(pid) not in extra:
                    with open(f"/proc/{pid}/environ", "rb") as f:
                        if self.marker not in f.read().split(b"\0"):
                            continue
                with open(f"/proc/{pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if fields[0] != "Z":
                found[int(pid)] = int(fields[11]) + int(fields[12])  # utime, stime
        return found

    def run(self, command, output, stall, deadline, boots=None):
        """command's exit status, 124 when stopped: its prefix's processes and
        it stood still for stall seconds while it had not ended (a boot that
        waits on a service that died), or the time.monotonic() deadline came.
        The boots (wineboot) that began while it ran are added to boots."""
        p = subprocess.Popen(command, env=self.prefix.environment(), stdin=subprocess.DEVNULL,
                             stdout=output, stderr=output)
        still = Stillness(self, extra=(p.pid,))
        known = set(still.last)
        while True:
            try:
                status = p.wait(timeout=1)
            except subprocess.TimeoutExpired:
                status = None
            if boots is not None:
                for pid in set(still.last) - known:
                    if "wineboot" in command_line(pid):
                        boots.append(pid)
                known |= set(still.last)
            if status is not None:
                return status
            if still.still_for() >= stall:
                why = f"its prefix's processes had stood still for {stall:g} s " \
                      f"({len(still.last)} of them)"
            elif time.monotonic() >= deadline:
                why = "its time was up"
            else:
                continue
            p.kill()
            p.wait()
            print(f"{' '.join(command)}: stopped after {why}", file=sys.stderr)
            return 124

    def settle(self, limit):
        """Waits until the prefix's processes have stood still for WATCH's
        quiet seconds, limit seconds at most, killing any that spins; says how
        long it took. True when they stood still."""
        quiet, started = WATCH["quiet"], time.monotonic()
        still = Stillness(self)
        while time.monotonic() - started < limit:
            time.sleep(1)
            for pid in still.spinning():
                print(f"killed, as it spun for {WATCH['spin']} s: {command_line(pid)};", end=" ",
                      flush=True)
                kill_process(pid)
            if still.still_for() >= quiet:
                print(f"its processes stood still after {time.monotonic() - started - quiet:.0f} s "
                      f"({len(still.last)} running, watched for {quiet:g} s more)")
                return True
        print(f"its processes were still busy after {limit:g} s ({len(still.last)} running)")
        for pid, ticks in sorted(still.last.items(), key=lambda item: -item[1])[:5]:
            print(f"  {ticks / TICKS:7.1f} s  {command_line(pid)}")
        return False

    def ready(self, probe):
        """Settles, then runs probe (a program that ends at once); when a boot
        of the prefix began under it, or it stalled, all of it once more, for
        WATCH's ready_limit in all. True once probe ran on the booted prefix."""
        limit = time.monotonic() + WATCH["ready_limit"]
        while True:
            self.settle(max(limit - time.monotonic(), WATCH["quiet"]))
            boots = []
            with open(self.prefix.log, "ab") as log:
                status = self.run(probe, log, WATCH["probe"], boots=boots,
                                  deadline=max(limit, time.monotonic() + WATCH["probe"]))
            if status == 0 and not boots:
                return True
            if status not in (0, 124):
                print(f"{' '.join(probe)} failed with exit status {status}")
                return False
            if time.monotonic() >= limit:
                print(f"the prefix was not ready after {WATCH['ready_limit']} s")
                return False
            # Its processes had ended the services of the last boot, or had them
            # end under the probe (the named event of a boot lives as long as
            # one of them holds it): the probe started a boot of its own.
            print(f"{' '.join(probe)} {'started a new boot' if boots else 'stalled'}; "
                  "waiting again:", end=" ", flush=True)

    def kill(self):
        """Kills the prefix's processes that wineserver -k did not reach: one
        under qemu that lost its connection, or spins in a fault."""
        for _ in range(3):
            left = self.processes()
            if not left:
                return
            for pid in left:
                kill_process(pid)
            time.sleep(0.5)


class Stillness:
    """How long the watched processes have stood still, and which of them spin."""

    def __init__(self, watch, extra=()):
        self.watch, self.extra = watch, extra
        self.last = watch.processes(extra)
        self.since = self.checked = time.monotonic()
        self.history = [(self.checked, self.last)]  # the last WATCH["spin"] seconds

    def still_for(self):
        now = self.watch.processes(self.extra)
        moment = time.monotonic()
        used = sum(now[pid] - ticks for pid, ticks in self.last.items() if pid in now)
        if now.keys() != self.last.keys() or \
                used > WATCH["idle_share"] * TICKS * (moment - self.checked):
            self.since = moment
        self.last, self.checked = now, moment
        self.history.append((moment, now))
        while len(self.history) > 1 and moment - self.history[1][0] >= WATCH["spin"]:
            self.history.pop(0)
        return moment - self.since

    def spinning(self):
        since, then = self.history[0]
        if self.checked - since < WATCH["spin"]:
            return []
        share = WATCH["spin_share"] * TICKS * (self.checked - since)
        return [pid for pid, ticks in self.last.items()
                if pid in then and ticks - then[pid] >= share]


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


def is_xvfb(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return os.path.basename(f.read().split(b"\0")[0]) == b"Xvfb"
    except OSError:
        return False


def main(args):
    if len(args) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    prefix = Prefix(args[0], args[1], os.environ)
    actions = {"--start": lambda: prefix.start(show=args[3:] == ["--show"]), "--stop": prefix.stop,
               "--display": lambda: print(prefix.display() or "") or 0}
    if args[2] in actions:
        return actions[args[2]]()
    prefix.run(args[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
