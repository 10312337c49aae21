"""Dialogue fixtures: the exact bytes a console program reads and writes.

A fixture is a UTF-8 text file. Lines starting with '#' before the first
section are comments; 'key: value' lines there are settings:

    modes: pipe file        how standard output is connected (pipe, file, pty)
    limit: 200000           a virtual memory limit in KiB for the program
    locale: ru_RU.KOI8-R    the locale of a pty run (C.UTF-8 when not given)

Sections follow, each opened by a line '--- NAME': stdin, stdout, stderr,
status, and dialogue (for the pty mode). Any other setting, mode or section
is an error of the fixture (ValueError), not left out unseen.

Inside stdin, stdout and stderr the line breaks of the fixture file are layout
only. The bytes are written with these signs:

    ↵       CR LF, the line end of the console programs
    ␣       a blank (any blank counts; this one shows where a line ends in one)
    \\n \\r \\t \\xHH \\\\   LF, CR, tab, any byte, a backslash

The text is converted to code page 866, the console's code page, for standard
input and output. On a terminal the programs show the text in the character set
of their locale (UTF-8 for the plain C/POSIX locale), so a pty run expects the
screen in that set; a locale the system lacks is made with localedef into a
private folder (LOCPATH). In stderr, {program} stands for the module the
report names (module_name) and {hex8} for any eight upper-case hexadecimal
digits (the report's location).

A dialogue section lists turns for a program whose standard output is a
terminal: '< text' waits until the screen ends with text (the program must
have put it there before it waits for input), '> text' types text.

This module is the one reader of the notation: the tests of the web page read
a fixture as the text its screen shows through the command
'fixtures.py --screen-text FIXTURE...' (screen_text_of).

The environment variable LABS_LAUNCHER names a command that starts the
program, for instance the wine64 loader for a Windows build. A Windows program
on a terminal writes to a Windows console, which wine draws on the terminal
itself; in the pty mode the runner then reads the screen back as the text it
shows (see screen_text).
"""

import fcntl
import os
import pty
import re
import select
import shlex
import struct
import subprocess
import sys
import termios
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from locales import locale_environment  # noqa: E402,F401  (the runners' too)

ENCODING = "cp866"
TIMEOUT = 20.0
# How long a run may go on after its first wrong byte: enough for the program
# to come to its end, and for the report to show what followed.
GRACE = 2.0
SETTINGS = ("modes", "limit", "locale")
MODES = ("pipe", "file", "pty")
SECTIONS = ("stdin", "stdout", "stderr", "status", "dialogue")
_ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]{2}|[nrt\\])")
_CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


def launcher():
    """The command words that start a program, from LABS_LAUNCHER."""
    return shlex.split(os.environ.get("LABS_LAUNCHER", ""))


def screen_text(raw):
    """The text that wine's console host shows on a terminal, in the console's
    code page: the host draws in the terminal's UTF-8 with cursor and erase
    sequences, and blanks at the end of a line as a cursor move to the right."""
    def replace(match):
        return b" " * int(match.group(1) or 1) if match.group(2) == b"C" else b""

    return _CSI.sub(replace, raw).decode("utf-8", "replace").encode(ENCODING, "replace")


def module_name(program):
    """The module a program's failure report names (its path as text or as
    the file system's bytes): its file name; for a web program, a WebAssembly
    module started through its loader <name>.js, the name without the .js."""
    name = os.path.basename(os.fsencode(program))
    return name[:-3] if name.endswith(b".js") else name


def report_pattern(program, kind, message):
    """The failure report of a program (its path as text or as the file
    system's bytes): the two lines and the empty line."""
    name = re.escape(module_name(program))
    return re.compile(b"Exception " + kind.encode() + b" in module " + name +
                      rb" at [0-9A-F]{8}\.\r\n" + re.escape(message.encode()) +
                      rb"\.\r\n\r\n\Z")


