"""A blind user's desktop for one walk: a private X display and D-Bus session,
the accessibility bus, speech-dispatcher whose only output module writes what
it is given to speak into a file, and the Orca screen reader; keys typed with
xdotool, and what Orca says read back from that file.

Everything runs in a private process namespace (the walk re-starts itself
under `unshare`): Orca will not start beside another Orca of the same user,
and when the walk ends, every process it started ends with it.
"""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import locales  # noqa: E402
import xdisplay  # noqa: E402
import waiting  # noqa: E402
from waiting import Failure, check  # noqa: E402,F401

SKIP = 77
LOCALE = "ru_RU.UTF-8"
TOOLS = ("orca", "speech-dispatcher", "dbus-daemon", "Xvfb", "xdotool", "setxkbmap", "unshare")
# Orca and pyatspi need the system's own Python (its gi), whatever runs the walk.
SYSTEM_PYTHON = "/usr/bin/python3"
# Speech is over once nothing new has been said for SETTLE seconds; a step
# that waits for words waits up to PATIENCE seconds for them (Orca answers a
# key within a second even on a busy machine).
SETTLE = 1.0
PATIENCE = 10.0
START_PATIENCE = 60.0
NAMESPACE_MARK = "LABS_SPEECH_NAMESPACE"


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.path.exists(SYSTEM_PYTHON):
        missing.append(SYSTEM_PYTHON)
    else:
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi, speechd"],
                               capture_output=True)
        if probe.returncode != 0:
            missing.append("python3-pyatspi/python3-speechd")
    return missing


def in_private_namespace():
    """Re-starts this script as the first process of a private process
    namespace and returns there; the caller ends with the walk's status.
    Exits with SKIP when the tools or the namespace are not to be had."""
    if os.environ.get(NAMESPACE_MARK) == "1" and os.getpid() == 1:
        return
    missing = missing_tools()
    if missing:
        print("skipped: missing %s (scripts/deps speech installs them)" % ", ".join(missing))
        sys.exit(SKIP)
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if subprocess.run(command + ["true"], capture_output=True).returncode != 0:
        command[1:1] = ["--user", "--map-root-user"]
        if subprocess.run(command + ["true"], capture_output=True).returncode != 0:
            print("skipped: no private process namespace (unshare refused)")
            sys.exit(SKIP)
    env = dict(os.environ, **{NAMESPACE_MARK: "1"})
    sys.exit(subprocess.run(command + [sys.executable] + sys.argv, env=env).returncode)


def wait_for(what, probe, seconds=PATIENCE, every=0.05):
    return waiting.wait_for(what, probe, seconds, every)


# speech-dispatcher with one output module, record_module.py, which writes
# each message it is given into the record instead of speaking it.
SPEECHD_CONF = """\
LogLevel 3
LogDir "{logs}"
DefaultModule record
AddModule "record" "{module}" "record.conf"
DefaultLanguage "ru"
"""
RECORD_MODULE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "record_module.py")


