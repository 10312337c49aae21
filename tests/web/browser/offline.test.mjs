// The site kept by its service worker (sw.js): after a first visit to any
// one page every page works with the network gone and the server stopped;
// a new site
// replaces the kept one, but never under a page whose program runs.
//
//   node --test tests/web/browser/offline.test.mjs   (LABS_WEB_SITE: build/web/site)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../chromium.mjs';
import { serveSite } from '../site_server.mjs';
import { kPrograms } from './browser_fixture.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kWait = { timeout: 30000 };

let browser;
const folders = [];

before(async () => { browser = await launchChromium(); });
after(async () => {
  await browser?.close();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
});

// A copy of the built site that a test may change and stop serving.
function copyOfSite() {
  const folder = mkdtempSync(join(tmpdir(), 'labs-site-'));
  folders.push(folder);
  cpSync(kSite, folder, { recursive: true });
  return folder;
}

const versionOf = (folder) =>
  /"version":"([0-9a-f]{16})"/.exec(readFileSync(`${folder}/sw.js`, 'utf8'))[1];

async function open(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return page;
}

// Waits until the page's program stands at its first prompt (the window
// laid out, on the textops page; the list, on the index).
async function ready(page) {
  const path = new URL(page.url()).pathname;
  if (path.endsWith('/console.html')) await page.waitForSelector('body[data-state=reading]', kWait);
  else if (path.endsWith('/textops.html')) await page.waitForSelector('body[data-ready]', kWait);
  else await page.waitForSelector('.programs a', kWait);
  assert.deepEqual(page.errors, [], page.url());
}

const keptCaches = (page) => page.evaluate(async () =>
  (await caches.keys()).filter((name) => name.startsWith('labs-')));

// Every page of the site, as a visitor opens it.
const kPages = ['', 'index.html', 'textops.html', ...kPrograms.map((name) => `console.html?program=${name}`)];

describe('the site without a network', () => {
  // Whichever page is the first, the whole site is kept after that visit.
  for (const first of ['', 'textops.html', 'console.html?program=maxfind']) {
    test(`after a first visit to ${first || 'the index'} alone, every page works offline`, async () => {
      const folder = copyOfSite();
      const site = await serveSite(folder);
      const context = await browser.newContext();
      try {
        const page = await open(context, `${site.url}${first}`);
        await ready(page);
        await page.waitForSelector('html[data-offline=kept]', { ...kWait, state: 'attached' });
        assert.deepEqual(await keptCaches(page), [`labs-${versionOf(folder)}`]);
        await site.close();
        await context.setOffline(true);
        await page.reload();
        await ready(page);
        for (const path of kPages) {
          await page.goto(`${site.url}${path}`);
          await ready(page);
          if (path.startsWith('console.html')) {
            // The kept program runs: its first prompt stands in the terminal.
            assert.match(await page.textContent('.xterm-rows'), /\S/, path);
          } else if (path === '') {
            assert.equal(await page.locator('.programs a').count(), 7);
          }
        }
      } finally {
        await context.close();
        await site.close();
      }
    });
  }
});

describe('where the browser allows no service worker', () => {
  test('plain http away from localhost: every page works online', async () => {
    const site = await serveSite(kSite);
    const context = await browser.newContext();
    // The site under a name that is not localhost, each request answered by
    // the server at 127.0.0.1.
    const away = 'http://labs.example/';
    await context.route(`${away}**`, async (route) => {
      const response = await route.fetch({ url: route.request().url().replace(away, site.url) });
      await route.fulfill({ response });
    });
    try {
      for (const path of ['', 'console.html?program=maxfind', 'textops.html']) {
        const page = await open(context, `${away}${path}`);
        await ready(page);
        assert.equal(await page.evaluate(() => isSecureContext || 'serviceWorker' in navigator), false);
        await page.close();
      }
    } finally {
      await context.close();
      await site.close();
    }
  });
});

describe('a new site', () => {
  test('replaces the kept one once no page of the old one is open, never under a running program', async () => {
    const folder = copyOfSite();
    let site = await serveSite(folder);
    const { port } = new URL(site.url);
    const context = await browser.newContext();
    try {
      const running = await open(context, `${site.url}console.html?program=maxfind`);
      await ready(running);
      await running.waitForSelector('html[data-offline=kept]', { ...kWait, state: 'attached' });
      const oldVersion = versionOf(folder);

      // A new build of the site, on the same address.
      await site.close();
      const index = readFileSync(`${folder}/index.html`, 'utf8');
      writeFileSync(`${folder}/index.html`, index.replace('</main>', '<p id="new-build">новая сборка</p>\n</main>'));
      execFileSync('python3', [`${kRoot}/web/assemble_site.py`, folder, '--finish']);
      const newVersion = versionOf(folder);
      assert.notEqual(newVersion, oldVersion);
      site = await serveSite(folder, { port });

      // A visit while the old program runs: the old site still, the new one
      // installed beside it, waiting.
      const visit = await open(context, site.url);
      await ready(visit);
      assert.equal(await visit.locator('#new-build').count(), 0);
      await visit.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (registration.waiting === null) await new Promise((done) => setTimeout(done, 100));
      });
      assert.deepEqual((await keptCaches(visit)).sort(), [`labs-${newVersion}`, `labs-${oldVersion}`].sort());
      // The running program goes on with its own files.
      await running.keyboard.type('2');
      await running.keyboard.press('Enter');
      await running.waitForSelector('body[data-state=reading]', kWait);
      assert.deepEqual(running.errors, []);

      await running.close();
      await visit.close();
      // With no page of the old site open, the next visit gets the new one.
      let page;
      for (let attempt = 0; ; attempt += 1) {
        page = await open(context, site.url);
        await ready(page);
        if (await page.locator('#new-build').count() === 1 || attempt === 20) break;
        await page.close();
        await sleep(250);
      }
      assert.equal(await page.textContent('#new-build'), 'новая сборка');
      assert.deepEqual(await keptCaches(page), [`labs-${newVersion}`]);
    } finally {
      await context.close();
      await site.close();
    }
  });
});
