// One console program, run off the page's main thread: however long it
// computes, the page stays responsive, and the page can always stop it
// (Worker.terminate). The program's blocking read waits, through Asyncify, on
// a message from the page with the next bytes of its standard input, so no
// shared memory and no special server headers are needed.
//
// Messages from the page:
//   {type: 'start', name}        load programs/<name>.js and run its main
//   {type: 'input', bytes}       the answer to the read in progress
// Messages to the page:
//   {type: 'running'}            loaded; main has started
//   {type: 'output', text}       standard output and error, code page 866
//                                decoded, in the order written
//   {type: 'read', max}          the program waits for at most max bytes
//   {type: 'ended', status}      main has returned: its exit status
//   {type: 'failed', message}    the program could not be loaded

const cp866 = new TextDecoder('ibm866');

// Output is handed over in batches: a value list writes each value as a
// step of its own, and a message per step would cost the page more than the
// program. A batch leaves before every read and at the end, and at least
// every kFlushInterval milliseconds while the program computes.
const kFlushInterval = 50;
const kFlushSize = 16384;

let pending = '';
let lastFlush = 0;
let answer = null; // resolves the read in progress

function flush() {
  if (pending !== '') {
    self.postMessage({ type: 'output', text: pending });
    pending = '';
  }
  lastFlush = performance.now();
}

function write(fd, bytes) {
  pending += cp866.decode(bytes);
  if (pending.length >= kFlushSize || performance.now() - lastFlush >= kFlushInterval) flush();
}

function read(max) {
  flush();
  return new Promise((resolve) => {
    answer = resolve;
    self.postMessage({ type: 'read', max });
  });
}

async function start(name) {
  let program;
  try {
    const { default: createProgram } = await import(`../programs/${name}.js`);
    program = await createProgram({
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
  } else if (data.type === 'input' && answer !== null) {
    const resolve = answer;
    answer = null;
    resolve(data.bytes);
  }
});