class Speech:
    """What Orca has said: the lines of the record, in order."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as record:
                text = record.read()
        except FileNotFoundError:
            return []
        # A line is whole once its line end is written.
        return [line.strip() for line in text.split("\n")[:-1]]

    def quiet(self, after, settle=SETTLE, until=None, patience=PATIENCE):
        """The utterances after index `after`, once Orca is quiet: nothing new
        for `settle` seconds (and, when until is given, until(utterances) is
        true), within `patience` seconds. A step that waits for words fails
        when they do not come."""
        deadline = time.monotonic() + patience
        count, changed = -1, time.monotonic()
        while True:
            said = self.all()[after:]
            now = time.monotonic()
            if len(said) != count:
                count, changed = len(said), now
            done = until is None or until(said)
            if done and now - changed >= settle:
                return said
            if now > deadline:
                if until is None:
                    return said
                raise Failure("Orca did not say what was awaited; it said %r" % (said,))
            time.sleep(0.05)


class Desktop:
    """The walk's desktop while it stands: the display, the session's
    environment, Orca's record and the X tools; the walk's transcript (each
    step: the key and what Orca said after it) and its checks."""

    def __init__(self, root, artefacts, display, env):
        self.root, self.artefacts, self.display, self.env = root, artefacts, display, env
        self.speech = Speech(os.path.join(root, "speech.txt"))
        self.transcript = []
        self.checks = []
        self.processes = []

    def start(self, name, command, env=None, **options):
        """A process of the session; its output goes to <name>.log among the artefacts."""
        log = open(os.path.join(self.artefacts, name + ".log"), "ab")
        process = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log, **options)
        log.close()
        self.processes.append((name, process))
        return process

    def x(self, *args, allow_failure=False):
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=PATIENCE)
        if done.returncode != 0 and not allow_failure:
            raise Failure("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
        return done.stdout.decode(errors="replace")

    def windows(self, name):
        """The visible windows whose name matches the regular expression name."""
        return self.x("xdotool", "search", "--onlyvisible", "--name", name,
                      allow_failure=True).split()

    def step(self, label, action, until=None):
        """Does action, then waits for Orca's quiet (and, with until, for
        what until awaits, as long as PATIENCE allows); keeps the step in the
        transcript and returns what Orca said. A wait that ends without the
        awaited words is no failure here: the walk's checks judge them."""
        before = len(self.speech.all())
        action()
        try:
            said = self.speech.quiet(before, until=until)
        except Failure:
            said = self.speech.quiet(before)
        self.transcript.append((label, said))
        return said

    def focus(self, window, label="(окно получает фокус)", until=None):
        """Gives the window the X focus: with no window manager on the display
        nothing else does, and Orca keeps silent in a window that is not active."""
        return self.step(label, lambda: self.x("xdotool", "windowfocus", "--sync", window),
                         until=until)

    def press(self, key, until=None):
        """One key (xdotool's name for it) pressed and released."""
        return self.step(KEY_NAMES.get(key, key), lambda: self.x("xdotool", "key", key),
                         until=until)

    def where_am_i(self, until):
        """Asks Orca where the focus is (its own key), once more when it says
        nothing at all: on a busy machine Orca can let the key pass while it
        still takes in what a page's load changed, and a person who hears
        nothing asks again."""
        said = self.press(WHERE_AM_I, until=until)
        if not said:
            said = self.press(WHERE_AM_I, until=until)
        return said

    def type(self, text, until=None):
        """A text typed key by key, as a person types it."""
        return self.step("набор «%s»" % text,
                         lambda: self.x("xdotool", "type", "--delay", "100", text), until=until)

    def expect(self, what, ok):
        """One check of the walk, judged at the step just taken; the walk goes
        on either way, so that its transcript is whole."""
        label = self.transcript[-1][0] if self.transcript else "начало"
        self.checks.append((label, what, bool(ok)))
        return ok

    def verdict(self):
        """Prints every check; the walk's exit status: 0 when all hold."""
        for label, what, ok in self.checks:
            print("%s  [%s] %s" % ("ok    " if ok else "FAILED", label, what))
        failed = [c for c in self.checks if not c[2]]
        print("%d of %d checks hold" % (len(self.checks) - len(failed), len(self.checks)))
        return 1 if failed else 0

    def write_transcript(self, path):
        """The walk as a Markdown table: the key and what Orca said after it."""
        with open(path, "w", encoding="utf-8") as out:
            out.write("| Клавиша | Orca говорит |\n|---|---|\n")
            for label, said in self.transcript:
                words = " · ".join("«%s»" % line for line in said) or "—"
                out.write("| %s | %s |\n" % (cell(label), cell(words)))


def cell(text):
    return text.replace("|", "\\|")


# How the transcript names the keys pressed.
KEY_NAMES = {"Tab": "Tab", "shift+Tab": "Shift+Tab", "space": "Пробел", "Return": "Enter",
             "Escape": "Escape", "KP_Enter": "KP_Enter (Orca: где я)"}
# Orca's own key (its desktop layout) that says where the focus is.
WHERE_AM_I = "KP_Enter"


def heard(*phrases):
    """A wait's condition: Orca said each phrase, in the order given (within
    one utterance or across several)."""
    def condition(said):
        text, at = "\n".join(said), 0
        for phrase in phrases:
            at = text.find(phrase, at)
            if at < 0:
                return False
            at += len(phrase)
        return True
    return condition


def count(said, phrase):
    """How many times Orca said phrase."""
    return "\n".join(said).count(phrase)


@contextlib.contextmanager
def desktop(artefacts, screen="1024x768x24"):
    """The frame of a walk: the private display, session bus, speech-dispatcher
    and Orca, started in that order; Orca is up once it has said that it is.
    At the end the transcript and the record are left in artefacts, and the
    session's programs are stopped before their display. A Failure in the
    body ends the walk as failed, with what Orca said and the logs named."""
    os.makedirs(artefacts, exist_ok=True)
    root = tempfile.mkdtemp(prefix="labs-speech-")
    current = None
    try:
        with open(os.path.join(artefacts, "xvfb.log"), "w") as xvfb_log, \
                xdisplay.private_display(xvfb_log, screen=screen) as display:
            current = Desktop(root, artefacts, display, session_environment(root, display))
            try:
                start_session(current)
                yield current
            finally:
                current.write_transcript(os.path.join(artefacts, "transcript.md"))
                stop_session(current)
                if os.path.exists(current.speech.path):
                    shutil.copy(current.speech.path, os.path.join(artefacts, "speech.txt"))
    except Failure as failure:
        said = current.speech.all() if current else []
        sys.stderr.write("Orca said, in all:\n%s\n" % "\n".join("  " + line for line in said))
        sys.exit("FAILED: %s; logs in %s" % (failure, artefacts))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def run_walk(usage, walk):
    """A walk's main routine: its two arguments (what it walks, a program or
    the built site, and the artefact folder), its private namespace, its
    desktop; walk(desk, target) makes the steps, and the exit status is the
    verdict of their checks."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    in_private_namespace()
    target, artefacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with desktop(artefacts) as desk:
        walk(desk, target)
    sys.exit(desk.verdict())


def session_environment(root, display):
    """A new user's environment: private home, runtime and settings folders,
    the Russian locale, the display; nothing of the caller's desktop."""
    folders = {name: os.path.join(root, folder) for name, folder in (
        ("HOME", "home"), ("XDG_RUNTIME_DIR", "run"), ("XDG_CONFIG_HOME", "home/.config"),
        ("XDG_DATA_HOME", "home/.local/share"), ("XDG_CACHE_HOME", "home/.cache"))}
    for path in folders.values():
        os.makedirs(path, mode=0o700, exist_ok=True)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "DBUS_", "SPEECHD_", "QT_", "GTK_", "PYTHON", "WAYLAND"))
           and k not in ("DISPLAY", "HOME", "NO_AT_BRIDGE", "ACCESSIBILITY_ENABLED")}
    env = locales.locale_environment(LOCALE, env)
    env.update(folders, DISPLAY=display, LANGUAGE="ru", SPEECHD_ADDRESS="unix_socket:"
               + os.path.join(root, "speechd.sock"))
    return env


