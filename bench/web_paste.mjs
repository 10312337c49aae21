// Prints how the console page answers a paste of many values: selsort is
// given N values (10^4 by default, in descending order) through the
// clipboard, and the benchmark measures in headless Chromium
//   - the time from the paste to the program's whole answer standing on
//     the screen (the sorted list written, the closing pause waiting), and
//   - how long the page was unresponsive meanwhile: the longest gap between
//     two animation frames and the longest main-thread task.
// The median of a few runs, each in a fresh page: once the site is kept for
// use offline, and at the first prompt of a first visit, while the service
// worker fetches the rest of the site to keep it. A benchmark: it prints, it
// does not judge (the goal, 2 s with the page responding, is printed beside
// the figures).
//
//   node bench/web_paste.mjs [N] [RUNS]     (LABS_WEB_SITE: build/web/site)
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../tests/web/chromium.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kCount = Number(process.argv[2] ?? 10000);
const kRuns = Number(process.argv[3] ?? 3);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function pasteRun(browser, url, kept) {
  const context = await browser.newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-state=reading]', { timeout: 20000 });
  // At its first prompt a first visit starts to keep the site for use
  // offline (sw.js fetches the rest of it).
  if (kept) await page.waitForSelector('html[data-offline=kept]', { timeout: 20000, state: 'attached' });
  const values = Array.from({ length: kCount }, (_, i) => kCount - i);
  await page.evaluate((text) => navigator.clipboard.writeText(text), `${kCount}\n${values.join('\n')}\n`);
  // Frames and long tasks watched from before the paste.
  await page.evaluate(() => {
    const watch = { longestGap: 0, longestTask: 0, running: true };
    globalThis.labsWatch = watch;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) watch.longestTask = Math.max(watch.longestTask, entry.duration);
    }).observe({ type: 'longtask' });
    let last = performance.now();
    const frame = (now) => {
      watch.longestGap = Math.max(watch.longestGap, now - last);
      last = now;
      if (watch.running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    watch.start = performance.now();
  });
  await page.keyboard.press('Control+V');
  const last = `${kCount - 1} ${kCount} `;
  const done = await page.waitForFunction((end) => {
    const text = document.getElementById('transcript').textContent;
    if (document.body.dataset.state !== 'reading' || !text.endsWith(end)) return false;
    return performance.now();
  }, last, { timeout: 120000, polling: 'raf' });
  const figures = await page.evaluate((at) => {
    const watch = globalThis.labsWatch;
    watch.running = false;
    return { answered: at - watch.start, longestGap: watch.longestGap, longestTask: watch.longestTask };
  }, await done.jsonValue());
  await context.close();
  return figures;
}

const site = await serveSite(kSite);
const browser = await launchChromium();
try {
  const url = new URL('console.html?program=selsort', site.url).href;
  console.log(`selsort, ${kCount} values pasted, headless Chromium ${browser.version()}, median of ${kRuns} runs`);
  for (const [kept, when] of [[true, 'once the site is kept offline'],
    [false, 'at the first prompt of a first visit, while the site is being kept']]) {
    const runs = [];
    for (let i = 0; i < kRuns; i += 1) runs.push(await pasteRun(browser, url, kept));
    const answered = median(runs.map((run) => run.answered));
    const gap = median(runs.map((run) => run.longestGap));
    const task = median(runs.map((run) => run.longestTask));
    console.log(`  ${when}:`);
    console.log(`    the whole answer on the screen after   ${answered.toFixed(0).padStart(6)} ms   (goal: 2000 ms for 10^4)`);
    console.log(`    longest gap between frames meanwhile   ${gap.toFixed(0).padStart(6)} ms   (a responsive page: under 100 ms)`);
    console.log(`    longest main-thread task meanwhile     ${task.toFixed(0).padStart(6)} ms`);
  }
} finally {
  await browser.close();
  await site.close();
}
