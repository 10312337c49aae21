// One console program, run off the page's main thread: however long it
// computes, the page stays responsive, and the page can always stop it
// (Worker.terminate). The program's blocking read waits, through Asyncify, on
// a message from the page with the next bytes of its standard input, so no
// shared memory and no special server headers are needed.
//
// Messages from the page:
//   {type: 'start', name}        load programs/<name>.js and .wasm (both at
//                                once) and run its main; the page's
//                                support.js sends it as the page's head is
//                                read, so the program may stand at its
//                                prompt before the page's script listens
//   {type: 'input', lines}       finished lines, at least one, in the order
//                                typed: {bytes, screen, plain} each (see
//                                ConsoleInput.takeLines); bytes empty: the
//                                end of input
//   {type: 'shown', size}        the terminal has taken an output message
//                                of that size: its credit comes back
// Messages to the page:
//   {type: 'running'}            loaded; main has started
//   {type: 'output', screen, plain, size}  standard output and error, code
//                                page 866 decoded, with the echo of each
//                                line read in its place: for the terminal,
//                                and as plain text for the page's log (null:
//                                the same as screen); size: its credit
//   {type: 'read', max}          the program waits for a line; it has none
//   {type: 'ended', status}      main has returned: its exit status
//   {type: 'failed', message}    the program could not be loaded
//
// The page has at most kWindow characters of output on hand that its
// terminal has not yet taken: beyond that, the program's write waits until
// the page says it has shown them, as a write to a full pipe waits for its
// reader. However much a program prints, the page then never queues more
// than it draws in a moment, stays responsive and can stop it at once.
//
// Lines typed or pasted ahead are all handed over at once and the program
// reads them without a message each: a paste of 10^4 values costs no more
// than their computation. Each line's echo joins the output when the
// program reads the line, after its prompt, as a console shows it.

const cp866 = new TextDecoder('ibm866');
// The characters of the code page's bytes: a value of a value list is a
// write of its own on a terminal (a few bytes), and decoding one through
// the TextDecoder costs more than the program spends making it.
const kCharacters = Array.from(cp866.decode(Uint8Array.from({ length: 256 }, (_, byte) => byte)));
const kShortWrite = 32;

function decode(bytes) {
  if (bytes.length > kShortWrite) return cp866.decode(bytes);
  let text = '';
  for (let i = 0; i < bytes.length; i += 1) text += kCharacters[bytes[i]];
  return text;
}

// Output is handed over in batches: a value list writes each value as a
// step of its own, and a message per step would cost the page more than the
// program. A batch leaves before every read and at the end, and at least
// every kFlushInterval milliseconds while the program computes.
const kFlushInterval = 50;
const kFlushSize = 16384;
const kWindow = 4 * kFlushSize;

let screen = '';
let plain = null; // the batch's plain text when it is not screen's (an echo)
let lastFlush = 0;
let unshown = 0; // the size of the output the page has not yet shown
let heldBack = null; // resolves the write that waits for the page
let waiting = null; // the read in progress: {max, resolve}
let lines = []; // handed over, not yet read: lines[head] on
let head = 0;

function flush() {
  if (screen !== '' || plain !== null) {
    // At least 1: a message of the echo of an empty line costs credit too.
    const size = Math.max(screen.length, 1);
    self.postMessage({ type: 'output', screen, plain, size });
    unshown += size;
    screen = '';
    plain = null;
  }
  lastFlush = performance.now();
}

// Taken at once while the page keeps up; otherwise the program waits here,
// with what it wrote already on its way.
function write(fd, bytes) {
  const text = decode(bytes);
  screen += text;
  if (plain !== null) plain += text;
  if (screen.length >= kFlushSize || performance.now() - lastFlush >= kFlushInterval) flush();
  if (unshown < kWindow) return undefined;
  flush();
  return new Promise((resolve) => {
    heldBack = resolve;
  });
}

function shown(size) {
  unshown -= size;
  if (heldBack !== null && unshown < kWindow) {
    const resolve = heldBack;
    heldBack = null;
    resolve();
  }
}

// At most max bytes of the next line; a longer line over several reads.
function take(max) {
  const line = lines[head];
  if (line.screen !== null) {
    plain ??= screen;
    screen += line.screen;
    if (line.plain !== null) plain += `${line.plain}\n`;
    line.screen = null;
  }
  if (line.bytes.length <= max) {
    lines[head] = null;
    head += 1;
    if (head === lines.length) {
      lines = [];
      head = 0;
    }
    return line.bytes;
  }
  const part = line.bytes.slice(0, max);
  line.bytes = line.bytes.subarray(max);
  return part;
}

// A line at hand is read at once (no suspension); otherwise the program
// waits in its read until the page sends one.
function read(max) {
  if (head < lines.length) return take(max);
  flush();
  return new Promise((resolve) => {
    waiting = { max, resolve };
    self.postMessage({ type: 'read', max });
  });
}

// A file of the program that did not come, said as the page says it.
class NotReceived extends Error {
  constructor(file, why) {
    super(`файл ${file} не получен (${why})`);
  }
}

// The program's WebAssembly, fetched beside its loader rather than by the
// loader once it runs: the two come over the network at once.
async function programBytes(name) {
  const file = `programs/${name}.wasm`;
  let response;
  try {
    response = await fetch(`../${file}`, { credentials: 'same-origin' });
  } catch {
    throw new NotReceived(file, 'нет связи с сервером');
  }
  if (!response.ok) throw new NotReceived(file, `сервер ответил ${response.status}`);
  try {
    return await response.arrayBuffer();
  } catch {
    throw new NotReceived(file, 'связь прервалась');
  }
}

// The loader: a module import tells no more than that it failed.
async function programLoader(name) {
  const file = `programs/${name}.js`;
  try {
    return await import(`../${file}`);
  } catch (failure) {
    if (failure instanceof SyntaxError) throw failure;
    throw new NotReceived(file, 'нет связи с сервером или файла нет на нём');
  }
}

async function start(name) {
  let program;
  try {
    const [{ default: createProgram }, wasmBinary] =
      await Promise.all([programLoader(name), programBytes(name)]);
    program = await createProgram({
      wasmBinary,
      labsRead: read,
      labsWrite: write,
      labsStreamKind: () => 'terminal',
    });
  } catch (failure) {
    self.postMessage({ type: 'failed', message: String(failure?.message ?? failure) });
    return;
  }
  self.postMessage({ type: 'running' });
  lastFlush = performance.now();
  const status = await program.labsMain();
  flush();
  self.postMessage({ type: 'ended', status });
}

self.addEventListener('message', ({ data }) => {
  if (data.type === 'start') {
    start(data.name);
  } else if (data.type === 'shown') {
    shown(data.size);
  } else if (data.type === 'input') {
    lines.push(...data.lines);
    if (waiting !== null) {
      const { max, resolve } = waiting;
      waiting = null;
      resolve(take(max));
    }
  }
});
