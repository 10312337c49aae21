// Runs one web console program under Node on the process's own standard
// streams; the exit status is the program's.
//
//   node console/node_launcher.mjs build/web/site/programs/maxfind.js
//
// The program's module (<name>.js, its <name>.wasm beside it) is given the
// three stream functions of web/console-module.md: reads and writes go to
// file descriptors 0, 1 and 2 synchronously, so the program never suspends,
// and a stream's kind is what the system says of the descriptor.
import fs from 'node:fs';
import path from 'node:path';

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

function labsRead(max) {
  const buffer = Buffer.alloc(max);
  let got;
  try {
    got = retrying(() => fs.readSync(0, buffer, 0, max, null));
  } catch (error) {
    // Node reports the end of a Windows pipe as an error of its own.
    if (error.code === 'EOF') return new Uint8Array(0);
    throw error;
  }
  return buffer.subarray(0, got);
}

function labsWrite(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    done += retrying(() => fs.writeSync(fd, bytes, done, bytes.length - done));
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
const loader = fs.readFileSync(program);
const wasmBinary = fs.readFileSync(path.join(path.dirname(program),
                                             path.basename(program, '.js') + '.wasm'));
const {default: createProgram} =
    await import('data:text/javascript;base64,' + loader.toString('base64'));
const instance = await createProgram({
  labsRead, labsWrite, labsStreamKind, wasmBinary, locateFile: (file) => file,
});
process.exitCode = await instance.labsMain();