def waiting_for_input(pid):
    """Whether a process (Linux) is blocked reading its standard input."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return False
    return len(fields) > 1 and fields[0] == "0" and int(fields[1], 16) == 0


def terminal_charset(locale):
    """The character set a program shows a terminal in under locale."""
    if locale in ("C", "POSIX") or "." not in locale:
        return "utf-8"
    return locale.split(".", 1)[1]


def decode_layout(text, encoding=ENCODING):
    """The bytes a fixture section stands for, its text in encoding (a sign
    the encoding lacks becomes '?')."""
    text = text.replace("\n", "").replace("↵", "\r\n").replace("␣", " ")
    out = bytearray()
    pos = 0
    for match in _ESCAPE.finditer(text):
        out += text[pos:match.start()].encode(encoding, "replace")
        code = match.group(1)
        if code.startswith("x"):
            out.append(int(code[1:], 16))
        else:
            out += {"n": b"\n", "r": b"\r", "t": b"\t", "\\": b"\\"}[code]
        pos = match.end()
    out += text[pos:].encode(encoding, "replace")
    return bytes(out)


class Fixture:
    def __init__(self, path):
        self.path = path
        self.name = os.path.basename(path)
        self.settings = {}
        self.sections = {}
        current = None
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("--- "):
                    current = line[4:].strip()
                    self.sections[current] = ""
                elif current is not None:
                    self.sections[current] += line
                elif ":" in line and not line.startswith("#") and line.strip():
                    key, value = line.split(":", 1)
                    self.settings[key.strip()] = value.strip()
        self.modes = self.settings.get("modes", "pipe file").split()
        for what, found, known in (("setting", self.settings, SETTINGS), ("mode", self.modes, MODES),
                                   ("section", self.sections, SECTIONS)):
            unknown = sorted(set(found) - set(known))
            if unknown:
                raise ValueError(f"{self.name}: no such {what}: {', '.join(unknown)} "
                                 f"(known: {', '.join(known)})")
        self.locale = self.settings.get("locale", "C.UTF-8")
        self.stdin = decode_layout(self.sections.get("stdin", ""))
        self.stdout = decode_layout(self.sections.get("stdout", ""))
        self.status = int(self.sections.get("status", "0").strip())

    def stderr_pattern(self, program):
        template = decode_layout(self.sections.get("stderr", ""))
        pattern = re.escape(template)
        pattern = pattern.replace(re.escape(b"{program}"), re.escape(program.encode()))
        pattern = pattern.replace(re.escape(b"{hex8}"), b"[0-9A-F]{8}")
        return re.compile(pattern + b"\\Z", re.DOTALL)

    def screen(self, encoding):
        """Standard output as a terminal shows it in encoding."""
        return decode_layout(self.sections.get("stdout", ""), encoding)

    def dialogue(self, encoding):
        turns = []
        for line in self.sections.get("dialogue", "").splitlines():
            if line[:2] in ("< ", "> "):
                turns.append((line[0], decode_layout(line[2:], encoding)))
            elif line.strip():
                raise ValueError(f"{self.name}: dialogue line without < or >: {line!r}")
        return turns


def _limit(kib):
    if not kib:
        return None
    import resource

    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, kib * 1024))

    return apply


class NoEnd(subprocess.TimeoutExpired):
    """A run stopped at the time limit: what did not happen in time, and what
    its process was seen doing then."""

    def __init__(self, command, seen, what=None):
        super().__init__(command, TIMEOUT)
        self.what = what or f"no end within {TIMEOUT:g} s"
        self.seen = seen


def process_state(pid):
    """What a running process is doing, from /proc: its scheduling state, where
    it waits in the kernel, and the processor time it has used so far."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        with open(f"/proc/{pid}/wchan") as f:
            wchan = f.read().strip()
    except OSError:
        return "its process could not be seen"
    used = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime
    where = f", waiting in {wchan}" if wchan not in ("", "0") else ""
    return f"its process had used {used:.1f} s of processor time (state {fields[0]}{where})"


def pipe_holders(fd):
    """The other processes that hold the pipe of fd open: 'PID command' each."""
    target = os.readlink(f"/proc/self/fd/{fd}")
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            links = [os.readlink(f"/proc/{pid}/fd/{n}") for n in os.listdir(f"/proc/{pid}/fd")]
            if target in links:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    words = f.read().split(b"\0")
                found.append(f"{pid} {b' '.join(words).decode(errors='replace').strip()}")
        except OSError:
            continue
    return found


