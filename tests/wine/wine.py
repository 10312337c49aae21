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
ru_RU.UTF-8 (ANSI 1251, OEM 866) unless set. LABS_WINE_WATCH_BOOT=0 starts the
tests on a 32-bit prefix as soon as its boot command has ended, as on a 64-bit
one: for a kernel that runs the 32-bit programs itself, where the watch below,
made for qemu, only waits.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import wine_watch  # noqa: E402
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
# qemu's guest address space ends where a 32-bit Windows process's does, just
# above the shared user data page at 7FFE0000. Without this, wine's start-up
# search for free address space takes about a minute per process under qemu,
# whose answer to a taken range is another address where the kernel would
# refuse. A kernel that runs the programs itself ignores it.
QEMU_RESERVED_VA = "0x7fff0000"
# Under qemu, wine's driver host (winedevice.exe) and other services of a
# fresh prefix often crash or time out while they start; its boot goes on
# with them in the background, starting them anew, after wineboot has ended.
# When the services that hold the boot's named event have all ended, the next
# program starts a new boot and waits for it, a minute or more. So each boot
# is watched (wine_watch.py): a boot whose processes all stand still for STALL
# seconds before it ends has stalled and is made anew from scratch, twice at
# most; and a 32-bit prefix is ready once its processes have stood still for
# QUIET seconds and a program then started no new boot. Now and then a
# service under qemu spins in a fault and never stands still: a prefix not
# ready after READY_LIMIT seconds has all its processes killed and is started
# anew, BOOTS times in all.
STALL = 120
QUIET = 20
# A command of the boot still running after COMMAND_LIMIT seconds, its
# prefix busy all along (a spinning service), has stalled too.
COMMAND_LIMIT = 600
READY_LIMIT = 300
BOOTS = 3


class Prefix:
    def __init__(self, bits, state):
        if bits not in LOADERS:
            raise SystemExit(f"wine.py: BITS is 64 or 32, not {bits}")
        self.bits, self.state = bits, os.path.abspath(state)
        self.loader = LOADERS[bits]
        self.path = os.path.join(self.state, "prefix")
        self.log = os.path.join(self.state, "prefix.log")
        self.display_file = os.path.join(self.state, "display")
        self.marker = b"WINEPREFIX=" + os.fsencode(self.path)

    def environment(self):
        """The environment of every wine process of the prefix."""
        # Made into the build folder where the system lacks it, kept there for
        # the prefix's services.
        env = locale_environment(os.environ.get("LABS_WINE_LOCALE", RUSSIAN), os.environ,
                                 folder=os.path.join(self.state, "locale"))
        env.update(WINEPREFIX=self.path, WINESERVER=WINESERVER, WINEDEBUG="-all",
                   WINEDLLOVERRIDES=DLL_OVERRIDES)
        if self.bits == "32":
            env.update(WINEARCH="win32", QEMU_RESERVED_VA=QEMU_RESERVED_VA)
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

    def watched(self, *command, stall=STALL):
        """A wine command, stopped with 124 when it stalls or is still running after
        COMMAND_LIMIT seconds; its output goes to the log.
        Neither it nor the services it starts keep a descriptor of the caller's open:
        CTest waits for a test's output to end."""
        os.environ.update(self.environment())
        with open(self.log, "ab") as log:
            return wine_watch.run(self.marker, stall, [self.loader, *command], output=log,
                                  deadline=time.monotonic() + COMMAND_LIMIT)

    def kill(self):
        """Stops the wineserver and every process of the prefix."""
        self.wineserver("-k")
        self.wineserver("-w")
        wine_watch.kill(self.marker)

    def make(self, again=False):
        """Boots the prefix (made first where it is missing) on a persistent
        wineserver; False when the boot stalled."""
        self.kill()  # what an interrupted run or a boot that was not ready left
        if again:
            print("the prefix's boot stalled; once more from scratch")
            shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path, exist_ok=True)
        self.wineserver("-p")
        if not os.path.exists(os.path.join(self.path, "system.reg")):
            if self.watched("wineboot", "--init") != 0:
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
            if self.watched("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                            "/d", "N", "/f") != 0:
                return False
        # The first process starts the prefix's services; their output goes to
        # the log, not into a test's standard error.
        return self.watched("cmd", "/c", "exit") == 0

    def ready(self):
        """Waits, for a 32-bit prefix, until its boot has ended (wine_watch.py
        ready); False when it had not after READY_LIMIT seconds."""
        if self.bits != "32" or os.environ.get("LABS_WINE_WATCH_BOOT") == "0":
            return True
        os.environ.update(self.environment())
        os.environ["WINE_WATCH_LOG"] = self.log
        print("wine prefix after its boot: ", end="", flush=True)
        return wine_watch.ready(self.marker, QUIET, READY_LIMIT,
                                [self.loader, "cmd", "/c", "exit"]) == 0

    def start(self, show=False):
        os.makedirs(self.state, exist_ok=True)
        self.stop_display()
        # The services learn the display as they start: the display comes
        # first, and the prefix is booted once, on it.
        if show and not self.show():
            return 1
        started = time.monotonic()
        for boot in range(1, BOOTS + 1):
            if boot > 1:
                print(f"its processes killed; the prefix started anew (boot {boot} of {BOOTS})")
            if not (self.make() or self.make(again=True) or self.make(again=True)):
                print(f"wine did not boot its prefix (see {self.log})", file=sys.stderr)
                return 1
            print(f"wine prefix made in {time.monotonic() - started:.0f} s")
            if self.ready():
                print(f"wine prefix ready in {time.monotonic() - started:.0f} s")
                return 0
        print(f"wine prefix not ready after {BOOTS} boots (see {self.log})", file=sys.stderr)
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
    prefix = Prefix(args[0], args[1])
    actions = {"--start": lambda: prefix.start(show=args[3:] == ["--show"]), "--stop": prefix.stop,
               "--display": lambda: print(prefix.display() or "") or 0}
    if args[2] in actions:
        return actions[args[2]]()
    prefix.run(args[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
