// Prints how long each program of the built site takes in headless Chromium
// from the navigation's start to its first prompt (for textops, to the
// window laid out) when the whole browser (every one of its processes, the
// program's Worker included) is held to a quarter of one processor, as a
// slow phone is: a control group of its own with a CPU bandwidth of 25 ms in
// every 100 ms. Throttling the page's main thread from the devtools protocol
// would leave the Worker that runs the program at full speed. Beside it, in
// the same rounds, the same start in a browser that is not held back. The
// median of a few cold starts, each in a fresh browser context (no cache),
// after one start of each browser that is not counted; the site is served
// from 127.0.0.1, by a server outside the group. Last, what the browser
// needs of its own: the load of the site's plain-text licence, and of the
// index, which runs no script before it is shown, from the navigation's
// start to the load event. The browser is started as every test starts
// it (tests/web/chromium.mjs), without the address bar's popup pages that
// would share the quarter of a processor with the page. Beside each held figure, the processor time
// the browser's processes spent together, from just before the navigation
// to the page's answer (their user and system time, from /proc): on a
// quarter of a processor, a page whose work keeps the processor busy takes
// four times that. A benchmark: it prints, it does not judge, beside the
// goal of 1 s.
//
// The group is made under cgroup v2 (cpu.max) where the cpu controller is
// there, else under cgroup v1's cpu hierarchy (cpu.cfs_quota_us and
// cpu.cfs_period_us, the same bandwidth control), and removed at the end. It
// needs root; without it, or without either hierarchy, the figure is skipped
// with the reason.
//
//   node bench/web_slow_phone.mjs [RUNS]     (LABS_WEB_SITE: build/web/site)
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmdirSync, rmSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kRuns = Number(process.argv[2] ?? 3);
const kQuota = 25000; // microseconds of processor time ...
const kPeriod = 100000; // ... in every period of this many
const kGoal = 1000;

// A control group of our own, held to the quota: {kind, path, procs}, or a
// reason why there can be none.
function makeGroup() {
  if (process.getuid?.() !== 0) return { reason: 'a control group needs root' };
  const name = `labs-slow-phone-${process.pid}`;
  const v2 = '/sys/fs/cgroup';
  if (existsSync(`${v2}/cgroup.controllers`)) {
    if (!readFileSync(`${v2}/cgroup.controllers`, 'utf8').split(/\s+/).includes('cpu')) {
      return { reason: 'cgroup v2 is there without its cpu controller' };
    }
    try {
      if (!readFileSync(`${v2}/cgroup.subtree_control`, 'utf8').split(/\s+/).includes('cpu')) {
        writeFileSync(`${v2}/cgroup.subtree_control`, '+cpu');
      }
      const path = `${v2}/${name}`;
      mkdirSync(path);
      writeFileSync(`${path}/cpu.max`, `${kQuota} ${kPeriod}`);
      return { kind: `cgroup v2, cpu.max "${kQuota} ${kPeriod}"`, path, procs: `${path}/cgroup.procs` };
    } catch (error) {
      return { reason: `cgroup v2 refused a group with the cpu controller (${error.code ?? error})` };
    }
  }
  const v1 = '/sys/fs/cgroup/cpu';
  if (existsSync(`${v1}/cpu.cfs_quota_us`)) {
    try {
      const path = `${v1}/${name}`;
      mkdirSync(path);
      writeFileSync(`${path}/cpu.cfs_period_us`, String(kPeriod));
      writeFileSync(`${path}/cpu.cfs_quota_us`, String(kQuota));
      return {
        kind: `cgroup v1 (no cpu controller under v2), cpu.cfs_quota_us ${kQuota}, ` +
              `cpu.cfs_period_us ${kPeriod}`,
        path, procs: `${path}/cgroup.procs`,
      };
    } catch (error) {
      return { reason: `cgroup v1's cpu hierarchy refused a group (${error.code ?? error})` };
    }
  }
  return { reason: 'neither cgroup v2 with its cpu controller nor cgroup v1\'s cpu hierarchy is mounted' };
}

// The group is removed once empty; a process of the browser that outlived
// it (none should) is ended by its id first.
async function removeGroup(group) {
  for (let attempt = 0; attempt < 50; attempt += 1) {
    const left = readFileSync(group.procs, 'utf8').split('\n').filter(Boolean).map(Number);
    if (left.length === 0) break;
    if (attempt === 20) for (const pid of left) { try { process.kill(pid, 'SIGKILL'); } catch {} }
    await new Promise((done) => setTimeout(done, 100));
  }
  rmdirSync(group.path);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The processor time (ms) the processes in the group have spent so far:
// user and system time of each, from /proc, in clock ticks of 10 ms.
function groupTime(group) {
  let ticks = 0;
  for (const pid of readFileSync(group.procs, 'utf8').split('\n').filter(Boolean)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Ended meanwhile.
    }
  }
  return ticks * 10;
}

