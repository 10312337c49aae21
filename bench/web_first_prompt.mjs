// Prints how long each program of the built site takes in headless Chromium
// from the page's load event to its first prompt standing in the terminal
// (the program's first wait for input), and for textops to the window laid
// out: the median of a few cold starts, each in a fresh browser context (no
// cache), with the site served from 127.0.0.1, after one start that is not
// counted. A benchmark: it prints, it does not judge.
//
//   node bench/web_first_prompt.mjs [RUNS]     (LABS_WEB_SITE: build/web/site)
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchChromium } from '../tests/web/chromium.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kRuns = Number(process.argv[2] ?? 3);
const { kConsolePrograms } = await import(pathToFileURL(`${kSite}/js/programs.js`).href);
const kPages = [
  ...kConsolePrograms.map((program) =>
    ({ name: program, path: `console.html?program=${program}`, mark: 'labs-first-read' })),
  { name: 'textops', path: 'textops.html', mark: 'labs-window-ready' },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function coldStart(browser, url, mark) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark,
    { timeout: 20000 });
  const times = await page.evaluate((name) => {
    const navigation = performance.getEntriesByType('navigation')[0];
    const at = performance.getEntriesByName(name)[0].startTime;
    return { afterLoad: at - navigation.loadEventEnd, afterStart: at };
  }, mark);
  await context.close();
  return times;
}

const site = await serveSite(kSite);
const browser = await launchChromium();
try {
  console.log(`first prompt in headless Chromium ${browser.version()}, median of ${kRuns} cold starts`);
  console.log('program     after the load event   after the navigation start');
  // One start first, not counted: the browser's own first steps (its first
  // renderer, its fonts) belong to no program.
  await coldStart(browser, new URL(kPages[0].path, site.url).href, kPages[0].mark);
  for (const { name, path, mark } of kPages) {
    const runs = [];
    for (let i = 0; i < kRuns; i += 1) runs.push(await coldStart(browser, new URL(path, site.url).href, mark));
    const afterLoad = median(runs.map((run) => run.afterLoad));
    const afterStart = median(runs.map((run) => run.afterStart));
    console.log(`${name.padEnd(10)}  ${afterLoad.toFixed(0).padStart(8)} ms            ` +
                `${afterStart.toFixed(0).padStart(8)} ms`);
  }
} finally {
  await browser.close();
  await site.close();
}
