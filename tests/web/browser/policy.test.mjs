// The pages under their content security policy: every page declares one
// that lets scripts be only the site's own files and WebAssembly; every page
// in every state (loading, at a prompt, running, ended, failed, the window
// and its error box, kept offline, the notices) works under it with no
// violation reported; a browser that cannot run WebAssembly under it gets
// the one-line notice.
//
//   node --test tests/web/browser/policy.test.mjs   (LABS_WEB_SITE: build/web/site)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { kRoot, kSite, useBrowser } from './browser_fixture.mjs';

const kPages = ['index.html', 'console.html', 'textops.html'];
const kWait = { timeout: 20000 };

const shared = useBrowser();

// A context whose pages record every policy violation, as the event and as
// the browser's console says it.
async function watchedContext() {
  const context = await shared.browser.newContext();
  await context.addInitScript(() => {
    globalThis.labsViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      globalThis.labsViolations.push(`${event.effectiveDirective} ${event.blockedURI}`);
    });
    // Every state a console page goes through, in order, also those it
    // passes within one task (a program already at its prompt when the
    // page's script starts goes from loading to reading at once): the
    // observer is told of changes in batches, so each change's value is
    // the value the next change found, and the last one's the current.
    globalThis.labsStates = [];
    new MutationObserver((changes) => {
      const states = globalThis.labsStates;
      for (const change of changes) {
        if (states.length > 0) states[states.length - 1] = change.oldValue;
        states.push(document.body.dataset.state);
      }
    }).observe(document, {
      attributes: true, attributeOldValue: true, subtree: true, attributeFilter: ['data-state'],
    });
  });
  context.violations = [];
  context.on('console', (message) => {
    if (/Content Security Policy|Refused to/i.test(message.text())) context.violations.push(message.text());
  });
  context.on('weberror', (error) => context.violations.push(`error: ${error.error().message}`));
  return context;
}

async function violationsOf(page, context) {
  return [...await page.evaluate(() => globalThis.labsViolations), ...context.violations];
}

const states = (page) => page.evaluate(() => globalThis.labsStates);

// Answers each of the program's reads with "1" until it ends.
async function runToEnd(page) {
  for (let turn = 0; turn < 20; turn += 1) {
    await page.waitForSelector('body[data-state=reading], body[data-state=ended]', kWait);
    const seen = (await states(page)).length;
    if ((await states(page)).at(-1) === 'ended') return;
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await page.waitForFunction((before) => globalThis.labsStates.length > before, seen, kWait);
  }
  assert.fail(`no end after 20 lines: ${await states(page)}`);
}