def _stalled(p, pipes):
    """What a run that outlasted its time was doing: the process itself, or,
    once it has ended, the processes that keep its pipes open."""
    if p.poll() is None:
        return process_state(p.pid)
    holders = sorted({h for pipe in pipes if pipe for h in pipe_holders(pipe.fileno())})
    # A process the program started keeps the pipe it inherited.
    return (f"the program had ended with exit status {p.returncode}, but its output was "
            f"held open by: {'; '.join(holders) or 'nothing seen'}")


class OutputWatch:
    """A run's output compared with the bytes expected as it arrives, so that
    a run fails at its first wrong byte instead of at the time limit. Under a
    launcher the bytes are seen as the screen shows them (screen_text); an
    escape sequence or a character still cut off at the end of what has
    arrived waits for its last bytes."""

    def __init__(self, expected, view=bytes):
        self.expected = expected
        self.view = view
        self.raw = bytearray()
        self.wrong_at = None  # when the first wrong byte arrived (time.monotonic)

    def add(self, chunk):
        start = len(self.raw)
        self.raw += chunk
        if self.wrong_at is not None or not chunk:
            return
        if self.view is bytes:
            right = self.expected[start:start + len(chunk)] == chunk
        else:
            right = self.expected.startswith(self.view(_whole(bytes(self.raw))))
        if not right:
            self.wrong_at = time.monotonic()

    def shown(self):
        return self.view(bytes(self.raw))

    def deadline(self, deadline):
        """deadline, or GRACE after the first wrong byte when that is sooner."""
        return deadline if self.wrong_at is None else min(deadline, self.wrong_at + GRACE)


_CUT_SEQUENCE = re.compile(rb"\x1b(\[[0-9;?]*)?\Z")


def _whole(raw):
    """raw without what is cut off at its end: an escape sequence or a UTF-8
    character whose last bytes have not come yet."""
    cut = _CUT_SEQUENCE.search(raw)
    if cut:
        return raw[:cut.start()]
    for back in range(1, min(4, len(raw)) + 1):
        byte = raw[-back]
        if byte & 0xC0 != 0x80:  # the character's first byte
            length = 2 if byte >= 0xC0 else 1
            length += (byte >= 0xE0) + (byte >= 0xF0)
            return raw[:-back] if length > back else raw
    return raw


class Run:
    """What a run gave: standard output (as a terminal shows it, in a pty
    run), standard error, the exit status, the dialogue's problems, and, for
    a run stopped GRACE after its first wrong byte, what its process was
    doing then (its status is None)."""

    def __init__(self, out, err, status, problems=(), stopped=None):
        self.out, self.err, self.status = out, err, status
        self.problems = list(problems)
        self.stopped = stopped


def _stop(p):
    """Kills a run that has gone wrong: what its process was doing."""
    seen = process_state(p.pid) if p.poll() is None else _stalled(p, (p.stdout, p.stderr))
    if p.poll() is None:
        p.kill()
        p.wait()
    return seen


def _read_to_end(stream, deadline):
    """All that a pipe gives until its end, or None when it is still open at
    deadline."""
    data = bytearray()
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            return bytes(data)
        data += chunk


