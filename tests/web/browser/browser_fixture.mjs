// What the browser tests of the pages share: the built site served on
// 127.0.0.1, one headless Chromium, pages whose script errors are kept, and
// the console page's screen and state as a person sees them.
//
// LABS_WEB_SITE: the built site (build/web/site); LABS_CHROMIUM: the browser.
import { dirname, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchChromium } from '../chromium.mjs';
import { serveSite } from '../site_server.mjs';

export const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
// The console programs, as the site's assembly listed them.
export const { kConsolePrograms: kPrograms } = await import(pathToFileURL(`${kSite}/js/programs.js`).href);
export const kWait = { timeout: 10000 };

// Sets up the site and the browser for the test file that calls it.
export function useBrowser() {
  const shared = {};
  before(async () => {
    shared.site = await serveSite(kSite);
    shared.browser = await launchChromium();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.site?.close();
  });
  return shared;
}

// A fresh page in a context of its own (options: a phone's viewport, the
// clipboard's permissions); page.errors collects its script errors.
export async function openPage(shared, path, { context: options = {}, before: prepare } = {}) {
  const context = await shared.browser.newContext(options);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await prepare?.(page, context);
  await page.goto(new URL(path, shared.site.url).href);
  page.closeAll = () => context.close();
  return page;
}

// The terminal's screen as a person reads it: its rows without the blanks
// at their ends, without the empty rows below the text.
//
// Output reaches the screen a moment after the page has it (the terminal
// parses on a timer and draws on the next frame), so the rows are read
// once they have stayed the same over a timer and two frames.
export function screenOf(page) {
  return page.evaluate(async () => {
    const read = () => [...document.querySelectorAll('.xterm-rows > div')]
      .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd())
      .join('\n').replace(/\n+$/, '');
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0)).then(frame).then(frame);
    let screen = read();
    for (let tries = 0; tries < 50; ++tries) {
      await settle();
      const again = read();
      if (again === screen) break;
      screen = again;
    }
    return screen;
  });
}

export const stateOf = (page) => page.evaluate(() => document.body.dataset.state);

export function waitForState(page, state, options = kWait) {
  return page.waitForSelector(`body[data-state=${state}]`, options);
}

// The entries of the page's own log of the dialogue: whole lines, a batch
// of them each.
export function logOf(page) {
  return page.evaluate(() => [...document.querySelectorAll('#transcript > div')]
    .map((row) => row.textContent));
}
