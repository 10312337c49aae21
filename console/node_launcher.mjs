// Runs one web console program under Node on the process's own standard
// streams; the exit status is the program's.
//
//   node console/node_launcher.mjs build/web/site/programs/maxfind.js
//
// The program's module (<name>.js, its <name>.wasm beside it) is given the
// three stream functions of web/console-module.md on file descriptors 0, 1
// and 2; a stream's kind is what the system says of the descriptor.
import fs from 'node:fs';
import path from 'node:path';
import tty from 'node:tty';

const [program, ...rest] = process.argv.slice(2);
if (!program || rest.length > 0) {
  process.stderr.write('usage: node node_launcher.mjs PROGRAM.js\n');
  process.exit(2);
}

// A descriptor left non-blocking by another program sharing it answers
// EAGAIN; waiting a moment and asking again keeps the dialogue's semantics.
const pause = new Int32Array(new SharedArrayBuffer(4));
function retrying(call) {
  for (;;) {
    try {
      return call();
    } catch (error) {
      if (error.code !== 'EAGAIN' && error.code !== 'EINTR') throw error;
      Atomics.wait(pause, 0, 0, 1);
    }
  }
}

// One read of standard input into buffer: the count, 0 at its end.
function readInput(buffer, size, position = null) {
  try {
    return retrying(() => fs.readSync(0, buffer, 0, size, position));
  } catch (error) {
    // Node reports the end of a Windows pipe as an error of its own.
    if (error.code === 'EOF') return 0;
    throw error;
  }
}

// Standard input that is a regular file is read ahead in large blocks, as
// the POSIX host does: what a file gives a read is fixed by its contents, so a
// request served from the block gets what the file would have given it. The
// blocks are read by position, which leaves the file's offset alone; at the
// end the offset moves on by the bytes handed out, where requests of the
// sizes asked would have left it. Node cannot seek, so the offset to start
// from comes from Linux's /proc; elsewhere every request goes to the file.
const BLOCK = 64 * 1024;
const block = Buffer.alloc(BLOCK);
let ahead = null;  // {next: file position of block's end, start, end, handedOut}
if (fs.fstatSync(0).isFile()) {
  try {
    const pos = /^pos:\s*(\d+)/m.exec(fs.readFileSync('/proc/self/fdinfo/0', 'latin1'));
    if (pos) ahead = {next: Number(pos[1]), start: 0, end: 0, handedOut: 0};
  } catch (error) {
    ahead = null;
  }
}

function readAhead(max) {
  if (ahead.end - ahead.start < max) {
    block.copy(block, 0, ahead.start, ahead.end);
    ahead.end -= ahead.start;
    ahead.start = 0;
    for (let got; ahead.end < max; ahead.end += got, ahead.next += got) {
      got = readInput(block.subarray(ahead.end), BLOCK - ahead.end, ahead.next);
      if (got === 0) break;
    }
  }
  const count = Math.min(max, ahead.end - ahead.start);
  ahead.start += count;
  ahead.handedOut += count;
  return block.subarray(ahead.start - count, ahead.start);
}

// Moves the file's offset on by the bytes handed out: plain reads of them.
function releaseInput() {
  if (!ahead) return;
  for (let left = ahead.handedOut, got; left > 0; left -= got) {
    got = readInput(block, Math.min(left, BLOCK));
    if (got === 0) break;
  }
}

// A pipe or a terminal is read as the page is: the answer is a promise, and
// the program waits in its read, suspended, until the bytes come; so the
// dialogues over pipes take the browser's path through the module.
const direct = Buffer.alloc(BLOCK);
function readLater(max) {
  return new Promise((resolve, reject) => {
    const attempt = () => fs.read(0, direct, 0, max, null, (error, got) => {
      if (!error) {
        resolve(direct.subarray(0, got));
      } else if (error.code === 'EAGAIN' || error.code === 'EINTR') {
        setTimeout(attempt, 1);
      } else if (error.code === 'EOF') {
        resolve(new Uint8Array(0));
      } else {
        reject(error);
      }
    });
    attempt();
  });
}

function labsRead(max) {
  return ahead ? readAhead(Math.min(max, BLOCK)) : readLater(Math.min(max, BLOCK));
}

// A terminal is shown the dialogue in UTF-8, as the POSIX host shows it in
// the locale's set; a file or a pipe takes code page 866 as it is.
const cp866 = new TextDecoder('ibm866');
const onTerminal = [false, tty.isatty(1), tty.isatty(2)];

function labsWrite(fd, bytes) {
  if (onTerminal[fd]) bytes = Buffer.from(cp866.decode(bytes), 'utf8');
  for (let done = 0; done < bytes.length;) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (error) {
      if (error.code !== 'EAGAIN' && error.code !== 'EINTR') throw error;
      Atomics.wait(pause, 0, 0, 1);
    }
  }
}

function labsStreamKind(fd) {
  const stat = fs.fstatSync(fd);
  if (stat.isCharacterDevice()) return 'terminal';
  if (stat.isFile() || stat.isBlockDevice()) return 'file';
  if (stat.isFIFO() || stat.isSocket()) return 'pipe';
  return 'none';
}

// The loader is an ES module wherever it lies: imported from its text, so
// that no package.json has to say so. The .wasm is handed over as bytes in
// place of the loader's fetch, and locateFile keeps the loader from resolving
// the .wasm's URL against its own, a data: URL.
// A failure of the launcher or of the module's runtime (not a failure report
// of the program) is told in one line and ends with a status no program
// gives; the loader's source, a data: URL, stays out of the message.
process.on('uncaughtException', (error) => {
  process.stderr.write(`node_launcher: ${program}: ${error && error.message || error}\n`);
  process.exit(70);
});

const loader = fs.readFileSync(program);
const wasmBinary = fs.readFileSync(path.join(path.dirname(program),
                                             path.basename(program, '.js') + '.wasm'));
const {default: createProgram} =
    await import('data:text/javascript;base64,' + loader.toString('base64'));
const instance = await createProgram({
  labsRead, labsWrite, labsStreamKind, wasmBinary, locateFile: (file) => file,
});
process.exitCode = await instance.labsMain();
releaseInput();
