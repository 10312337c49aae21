// A program that prints without end: maxfind told of tens of millions of
// values and then the end of input prints as many zeros. The page answers
// throughout, Stop and Ctrl+C end the run at once, and the browser's memory
// stays where it was once the program's array was made: the program is
// held back while the page is behind, the page keeps the run's beginning
// and end for Copy, and the log says that a long output is being printed
// instead of taking it in.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { kWait, logOf, openPage, useBrowser, waitForState } from './browser_fixture.mjs';

const shared = useBrowser();

// 3·10^7 values: 120 MB of the program's memory, 6·10^7 characters printed,
// more than the test watches.
const kCount = 30000000;
// How long the test watches the flood, and what the browser may add to
// its memory meanwhile: what its processes hold of their own (their
// anonymous and shared memory; not the pages of the browser's files, whose
// share in each process changes as other browsers on the machine start and
// end) once the page's collector has run. A page that queued what it could
// not draw added some 80 MB a second.
const kWatch = 6000;
const kGrowth = 150 * 1024 * 1024;
// The page's own script heap at the end: the kept run is 2^21 characters.
const kHeap = 64 * 1024 * 1024;
// A round trip to the page and a gap between its frames: a page that queued
// what it could not draw took seconds, and so did Stop.
const kAnswer = 250;
const kStop = 1000;
// The page's thread slowed, not the Worker's: the program prints faster
// than the page draws, as on a slow phone or a busy machine. Its own tasks
// take as much longer.
const kSpeeds = [
  { name: 'at the page\'s own speed', slower: 1, answer: kAnswer },
  { name: 'on a page four times slower', slower: 4, answer: 4 * kAnswer },
];

// The memory of the browser: the proportional anonymous and shared memory
// of every process this test's process started, and theirs.
function browserMemory() {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Ended meanwhile.
    }
  }
  const ours = [process.pid];
  let bytes = 0;
  for (let i = 0; i < ours.length; i += 1) {
    for (const [pid, parent] of parents) {
      if (parent !== ours[i]) continue;
      ours.push(pid);
      try {
        const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
        for (const field of ['Pss_Anon', 'Pss_Shmem']) {
          bytes += 1024 * Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(rollup)[1]);
        }
      } catch {
        // Ended meanwhile.
      }
    }
  }
  return bytes;
}

// What the browser holds: its memory once the page's collector has run.
async function heldMemory(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  return browserMemory();
}

// Counts in the page the characters its program has printed, as they come
// from the program's Worker.
const countPrinted = (page) => page.addInitScript(() => {
  globalThis.labsPrinted = 0;
  const PageWorker = globalThis.Worker;
  globalThis.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', ({ data }) => {
        if (data?.type === 'output') globalThis.labsPrinted += data.screen.length;
      });
    }
  };
});

// The flood begun: n answered, then the end of input.
async function startFlood(page) {
  await waitForState(page, 'reading');
  await page.keyboard.type(String(kCount));
  await page.keyboard.press('Enter');
  await page.waitForSelector('#transcript > div:has-text("Введите 30000000 элементов")', kWait);
  await waitForState(page, 'reading');
  await page.keyboard.press('Control+Z');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#transcript > div:has-text("Программа выводит длинный текст")', kWait);
}

