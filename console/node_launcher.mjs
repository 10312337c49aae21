// Runs one web console program under Node on the process's own standard
// streams; the exit status is the program's.
//
//   node console/node_launcher.mjs build/web/site/programs/maxfind.js
//
// The program's module (<name>.js, its <name>.wasm beside it) is given the
// stream functions of docs/console-module.md on file descriptors 0, 1 and 2;
// a stream's kind is what the system says of the descriptor. The module does
// the rest as it does in a page: the channels, the read-ahead of a file, the
// failure report.
import fs from 'node:fs';
import path from 'node:path';
import tty from 'node:tty';

const [program, ...rest] = process.argv.slice(2);
if (!program || rest.length > 0) {
  process.stderr.write('usage: node node_launcher.mjs PROGRAM.js\n');
  process.exit(2);
}

// Every request to the system goes through here. A descriptor left
// non-blocking by another program sharing it answers EAGAIN; waiting a
// moment and asking again keeps the dialogue's semantics.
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

// The largest read the module asks for: a block of its read-ahead.
const input = Buffer.alloc(64 * 1024);

// One read of standard input, at position or (null) where it stands: the
// bytes, none at its end.
function readInput(max, position = null) {
  try {
    const got = retrying(() => fs.readSync(0, input, 0, Math.min(max, input.length), position));
    return input.subarray(0, got);
  } catch (error) {
    // Node reports the end of a Windows pipe as an error of its own.
    if (error.code === 'EOF') return input.subarray(0, 0);
    throw error;
  }
}

// A file is read at once. A pipe or a terminal is answered with a promise,
// as the page answers: the program waits in its read, suspended, so the
// dialogues over pipes take the browser's path through the module.
let inputIsFile = false;
function labsRead(max) {
  return inputIsFile ? readInput(max) : Promise.resolve().then(() => readInput(max));
}

// Node cannot seek, so the module reads a file ahead by position and puts
// the offset right at the end by plain reads; where the file stands at the
// start only Linux's /proc tells. Elsewhere the module reads 128 bytes at a
// time, as from a pipe.
function labsInputOffset() {
  try {
    const pos = /^pos:\s*(\d+)/m.exec(fs.readFileSync('/proc/self/fdinfo/0', 'latin1'));
    return pos ? Number(pos[1]) : -1;
  } catch (error) {
    return -1;
  }
}

function labsReadAt(max, position) {
  return readInput(max, position);
}

// A terminal is shown the dialogue in UTF-8, as the POSIX host shows it in
// the locale's set; a file or a pipe takes code page 866 as it is.
const cp866 = new TextDecoder('ibm866');
const onTerminal = [false, tty.isatty(1), tty.isatty(2)];

function labsWrite(fd, bytes) {
  if (onTerminal[fd]) bytes = Buffer.from(cp866.decode(bytes), 'utf8');
  for (let done = 0; done < bytes.length;) {
    done += retrying(() => fs.writeSync(fd, bytes, done, bytes.length - done));
  }
}

// Node puts /dev/null, opened for reading and writing, in the place of a
// standard stream that was closed when it started, before any script runs.
// Such a stream is taken for the closed one it stands for, so that the
// program ends as the native one does without it. (A stream the caller
// opened on /dev/null for both reading and writing, as the shell's <> does,
// is taken so too; a plain < or > redirection is not.)
let nullDevice = null;
try {
  nullDevice = fs.statSync('/dev/null').rdev;
} catch (error) {
  nullDevice = null;
}
function standsInForClosed(fd, stat) {
  if (nullDevice === null || !stat.isCharacterDevice() || stat.rdev !== nullDevice) return false;
  try {
    // /dev/null gives nothing and takes anything: neither request changes it.
    fs.readSync(fd, Buffer.alloc(1), 0, 1, null);
    fs.writeSync(fd, Buffer.alloc(1), 0, 1, null);
    return true;
  } catch (error) {
    return false;
  }
}

function labsStreamKind(fd) {
  let stat;
  try {
    stat = fs.fstatSync(fd);
  } catch (error) {
    return 'closed';
  }
  if (standsInForClosed(fd, stat)) return 'closed';
  if (stat.isCharacterDevice()) return 'terminal';
  if (stat.isFile() || stat.isBlockDevice()) return 'file';
  if (stat.isFIFO() || stat.isSocket()) return 'pipe';
  return 'other';
}
inputIsFile = labsStreamKind(0) === 'file';

// A failure of the launcher or of the module's runtime (not a failure report
// of the program) is told in one line and ends with a status no program
// gives; the loader's source, a data: URL, stays out of the message.
process.on('uncaughtException', (error) => {
  process.stderr.write(`node_launcher: ${program}: ${error && error.message || error}\n`);
  process.exit(70);
});

// The module is the site's own, built for the page and its Worker alone: the
// program that runs here is byte for byte the one a browser runs, and the web
// build is made once. Emscripten 3.1.6 cannot make one ES module that Node
// also loads the supported way (with node in its environments the loader
// reaches for __dirname, which an ES module has not), and a second build for
// Node would be a second program to test. So the loader, an ES module wherever
// it lies, is imported from its text, so that no package.json has to say so;
// the .wasm is handed over as bytes in place of the loader's fetch, and
// locateFile keeps the loader from resolving the .wasm's URL against its own,
// a data: URL. Every dialogue fixture run under Node goes this way.
const loader = fs.readFileSync(program);
const wasmBinary = fs.readFileSync(path.join(path.dirname(program),
                                             path.basename(program, '.js') + '.wasm'));
const {default: createProgram} =
    await import('data:text/javascript;base64,' + loader.toString('base64'));
const instance = await createProgram({
  labsRead, labsReadAt, labsInputOffset, labsWrite, labsStreamKind, wasmBinary,
  locateFile: (file) => file,
});
process.exitCode = await instance.labsMain();