def start_session(desk):
    root, env = desk.root, desk.env
    # The Russian layout, so that xdotool's Cyrillic reaches every toolkit
    # as a user's keyboard sends it.
    desk.x("setxkbmap", "-layout", "ru")

    read_end, write_end = os.pipe()
    desk.start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=unix:path=" + os.path.join(root, "bus"),
                        "--print-address=%d" % write_end], pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as address:
        env["DBUS_SESSION_BUS_ADDRESS"] = address.readline().strip()
    check(env["DBUS_SESSION_BUS_ADDRESS"], "the session bus did not start (see dbus.log)")

    config = os.path.join(root, "speechd")
    os.makedirs(os.path.join(config, "modules"))
    logs = os.path.join(desk.artefacts, "speechd")
    os.makedirs(logs, exist_ok=True)
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF.format(logs=logs, module=RECORD_MODULE))
    with open(os.path.join(config, "modules", "record.conf"), "w") as conf:
        conf.write(desk.speech.path + "\n")
    socket = env["SPEECHD_ADDRESS"].split(":", 1)[1]
    desk.start("speechd", ["speech-dispatcher", "--run-single", "--timeout", "0",
                           "--config-dir", config, "--communication-method", "unix_socket",
                           "--socket-path", socket, "--pid-file",
                           os.path.join(root, "speechd.pid")])
    wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), START_PATIENCE)

    # A new user's settings but one: Orca does not read a page whole when it
    # has loaded. Whether it would depends on whether the page's own move of
    # the focus comes before the load's end or after it, which differs from
    # run to run; the walks listen step by step instead.
    orca_settings = os.path.join(env["XDG_DATA_HOME"], "orca")
    os.makedirs(orca_settings, exist_ok=True)
    with open(os.path.join(orca_settings, "user-settings.conf"), "w") as conf:
        json.dump({"general": {"sayAllOnLoad": False}, "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": {"profile": ["Default", "default"]}}}, conf)
    desk.orca = desk.start("orca", [SYSTEM_PYTHON, shutil.which("orca"), "--debug-file",
                                    os.path.join(desk.artefacts, "orca-debug.log")])
    # Orca says that it has started once it listens to the accessibility bus.
    desk.speech.quiet(0, until=lambda said: len(said) > 0, patience=START_PATIENCE)
    check(desk.orca.poll() is None, "Orca ended at its start (see orca.log)")


def stop_session(desk):
    """Orca first, so that it ends its log; then the rest."""
    for name, process in reversed(desk.processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


SERVE_SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                          "serve-site")
CHROMIUM = os.environ.get("LABS_CHROMIUM", "/usr/bin/chromium")


def serve_site(desk, site):
    """The built site served on 127.0.0.1 at a free port; returns its address."""
    log = open(os.path.join(desk.artefacts, "site.log"), "ab")
    server = subprocess.Popen([sys.executable, SERVE_SITE, "--port", "0", site],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log)
    log.close()
    desk.processes.append(("site", server))
    address = server.stdout.readline().decode().strip()
    check(address.startswith("http://127.0.0.1:"), "scripts/serve-site gave no address (site.log)")
    return address


def open_chromium(desk, url):
    """Debian's Chromium on the display, as a person starts it (not headless),
    with its accessibility tree always built; returns its window."""
    profile = os.path.join(desk.root, "chromium")
    command = [CHROMIUM, "--user-data-dir=" + profile, "--force-renderer-accessibility",
               "--disable-gpu", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--no-first-run", "--no-default-browser-check",
               "--password-store=basic", "--window-position=0,0", "--window-size=1024,768"]
    # Chromium's sandbox refuses to start as root.
    if os.getuid() == 0:
        command.append("--no-sandbox")
    browser = desk.start("chromium", command + [url])
    return wait_for("Chromium's window", lambda: browser.poll() is None and desk.x(
        "xdotool", "search", "--onlyvisible", "--class", "chromium", allow_failure=True).split(),
        START_PATIENCE)[-1]