// The page's longest gap between two frames from now on.
const watchFrames = (page) => page.evaluate(() => {
  const watch = { longest: 0, last: performance.now() };
  globalThis.labsFrames = watch;
  const frame = (now) => {
    watch.longest = Math.max(watch.longest, now - watch.last);
    watch.last = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
});

// Milliseconds from the click or key that stops the program to the page
// saying that it has ended, measured in the page.
const stopTimed = (page, how) => page.evaluate((by) => new Promise((resolve) => {
  const start = performance.now();
  new MutationObserver((records, observer) => {
    if (document.body.dataset.state !== 'ended') return;
    observer.disconnect();
    resolve(performance.now() - start);
  }).observe(document.body, { attributes: true });
  if (by === 'button') {
    document.getElementById('stop').click();
  } else {
    const textarea = document.querySelector('.xterm-helper-textarea');
    textarea.dispatchEvent(new KeyboardEvent('keydown', {
      key: 'c', code: 'KeyC', keyCode: 67, ctrlKey: true, bubbles: true, cancelable: true,
    }));
  }
}), how);

describe('an output flood', () => {
  for (const { name, slower, answer } of kSpeeds) {
    test(`${name}: the page answers throughout, its memory stays, Stop ends the run at once`, async (t) => {
      const page = await openPage(shared, 'console.html?program=maxfind',
        { context: { permissions: ['clipboard-read', 'clipboard-write'] }, before: countPrinted });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slower });
      await startFlood(page);
      await watchFrames(page);
      const before = await heldMemory(cdp);
      let slowest = 0;
      for (const start = Date.now(); Date.now() - start < kWatch;) {
        const asked = performance.now();
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
        slowest = Math.max(slowest, performance.now() - asked);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      const held = await heldMemory(cdp);
      const growth = held - before;
      const longestFrameGap = await page.evaluate(() => globalThis.labsFrames.longest);
      t.diagnostic(`the browser held ${Math.round(before / 2 ** 20)} MB at the flood's start, ` +
        `${Math.round(held / 2 ** 20)} MB after ${kWatch} ms; ${await page.evaluate(() => globalThis.labsPrinted)} ` +
        `characters printed; longest round trip ${Math.round(slowest)} ms, frame gap ${Math.round(longestFrameGap)} ms`);
      assert.ok(slowest < answer, `a round trip to the page took ${slowest} ms`);
      assert.ok(longestFrameGap < answer, `${longestFrameGap} ms between two frames`);
      assert.ok(growth < kGrowth, `the browser grew by ${Math.round(growth / 2 ** 20)} MB in ${kWatch} ms`);
      const { metrics } = await cdp.send('Performance.getMetrics');
      const heap = metrics.find(({ name }) => name === 'JSHeapUsedSize').value;
      t.diagnostic(`the page's script heap holds ${(heap / 2 ** 20).toFixed(1)} MB`);
      assert.ok(heap < kHeap, `the page's heap holds ${Math.round(heap / 2 ** 20)} MB`);
      assert.equal(await page.textContent('#status'), 'Программа maxfind работает…');
      const logged = await logOf(page);
      assert.ok(logged.join('').length < 4096, `the log holds ${logged.join('').length} characters`);

      // Copy keeps a part of a run longer than it keeps: the flood is let
      // run until it is, which on a slowed page may take a while.
      await page.waitForFunction((kept) => globalThis.labsPrinted > kept, 2.1 * 2 ** 21, { timeout: 60000 });
      const stopped = await stopTimed(page, 'button');
      assert.ok(stopped < kStop, `Stop took ${stopped} ms`);
      assert.equal(await page.textContent('#status'),
        'Программа maxfind остановлена (Ctrl+C), код завершения 0xC000013A.');
      // The log is told the flood's end, up to the ^C.
      const last = (await logOf(page)).at(-1);
      assert.ok(/^…[0 ]{2000,}\^C$/.test(last), `${last.slice(0, 40)}…${last.slice(-40)}`);
      // Copy: the beginning and the end, the middle told in a line.
      await page.click('#copy-run');
      await page.waitForSelector('#copy-note:has-text("скопирован")', kWait);
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      const lines = copied.split('\n');
      assert.deepEqual(lines.slice(0, 5), ['Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.',
        `Введите количество элементов n=${kCount}`, `Введите ${kCount} элементов массива`, '^Z', '']);
      assert.match(lines[5], /^Исходный массив:$/);
      const gap = lines.findIndex((line) => line.startsWith('[…'));
      assert.match(lines[gap], /^\[… здесь пропущена середина вывода — знаков: [\d\u00a0]+, строк: 0; скопированы его начало и конец …\]$/);
      assert.match(lines[gap - 1], /^(0 )+0?$/);
      assert.match(lines[gap + 1], /^ ?(0 )+\^C$/);
      assert.ok(copied.length < 2.2 * 2 ** 20, `${copied.length} characters copied`);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  test('Ctrl+C ends it at once too, and the page starts the program again', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await startFlood(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const stopped = await stopTimed(page, 'key');
    assert.ok(stopped < kStop, `Ctrl+C took ${stopped} ms`);
    await page.click('#restart');
    await waitForState(page, 'reading');
    assert.equal(await page.textContent('#status'), 'Программа maxfind ждёт ввода.');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});
