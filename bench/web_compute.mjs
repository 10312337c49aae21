// Prints how fast the web maxfind (10^6 values) and selsort (10^5 values)
// compute in headless Chromium against the native programs on the same
// input, alternately five times each, in one run: the medians, and the ratio
// of the wall times beside its goal. In the browser the program runs in a
// Worker, as on its page, with standard input a file held in memory (read
// ahead by position, as the Node launcher reads a file) and standard output
// a file; the time is the Worker's, from the factory's call (the module
// fetched, compiled and instantiated) to the program's end. Every round is a
// fresh browser context, so no round starts from another's compiled code.
// All runs must write the same bytes as the native program. --earlier adds,
// in the same rounds, the programs of another site (an earlier build), to
// show a change side by side. A benchmark: it prints, it does not judge.
//
//   node bench/web_compute.mjs --native-maxfind M --native-selsort S [--earlier SITE]
//   (LABS_WEB_SITE: build/web/site)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { launchChromium } from '../tests/web/chromium.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kRounds = 5;
const { values: options } = parseArgs({
  options: {
    'native-maxfind': { type: 'string' },
    'native-selsort': { type: 'string' },
    earlier: { type: 'string' },
  },
});

// The harness lives beside the site's own files, under a path the site does
// not use, so that the Worker loads the program from the site's origin.
const kHarness = 'labs-bench-compute/';
const kPage = '<!doctype html><meta charset="utf-8"><title>compute</title>';
const kWorker = `
self.onmessage = async ({ data: { name, input } }) => {
  const bytes = new Uint8Array(input);
  let at = 0;
  const pieces = [];
  const started = performance.now();
  const { default: createProgram } = await import('../programs/' + name + '.js');
  const program = await createProgram({
    labsStreamKind: (fd) => (fd === 2 ? 'pipe' : 'file'),
    labsInputOffset: () => at,
    labsReadAt: (max, position) => bytes.subarray(position, position + max),
    labsRead: (max) => {
      const part = bytes.subarray(at, at + max);
      at += part.length;
      return part;
    },
    labsWrite: (fd, view) => { if (fd === 1) pieces.push(view.slice()); },
  });
  const loaded = performance.now();
  const status = await program.labsMain();
  const ended = performance.now();
  const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const output = new Uint8Array(size);
  let offset = 0;
  for (const piece of pieces) { output.set(piece, offset); offset += piece.length; }
  self.postMessage({ status, load: loaded - started, run: ended - loaded, output }, [output.buffer]);
};`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Values as the figures' Python writes them: a count line, the values on one
// line, CR LF, and the two lines of the closing pause.
function input(count, seed) {
  let state = seed;
  const random = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state;
  };
  const values = Array.from({ length: count }, () => (random() ^ (random() << 16)) | 0);
  return Buffer.from(`${count}\r\n${values.join(' ')}\r\n\r\n`, 'latin1');
}

// Standard output to a file, as the Worker's is.
function nativeRun(program, path) {
  const out = `${path}.out`;
  const started = process.hrtime.bigint();
  const result = spawnSync('sh', ['-c', '"$0" < "$1" > "$2"', program, path, out]);
  const wall = Number(process.hrtime.bigint() - started) / 1e6;
  if (result.status !== 0) throw new Error(`${program} ended with status ${result.status}`);
  return { wall, output: readFileSync(out) };
}

async function browserRun(browser, url, name, bytes) {
  const context = await browser.newContext();
  await context.route(`${url}${kHarness}**`, (route) => {
    const worker = route.request().url().endsWith('.js');
    route.fulfill({
      contentType: worker ? 'text/javascript' : 'text/html',
      body: worker ? kWorker : kPage,
    });
  });
  const page = await context.newPage();
  await page.goto(`${url}${kHarness}index.html`);
  const result = await page.evaluate(([name, data]) => new Promise((done, failed) => {
    const worker = new Worker('worker.js', { type: 'module' });
    worker.onerror = (event) => failed(new Error(event.message));
    worker.onmessage = ({ data: answer }) => {
      worker.terminate();
      const { status, load, run, output } = answer;
      done({ status, load, run, size: output.length,
             sum: output.reduce((sum, byte) => (sum * 31 + byte) >>> 0, 0) });
    };
    worker.postMessage({ name, input: new TextEncoder().encode(data).buffer });
  }), [name, bytes.toString('latin1')]);
  await context.close();
  return result;
}

const checksum = (bytes) => bytes.reduce((sum, byte) => (sum * 31 + byte) >>> 0, 0);

const folder = mkdtempSync(join(tmpdir(), 'labs-compute-'));
const site = await serveSite(kSite);
const earlier = options.earlier ? await serveSite(resolve(options.earlier)) : null;
const builds = [['Chromium', site], ...(earlier ? [['Chromium, earlier', earlier]] : [])];
const browser = await launchChromium();
const goals = [];
try {
  console.log(`computing in headless Chromium ${browser.version()} against the native programs`);
  for (const [name, count, native, seed] of [
    ['maxfind', 1000000, options['native-maxfind'], 1],
    ['selsort', 100000, options['native-selsort'], 2],
  ]) {
    const bytes = input(count, seed);
    const path = join(folder, `${name}.txt`);
    writeFileSync(path, bytes);
    const natives = [];
    const webs = builds.map(() => []);
    for (let round = 0; round < kRounds; round += 1) {
      natives.push(nativeRun(native, path));
      for (const [i, [, served]] of builds.entries()) {
        webs[i].push(await browserRun(browser, served.url, name, bytes));
      }
    }
    const expected = natives[0].output;
    for (const run of natives) {
      if (!run.output.equals(expected)) throw new Error(`the native ${name} wrote different bytes`);
    }
    for (const run of webs.flat()) {
      if (run.status !== 0 || run.size !== expected.length || run.sum !== checksum(expected)) {
        throw new Error(`the web ${name} in Chromium wrote other bytes than the native one`);
      }
    }
    const nativeWall = median(natives.map((run) => run.wall));
    console.log(`\n${name} on ${count} values, ${expected.length} output bytes (median of ${kRounds})`);
    console.log(`  ${`native ${name}`.padEnd(32)} ${nativeWall.toFixed(1).padStart(9)} ms`);
    for (const [i, [label]] of builds.entries()) {
      const load = median(webs[i].map((run) => run.load));
      const run = median(webs[i].map((run) => run.run));
      const total = median(webs[i].map((run) => run.load + run.run));
      console.log(`  ${`web ${name}, ${label}`.padEnd(32)} ${total.toFixed(1).padStart(9)} ms` +
                  `   (loading ${load.toFixed(1)} ms, running ${run.toFixed(1)} ms)`);
      goals.push([`web ${name} (${label}) / native, wall time`, total / nativeWall, 1.5]);
    }
  }
  console.log(`\n${'figure'.padEnd(54)} ${'measured'.padStart(9)}   goal`);
  for (const [what, measured, goal] of goals) {
    console.log(`  ${what.padEnd(52)} ${measured.toFixed(2).padStart(9)}   <= ${goal}` +
                `${measured <= goal ? '' : '   (above the goal)'}`);
  }
} finally {
  await browser.close();
  await site.close();
  await earlier?.close();
  rmSync(folder, { recursive: true, force: true });
}
