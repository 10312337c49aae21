// Every page holds still while it loads: no layout shift from the first
// paint to the first prompt (the window laid out, the index shown), on a
// phone at 320, 390 and 412 CSS px (Lighthouse's phone) and on a desktop at
// 1280; and every page says what it is in a meta description, the one the
// table of descriptions gives.
//
//   node --test tests/web/browser/layout.test.mjs   (LABS_WEB_SITE: build/web/site)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { kPrograms, kRoot, kWait, openPage, useBrowser, waitForState } from './browser_fixture.mjs';

const shared = useBrowser();

const kDescriptions = JSON.parse(readFileSync(`${kRoot}/packaging/descriptions.json`, 'utf8'));
const does = (program) => {
  const { ru } = kDescriptions.find((row) => row.program === program);
  return `${program} — ${ru[0].toLowerCase()}${ru.slice(1)}.`;
};

const pages = [
  { name: 'index', path: '', ready: (page) => page.waitForSelector('.programs a', kWait),
    description: new RegExp(`^Семь учебных программ.*: ${['окно textops', ...kPrograms].join('.*')}`) },
  { name: 'textops', path: 'textops.html', ready: (page) => page.waitForSelector('body[data-ready]', kWait),
    description: does('textops') },
  ...kPrograms.map((program) => ({
    name: program, path: `console.html?program=${program}`, ready: (page) => waitForState(page, 'reading'),
    description: does(program),
  })),
];

const kScreens = {
  320: { viewport: { width: 320, height: 640 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  390: { viewport: { width: 390, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  // Lighthouse's phone.
  412: { viewport: { width: 412, height: 823 }, isMobile: true, hasTouch: true, deviceScaleFactor: 1.75 },
  1280: { viewport: { width: 1280, height: 800 } },
};

// Records every layout shift of the page from its start, with what moved.
function watchShifts(page) {
  return page.addInitScript(() => {
    globalThis.labsShifts = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        globalThis.labsShifts.push(`${entry.value.toFixed(4)} at ${Math.round(entry.startTime)} ms: ` +
          entry.sources.map((source) => `${source.node?.id || source.node?.nodeName} ` +
            `${Math.round(source.previousRect.y)} → ${Math.round(source.currentRect.y)} px down, ` +
            `${Math.round(source.previousRect.x)} → ${Math.round(source.currentRect.x)} px across`).join('; '));
      }
    }).observe({ type: 'layout-shift', buffered: true });
  });
}

describe('no layout shift while a page loads', () => {
  for (const [width, context] of Object.entries(kScreens)) {
    for (const { name, path, ready } of pages) {
      test(`${name}, ${width} px: nothing moves up to the first prompt`, async () => {
        const page = await openPage(shared, path, { context, before: watchShifts });
        try {
          await ready(page);
          // Shifts are reported after the frame that made them.
          await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
          assert.deepEqual(await page.evaluate(() => globalThis.labsShifts), []);
          assert.deepEqual(page.errors, []);
        } finally {
          await page.closeAll();
        }
      });
    }
  }
});

// The window's font held back past the window's opening, as a slow network
// does: the window opens in the next font and keeps it, nothing moves when
// the font comes.
test('textops, 390 px, its font late: nothing moves when it comes', async () => {
  const kLate = 1500; // ms
  const page = await openPage(shared, 'textops.html', {
    context: kScreens[390],
    before: async (opened) => {
      await watchShifts(opened);
      await opened.route('**/fonts/tahoma.ttf', (route) => setTimeout(() => route.continue(), kLate));
    },
  });
  try {
    await page.waitForSelector('body[data-ready]', kWait);
    await page.waitForFunction(() => performance.getEntriesByType('resource')
      .some((entry) => entry.name.endsWith('/fonts/tahoma.ttf') && entry.responseEnd > 0), null, kWait);
    await page.evaluate(() => new Promise((done) => setTimeout(done, 200)));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.deepEqual(await page.evaluate(() => globalThis.labsShifts), []);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.closeAll();
  }
});

describe('a meta description on every page', () => {
  for (const { name, path, ready, description } of pages) {
    test(`${name}: what the table of descriptions says`, async () => {
      const page = await openPage(shared, path);
      try {
        await ready(page);
        const content = await page.getAttribute('meta[name=description]', 'content');
        if (description instanceof RegExp) assert.match(content, description);
        else assert.equal(content, description);
        assert.equal(await page.locator('meta[name=description]').count(), 1);
      } finally {
        await page.closeAll();
      }
    });
  }
});