describe('the content security policy', () => {
  test('every page declares the same one: only the site\'s scripts and WebAssembly', () => {
    const policies = kPages.map((name) => {
      const html = readFileSync(`${kSite}/${name}`, 'utf8');
      const found = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html);
      assert.ok(found, `${name}: no policy`);
      return found[1];
    });
    assert.equal(new Set(policies).size, 1, 'the pages differ');
    // The one the project writes down, one directive a line.
    const written = readFileSync(`${kRoot}/web/content-security-policy.txt`, 'utf8').split('\n')
      .map((line) => line.replace(/#.*/, '').trim()).filter((line) => line !== '');
    assert.deepEqual(policies[0].split('; '), written);
    const directives = new Map(policies[0].split(';').map((item) => {
      const [name, ...sources] = item.trim().split(/\s+/);
      return [name, sources];
    }));
    assert.deepEqual(directives.get('script-src'), ["'self'", "'wasm-unsafe-eval'"]);
    assert.deepEqual(directives.get('default-src'), ["'self'"]);
    assert.deepEqual(directives.get('worker-src'), ["'self'"]);
    assert.deepEqual(directives.get('object-src'), ["'none'"]);
  });

  test('an inline script, and eval in a script of the site\'s own, are refused and reported', async () => {
    const context = await watchedContext();
    // A file of the site's own that tries eval (the browser's tools may
    // evaluate whatever they like, so the try must come from the page).
    await context.route('**/eval-probe.js', (route) => route.fulfill({
      contentType: 'text/javascript',
      body: 'try { globalThis.evalRan = eval("true"); } catch { globalThis.evalRan = false; }',
    }));
    const page = await context.newPage();
    await page.goto(`${shared.site.url}index.html`);
    await page.evaluate(() => new Promise((loaded) => {
      const inline = document.createElement('script');
      inline.textContent = 'globalThis.inlineRan = true;';
      document.head.append(inline);
      const probe = document.createElement('script');
      probe.src = 'eval-probe.js';
      probe.onload = loaded;
      document.head.append(probe);
    }));
    assert.equal(await page.evaluate(() => globalThis.inlineRan ?? false), false);
    assert.equal(await page.evaluate(() => globalThis.evalRan), false);
    const violations = await page.evaluate(() => globalThis.labsViolations);
    assert.ok(violations.some((line) => line.startsWith('script-src-elem inline')), violations.join('\n'));
    assert.ok(violations.some((line) => line.startsWith('script-src eval')), violations.join('\n'));
    await context.close();
  });

  test('the console page in every state, kept offline too: no violation', async () => {
    const context = await watchedContext();
    const page = await context.newPage();
    await page.goto(`${shared.site.url}console.html?program=maxfind`);
    await runToEnd(page);
    await page.click('#restart');
    await page.waitForSelector('body[data-state=reading]', kWait);
    await page.waitForSelector('html[data-offline=kept]', { ...kWait, state: 'attached' });
    await page.reload(); // now from the kept site
    await runToEnd(page);
    for (const wanted of ['loading', 'running', 'reading', 'ended']) {
      assert.ok((await states(page)).includes(wanted), `never ${wanted}: ${await states(page)}`);
    }
    assert.deepEqual(await violationsOf(page, context), []);
    await page.goto(`${shared.site.url}console.html?program=nothing`);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, kWait);
    assert.deepEqual(await violationsOf(page, context), []);
    await context.close();
  });

  test('a program that cannot start: the failure shown, no violation', async () => {
    const context = await watchedContext();
    await context.route('**/programs/maxfind.wasm', (route) => route.fulfill({ status: 404 }));
    const page = await context.newPage();
    await page.goto(`${shared.site.url}console.html?program=maxfind`);
    await page.waitForSelector('body[data-state=failed]', kWait);
    assert.match(await page.textContent('#status'), /\S/);
    assert.deepEqual(await violationsOf(page, context), []);
    await context.close();
  });

  test('the index and the window with its buttons and error box: no violation', async () => {
    const context = await watchedContext();
    const page = await context.newPage();
    await page.goto(shared.site.url);
    await page.waitForSelector('.programs a', kWait);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await violationsOf(page, context), []);
    await page.goto(`${shared.site.url}textops.html`);
    await page.waitForSelector('body[data-ready]', kWait);
    await page.fill('#Edit1', 'мама мыла раму мама. 12 5abc');
    for (const button of ['Button2', 'Button3', 'Button5', 'Button4']) await page.click(`#${button}`);
    await page.waitForSelector('#error-box[open]', kWait);
    await page.click('#error-ok');
    await page.click('#Button1');
    // The window's font, the site's own, loads under the policy.
    assert.deepEqual(await page.evaluate(async () =>
      (await document.fonts.load('11px "Wine Tahoma"', 'Ж')).map((face) => face.status)), ['loaded']);
    await page.waitForSelector('html[data-offline=kept]', { ...kWait, state: 'attached' });
    assert.deepEqual(await violationsOf(page, context), []);
    await context.close();
  });

  test('a browser that runs no WebAssembly under the policy gets the one-line notice', async () => {
    const context = await watchedContext();
    // The policy without 'wasm-unsafe-eval', as a browser that predates it reads it.
    await context.route(/\.html(\?|$)/, async (route) => {
      const response = await route.fetch();
      const html = (await response.text()).replace(" 'wasm-unsafe-eval'", '');
      await route.fulfill({ response, body: html });
    });
    for (const path of kPages.map((name) => (name === 'console.html' ? `${name}?program=maxfind` : name))) {
      const page = await context.newPage();
      await page.goto(`${shared.site.url}${path}`);
      await page.waitForSelector('#unsupported:visible', kWait);
      assert.match(await page.textContent('#unsupported'), /^Этот браузер не выполняет WebAssembly/, path);
      if (path !== 'index.html') {
        assert.equal(await page.isVisible('#terminal, #window, .controls'), false, path);
        assert.equal(await page.isVisible('text=Все программы'), true, `${path}: the way back`);
      }
      await page.close();
    }
    await context.close();
  });
});