// What the page is asked, once it is there: a promise of the mark's time
// (or of the load event's end), resolved by the page's own observer. One
// evaluation, answered once: Playwright's waitForFunction would run its
// script in the page and poll it at every frame, work of the benchmark's
// that the quarter of a processor would carry.
const awaitMark = (name) => `new Promise((resolve, reject) => {
  setTimeout(() => reject(new Error('no mark ${name} within 60 s')), 60000);
  const at = () => performance.getEntriesByName(${JSON.stringify(name)})[0]?.startTime;
  if (at() !== undefined) return resolve(at());
  new PerformanceObserver((list, observer) => {
    if (at() !== undefined) { observer.disconnect(); resolve(at()); }
  }).observe({ type: 'mark', buffered: true });
})`;
const kAwaitLoad = `new Promise((resolve) => {
  const end = () => performance.getEntriesByType('navigation')[0]?.loadEventEnd;
  if (document.readyState === 'complete' && end() > 0) return resolve(end());
  addEventListener('load', () => setTimeout(() => resolve(end()), 0));
})`;

// mark: a performance mark of the page's, or null for the load event.
// Returns the mark's time, and with held (the group), the processor time
// its processes spent from just before the navigation to the page's answer.
async function coldStart(browser, url, mark, held = null) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const before = held === null ? 0 : groupTime(held);
  await page.goto(url, { timeout: 60000, waitUntil: 'commit' });
  const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
    expression: mark === null ? kAwaitLoad : awaitMark(mark), awaitPromise: true, returnByValue: true,
  });
  if (exceptionDetails !== undefined) {
    throw new Error(`${url}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  }
  const spent = held === null ? 0 : groupTime(held) - before;
  await context.close();
  return { at: result.value, spent };
}

const group = makeGroup();
if (group.reason) {
  console.log(`first prompt on a slow phone: skipped, ${group.reason}`);
  process.exit(0);
}

const { kChromium, launchChromium } = await import('../tests/web/chromium.mjs');

// The browser starts inside the group: a wrapper puts itself there, then
// becomes Chromium, whose every process is its descendant.
const folder = mkdtempSync(join(tmpdir(), 'labs-slow-phone-'));
const wrapper = join(folder, 'chromium-in-group');
writeFileSync(wrapper, `#!/bin/sh\necho $$ > '${group.procs}'\nexec '${kChromium}' "$@"\n`);
chmodSync(wrapper, 0o755);

const { serveSite } = await import('../tests/web/site_server.mjs');
const { kConsolePrograms } = await import(pathToFileURL(`${kSite}/js/programs.js`).href);
const kPages = [
  ...kConsolePrograms.map((program) =>
    ({ name: program, path: `console.html?program=${program}`, mark: 'labs-first-read' })),
  { name: 'textops', path: 'textops.html', mark: 'labs-window-ready' },
];
// The browser's own: pages loaded, not programs started.
const kFloor = [
  { name: 'LICENSE.txt', path: 'LICENSE.txt', mark: null },
  { name: 'index', path: '', mark: null },
];

const site = await serveSite(kSite);
let slow = null;
let free = null;
try {
  slow = await launchChromium(wrapper);
  free = await launchChromium();
  console.log(`first prompt in headless Chromium ${slow.version()} held to a quarter of one ` +
              `processor (${group.kind}), median of ${kRuns} cold starts, after the navigation start`);
  console.log('program       held to 1/4   (processor time)   not held     goal');
  for (const browser of [slow, free]) {
    await coldStart(browser, new URL(kPages[0].path, site.url).href, kPages[0].mark);
  }
  const rows = [...kPages, { heading: 'the load event of a page without a program, the browser\'s own' },
    ...kFloor];
  for (const { name, path, mark, heading } of rows) {
    if (heading) {
      console.log(heading);
      continue;
    }
    const url = new URL(path, site.url).href;
    const held = [];
    const spent = [];
    const notHeld = [];
    for (let i = 0; i < kRuns; i += 1) {
      const start = await coldStart(slow, url, mark, group);
      held.push(start.at);
      spent.push(start.spent);
      notHeld.push((await coldStart(free, url, mark)).at);
    }
    const figure = median(held);
    const goal = mark === null ? ''
      : `   <= ${kGoal} ms${figure <= kGoal ? '' : '   (above the goal)'}`;
    console.log(`${name.padEnd(11)} ${figure.toFixed(0).padStart(9)} ms  ` +
                `(${median(spent).toFixed(0).padStart(5)} ms)  ` +
                `${median(notHeld).toFixed(0).padStart(9)} ms${goal}`);
  }
} finally {
  await slow?.close();
  await free?.close();
  await site.close();
  await removeGroup(group);
  rmSync(folder, { recursive: true, force: true });
}