def _run(command, stdin, watch, out_file, limit):
    """Runs command with stdin written to it, its standard output watched as
    it arrives: on a pipe, or in out_file, read back as the program writes it.
    NoEnd when it or its output outlasts TIMEOUT."""
    p = subprocess.Popen(command, stdin=subprocess.PIPE,
                         stdout=out_file if out_file else subprocess.PIPE,
                         stderr=subprocess.PIPE, preexec_fn=limit)
    err = bytearray()
    sinks = {p.stderr: err.extend}
    if not out_file:
        sinks[p.stdout] = watch.add
    left_in = memoryview(stdin)
    os.set_blocking(p.stdin.fileno(), False)
    deadline = time.monotonic() + TIMEOUT
    try:
        while sinks or p.poll() is None:
            if out_file:
                while chunk := os.pread(out_file.fileno(), 65536, len(watch.raw)):
                    watch.add(chunk)
            wait = watch.deadline(deadline) - time.monotonic()
            if wait <= 0:
                break
            if not sinks:  # both pipes at their end: the process is ending
                wait = min(wait, 0.01)
            elif out_file:  # the file is read again after a while
                wait = min(wait, 0.05)
            writing = [p.stdin] if p.stdin and not p.stdin.closed else []
            ready_in, ready_out, _ = select.select(list(sinks), writing, [], wait)
            if ready_out:
                try:
                    put = os.write(p.stdin.fileno(), left_in[:65536])
                    left_in = left_in[put:]
                except BrokenPipeError:  # the program reads no more
                    left_in = left_in[:0]
                if not left_in:
                    p.stdin.close()
            for stream in ready_in:
                chunk = os.read(stream.fileno(), 65536)
                if chunk:
                    sinks[stream](chunk)
                else:
                    del sinks[stream]
        else:
            if out_file:
                while chunk := os.pread(out_file.fileno(), 65536, len(watch.raw)):
                    watch.add(chunk)
            return Run(bytes(watch.raw), bytes(err), p.returncode)
        if watch.wrong_at is not None:
            return Run(bytes(watch.raw), bytes(err), None, stopped=_stop(p))
        raise NoEnd(command, _stalled(p, (p.stdout, p.stderr)))
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        for stream in (p.stdin, p.stdout, p.stderr):
            if stream:
                stream.close()


def run_pipe(exe, fixture, to_file):
    """Standard input from a pipe; standard output to a pipe or a file."""
    limit = _limit(int(fixture.settings.get("limit", 0)))
    watch = OutputWatch(fixture.stdout)
    if not to_file:
        return _run([*launcher(), exe], fixture.stdin, watch, None, limit)
    import tempfile
    with tempfile.TemporaryFile() as out:
        return _run([*launcher(), exe], fixture.stdin, watch, out, limit)


def _read_screen(master, watch, want, deadline):
    """Reads the terminal until the screen ends with want; False on timeout,
    at the terminal's end, or once the screen has gone wrong."""
    while not watch.shown().endswith(want):
        left = deadline - time.monotonic()
        if watch.wrong_at is not None or left <= 0 or \
                not select.select([master], [], [], left)[0]:
            return False
        try:
            chunk = os.read(master, 4096)
        except OSError:
            return False
        if not chunk:
            return False
        watch.add(chunk)
    return True


def _type(p, text):
    """Types text into the program's standard input; a program that has
    ended takes nothing more."""
    try:
        p.stdin.write(text)
        p.stdin.flush()
    except BrokenPipeError:
        pass


