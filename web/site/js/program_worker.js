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
// Messages to the page:
//   {type: 'running'}            loaded; main has started
//   {type: 'output', screen, plain}  standard output and error, code page
//                                866 decoded, with the echo of each line
//                                read in its place: for the terminal, and as
//                                plain text for the page's log
//   {type: 'read', max}          the program waits for a line; it has none
//
// Lines typed or pasted ahead are all handed over at once and the program
// reads them without a message each: a paste of 10^4 values costs no more
// than their computation. Each line's echo joins the output when the
// program reads the line, after its prompt, as a console shows it.
//   {type: 'ended', status}      main has returned: its exit status
//   {type: 'failed', message}    the program could not be loaded

const cp866 = new TextDecoder('ibm866');

// Output is handed over in batches: a value list writes each value as a
// step of its own, and a message per step would cost the page more than the
// program. A batch leaves before every read and at the end, and at least
// every kFlushInterval milliseconds while the program computes.
const kFlushInterval = 50;
const kFlushSize = 16384;

let screen = '';
let plain = '';
let lastFlush = 0;
let waiting = null; // the read in progress: {max, resolve}
let lines = []; // handed over, not yet read: lines[head] on
let head = 0;

function flush() {
  if (screen !== '' || plain !== '') {
    self.postMessage({ type: 'output', screen, plain });
    screen = '';
    plain = '';
  }
  lastFlush = performance.now();
}

function write(fd, bytes) {
  const text = cp866.decode(bytes);
  screen += text;
  plain += text;
  if (screen.length >= kFlushSize || performance.now() - lastFlush >= kFlushInterval) flush();
}

// At most max bytes of the next line; a longer line over several reads.
function take(max) {
  const line = lines[head];
  if (line.screen !== null) {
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

// The program's WebAssembly, fetched beside its loader rather than by the
// loader once it runs: the two come over the network at once.
async function programBytes(name) {
  const response = await fetch(`../programs/${name}.wasm`, { credentials: 'same-origin' });
  if (!response.ok) throw new Error(`programs/${name}.wasm: HTTP ${response.status}`);
  return response.arrayBuffer();
}

async function start(name) {
  let program;
  try {
    const [{ default: createProgram }, wasmBinary] =
      await Promise.all([import(`../programs/${name}.js`), programBytes(name)]);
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
  } else if (data.type === 'input') {
    lines.push(...data.lines);
    if (waiting !== null) {
      const { max, resolve } = waiting;
      waiting = null;
      resolve(take(max));
    }
  }
});
