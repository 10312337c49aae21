// Prints the bytes a first visit moves over the network, as
// scripts/serve-site serves the built site (precompressed copies), in
// headless Chromium with a fresh profile each time:
//   - the index, then one console page (maxfind) opened from it, up to the
//     program's first prompt; the textops page up to its window laid out;
//   - what the service worker fetches after that to keep the whole site;
// and the time to the first prompt on a cold cache under an emulated slow
// network (1.6 Mbit/s down, 150 ms round trip), the median of a few runs.
// A benchmark: it prints, it does not judge (goals: 150 KB, 2 s).
//
//   node bench/web_transfer.mjs [RUNS]     (LABS_WEB_SITE: build/web/site)
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../tests/web/chromium.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kRuns = Number(process.argv[2] ?? 3);
const kWait = { timeout: 60000 };
const kSlow = {
  offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

// Every response that came over the network (not from the service worker's
// cache or the browser's), with its headers, in the order they finished.
function recordTransfers(context) {
  const transfers = [];
  context.on('requestfinished', async (request) => {
    const entry = {
      url: request.url(), bytes: 0, byWorker: request.serviceWorker() !== null,
      startedAt: request.timing().startTime,
    };
    transfers.push(entry);
    const response = await request.response();
    if (response === null || response.fromServiceWorker()) return;
    const sizes = await request.sizes();
    entry.bytes = sizes.responseBodySize + sizes.responseHeadersSize;
  });
  return transfers;
}

const total = (entries) => entries.reduce((sum, entry) => sum + entry.bytes, 0);

// Runs the steps of a visit up to a page whose program is ready (its mark
// made); splits the transfers into those asked for before the mark and after.
async function firstVisit(browser, steps, mark) {
  const context = await browser.newContext();
  const transfers = recordTransfers(context);
  const page = await context.newPage();
  await steps(page);
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark, kWait);
  const readyAt = await page.evaluate((name) =>
    performance.timeOrigin + performance.getEntriesByName(name)[0].startTime, mark);
  await page.waitForSelector('html[data-offline=kept]', { ...kWait, state: 'attached' });
  await page.waitForTimeout(200); // the sizes of the last responses
  const result = {
    ready: transfers.filter((entry) => entry.startedAt <= readyAt),
    after: transfers.filter((entry) => entry.startedAt > readyAt),
  };
  await context.close();
  return result;
}

function report(name, { ready, after }, site) {
  const later = (byWorker) => after.filter((entry) => entry.byWorker === byWorker);
  console.log(`${name}: ${kb(total(ready))} in ${ready.length} responses up to ready; after it, ` +
              `the page ${kb(total(later(false)))} in ${later(false).length}, ` +
              `the service worker ${kb(total(later(true)))} in ${later(true).length}`);
  if (process.env.LABS_BENCH_VERBOSE) {
    for (const entry of [...ready, ...after]) {
      console.log(`  ${String(entry.bytes).padStart(7)}  ${entry.byWorker ? 'worker ' : 'page   '}` +
                  entry.url.replace(site.url, ''));
    }
  }
}

async function slowFirstPrompt(browser, url, mark) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kSlow);
  await page.goto(url, kWait);
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark, kWait);
  const at = await page.evaluate((name) => performance.getEntriesByName(name)[0].startTime, mark);
  await context.close();
  return at;
}

const site = await serveSite(kSite);
const browser = await launchChromium();
try {
  console.log(`bytes over the network on a first visit, headless Chromium ${browser.version()}, ` +
              'served by scripts/serve-site');
  report('index, then console.html?program=maxfind to its first prompt', await firstVisit(browser,
    async (page) => {
      await page.goto(site.url);
      await page.click('a[href="console.html?program=maxfind"]');
    }, 'labs-first-read'), site);
  report('textops.html to its window laid out', await firstVisit(browser,
    (page) => page.goto(`${site.url}textops.html`), 'labs-window-ready'), site);

  console.log(`first prompt on a cold cache, 1.6 Mbit/s down, 150 ms round trip: median of ${kRuns}`);
  for (const [name, path, mark] of [
    ['maxfind', 'console.html?program=maxfind', 'labs-first-read'],
    ['textops', 'textops.html', 'labs-window-ready'],
  ]) {
    const times = [];
    for (let run = 0; run < kRuns; run += 1) {
      times.push(await slowFirstPrompt(browser, `${site.url}${path}`, mark));
    }
    console.log(`${name.padEnd(10)}${(median(times) / 1000).toFixed(2).padStart(6)} s after the navigation start`);
  }
} finally {
  await browser.close();
  await site.close();
}