def run_pty(exe, fixture, encoding):
    """Standard output on a terminal in raw mode, standard input typed turn by
    turn: each '<' turn must be on the screen while the program waits. The
    screen is read in encoding. Once the screen has gone wrong no turn can
    come right: the rest of the input is typed at once, so that the program
    comes to its end as soon as it can."""
    view = screen_text if launcher() else bytes
    watch = OutputWatch(fixture.screen(encoding), view)
    # Under a launcher the caller's locale stands: it is what the launcher
    # makes its console from.
    env = None if launcher() else locale_environment(fixture.locale)
    master, slave = pty.openpty()
    tty.setraw(slave)
    if launcher():
        # Wide enough that wine's console host never wraps a line and draws
        # it anew.
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 400, 0, 0))
    p = subprocess.Popen([*launcher(), exe], stdin=subprocess.PIPE, stdout=slave,
                         stderr=subprocess.PIPE, env=env)
    os.close(slave)
    problems = []
    shown = lambda b: b.decode(encoding, "replace")
    try:
        turns = fixture.dialogue(encoding)
        for index, (kind, text) in enumerate(turns):
            if kind == ">":
                _type(p, text)
            elif not _read_screen(master, watch, text, time.monotonic() + TIMEOUT):
                if watch.wrong_at is not None:
                    problems.append(f"the screen went wrong while waiting for {shown(text)!r}; "
                                    f"the rest of the input was typed at once")
                    for later, typed in turns[index + 1:]:
                        if later == ">":
                            _type(p, typed)
                    break
                missing = (f"not on the screen while waiting: {shown(text)!r}; screen "
                           f"ends {shown(watch.shown()[-80:])!r}")
                if p.poll() is None:
                    raise NoEnd(p.args, process_state(p.pid),
                                f"{missing}; no more within {TIMEOUT:g} s")
                problems.append(missing)
                break
        if not p.stdin.closed:
            try:
                p.stdin.close()
            except BrokenPipeError:
                pass
        limit = time.monotonic() + TIMEOUT
        while time.monotonic() < watch.deadline(limit):
            if not select.select([master], [], [], 0.5)[0]:
                if p.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other end is closed
                break
            if not chunk:
                break
            watch.add(chunk)
        deadline = watch.deadline(limit)
        if p.poll() is None and time.monotonic() >= deadline:
            if watch.wrong_at is not None:
                return Run(watch.shown(), b"", None, problems, _stop(p))
            raise NoEnd(p.args, process_state(p.pid))
        stderr = _read_to_end(p.stderr, watch.deadline(deadline + TIMEOUT))
        if stderr is None:
            if watch.wrong_at is not None:
                return Run(watch.shown(), b"", None, problems, _stop(p))
            raise NoEnd(p.args, _stalled(p, (p.stderr,)))
        status = p.wait(timeout=TIMEOUT)
    finally:
        os.close(master)
        if p.poll() is None:
            p.kill()
            p.wait()
        p.stderr.close()
    return Run(watch.shown(), stderr, status, problems)


def check(exe, fixture, mode):
    """The differences between what the program did and the fixture."""
    encoding = ENCODING
    if mode == "pty":
        # A launcher's console is read back in code page 866 (screen_text).
        if not launcher():
            encoding = terminal_charset(fixture.locale)
        expected = fixture.screen(encoding)
        run = run_pty(exe, fixture, encoding)
    else:
        expected = fixture.stdout
        run = run_pipe(exe, fixture, to_file=(mode == "file"))
    problems = run.problems
    if run.out != expected:
        problems.append(describe_difference("stdout", expected, run.out, encoding,
                                            stopped=run.stopped is not None))
    if run.stopped is not None:
        problems.append(f"stopped {GRACE:g} s after the first wrong byte: {run.stopped}")
        return problems
    if not fixture.stderr_pattern(os.fsdecode(module_name(exe))).match(run.err):
        problems.append(f"stderr: got {run.err!r}")
    if run.status != fixture.status:
        problems.append(f"exit status: expected {fixture.status}, got {run.status}")
    return problems


def describe_difference(what, expected, actual, encoding=ENCODING, stopped=False):
    """Where actual first differs from expected, with the text around it; of
    a run that was stopped, the bytes it had given by then."""
    at = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b),
              min(len(expected), len(actual)))
    show = lambda b: b[max(0, at - 40):at + 40].decode(encoding, "replace")
    got = f"got {len(actual)} bytes" + (" before it was stopped" if stopped else "")
    return (f"{what} differs at byte {at} (expected {len(expected)} bytes, {got}):\n"
            f"  expected …{show(expected)!r}\n  actual   …{show(actual)!r}")


def screen_text_of(path):
    """A fixture as a screen in code page 866 shows it, for the tests of a
    page that draws the console: standard output, the report pattern (its
    placeholders as they stand) and each turn of the dialogue as text."""
    fixture = Fixture(path)

    def text(section):
        return decode_layout(fixture.sections.get(section, "")).decode(ENCODING)

    return {"stdout": text("stdout"), "stderr": text("stderr"), "status": fixture.status,
            "dialogue": [{"kind": kind, "text": typed.decode(ENCODING)}
                         for kind, typed in fixture.dialogue(ENCODING)]}


if __name__ == "__main__":
    import json
    import sys

    if len(sys.argv) < 3 or sys.argv[1] != "--screen-text":
        sys.exit("usage: fixtures.py --screen-text FIXTURE...: each fixture as a screen shows "
                 "it, a JSON list")
    json.dump([screen_text_of(path) for path in sys.argv[2:]], sys.stdout, ensure_ascii=False)
