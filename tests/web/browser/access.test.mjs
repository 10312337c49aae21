// The pages for a keyboard and a screen reader: axe-core's WCAG 2.2 AA and
// best-practice rules on every page and state, a walk through every page by
// keyboard alone, and the dialogue in the accessibility tree.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import {
  kPrograms, kRoot, kWait, logOf, openPage, screenOf, useBrowser, waitForState,
} from './browser_fixture.mjs';

const shared = useBrowser();
const kAxe = readFileSync(`${kRoot}/web/node_modules/axe-core/axe.min.js`, 'utf8');
const kRules = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

// axe's violations on the page as it stands: "rule (impact): targets".
async function violations(page) {
  await page.evaluate(kAxe);
  const found = await page.evaluate((tags) => globalThis.axe.run(document, {
    runOnly: { type: 'tag', values: tags },
  }).then((result) => result.violations.map((violation) =>
    `${violation.id} (${violation.impact}): ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`)),
  kRules);
  return found;
}

// The text of the log region as Chromium's own accessibility tree holds it,
// the tree a screen reader reads (playwright's ariaSnapshot reads the DOM):
// the names of the text nodes under the log, in order.
async function logInAccessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = [];
  const walk = (node) => {
    if (!node.ignored && node.role?.value === 'StaticText') texts.push(node.name?.value ?? '');
    for (const id of node.childIds ?? []) if (byId.has(id)) walk(byId.get(id));
  };
  const log = nodes.find((node) => !node.ignored && node.role?.value === 'log');
  if (log !== undefined) walk(log);
  return texts.join('\n');
}

// A console page's module held back: the page stays in its loading state.
function holdBackModule(page) {
  return page.route(/\/(programs\/maxfind\.(js|wasm)|js\/program_worker\.js)$/, () => {});
}

const states = [
  { name: 'the index', path: '' },
  { name: 'a console page loading', path: 'console.html?program=maxfind',
    before: holdBackModule, ready: (page) => waitForState(page, 'loading') },
  { name: 'a console page reading', path: 'console.html?program=maxfind',
    ready: (page) => waitForState(page, 'reading') },
  { name: 'a console page ended', path: 'console.html?program=maxfind',
    ready: async (page) => {
      await waitForState(page, 'reading');
      await page.keyboard.insertText('x');
      await page.keyboard.press('Enter');
      await waitForState(page, 'ended');
    } },
  { name: 'a console page failed', path: 'console.html?program=maxfind',
    before: (page) => page.route(/\/programs\/maxfind\.js$/, (route) => route.abort()),
    ready: (page) => waitForState(page, 'failed') },
  { name: 'a console page of an unknown program', path: 'console.html?program=notepad',
    ready: (page) => page.waitForSelector('#status:has-text("Нет такой программы")', kWait) },
  { name: 'textops ready', path: 'textops.html',
    ready: (page) => page.waitForSelector('body[data-ready]', kWait) },
  { name: 'textops with its error box open', path: 'textops.html',
    ready: async (page) => {
      await page.waitForSelector('body[data-ready]', kWait);
      await page.keyboard.type('5abc');
      await page.click('#Button4');
      await page.waitForSelector('#error-box[open]', kWait);
    } },
];

describe('axe-core finds no violation of WCAG 2.2 AA and best practice', () => {
  for (const width of [1280, 390, 320]) {
    for (const { name, path, before, ready } of states) {
      test(`${name}, ${width} px wide`, async () => {
        const page = await openPage(shared, path, {
          before, context: { viewport: { width, height: 800 }, isMobile: width < 500, hasTouch: width < 500 },
        });
        await ready?.(page);
        assert.deepEqual(await violations(page), []);
        assert.deepEqual(page.errors, []);
        await page.closeAll();
      });
    }
  }
});

describe('in forced colours (a high-contrast theme), still no violation', () => {
  for (const { name, path, ready } of states.filter((state) =>
    ['a console page reading', 'textops with its error box open', 'the index'].includes(state.name))) {
    test(name, async () => {
      const page = await openPage(shared, path, { context: { forcedColors: 'active' } });
      await ready?.(page);
      assert.deepEqual(await violations(page), []);
      await page.closeAll();
    });
  }
});

// The focused element as a person would name it.
const focusName = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element.id || element.getAttribute('aria-label') || element.textContent.trim();
});

// Tab to the next control of the page: past the last one the focus leaves
// the document (the browser's own controls, none in a headless browser).
async function tab(page, key = 'Tab') {
  do {
    await page.keyboard.press(key);
  } while (await page.evaluate(() => document.activeElement === document.body));
}

// Tab from the start of the page until the focus comes round again.
async function tabRound(page, limit = 20) {
  const visited = [];
  for (let i = 0; i < limit; i += 1) {
    await tab(page);
    const name = await focusName(page);
    if (visited.includes(name)) break;
    visited.push(name);
  }
  return visited;
}

describe('keyboard alone', () => {
  test('the index: every program reached by Tab and opened by Enter', async () => {
    const page = await openPage(shared, '');
    const visited = await tabRound(page);
    assert.deepEqual(visited, ['textops', ...kPrograms]);
    await page.keyboard.press('Shift+Tab'); // back to perfects
    await page.keyboard.press('Enter');
    await waitForState(page, 'reading');
    assert.equal(await page.textContent('h1'), 'perfects');
    await page.closeAll();
  });

  test('a console page: Tab leaves the terminal for every control, Escape clears the line, '
    + 'Stop and Copy work by keys, the focus is always visible', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind',
      { context: { permissions: ['clipboard-read', 'clipboard-write'] } });
    await waitForState(page, 'reading');
    await page.keyboard.type('12');
    await page.keyboard.press('Escape');
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.state === 'reading' &&
      document.querySelector('.xterm-rows').textContent.includes('Введите 1 элементов'), null, kWait);
    assert.match(await screenOf(page), /n=1\nВведите 1 элементов массива$/, 'Escape took back 12');

    // Round the page from the terminal: every control, then the terminal again.
    const visited = await tabRound(page);
    assert.deepEqual(visited, ['stop', 'copy-run', 'Все программы', 'Ввод для программы maxfind']);
    // tabRound stops where it came round: on Stop.
    const outlineOf = (selector) => page.evaluate((target) => {
      const style = getComputedStyle(target ? document.querySelector(target) : document.activeElement);
      return `${style.outlineStyle} ${style.outlineWidth}`;
    }, selector);
    for (let i = 0; i < 3; i += 1) {
      assert.match(await outlineOf(null), /^solid [2-9]/, `the focus shows on ${await focusName(page)}`);
      await tab(page);
    }
    assert.equal(await focusName(page), 'Ввод для программы maxfind');
    assert.match(await outlineOf('#terminal'), /^solid [2-9]/, 'the terminal shows that it has the focus');

    await page.keyboard.press('Tab'); // Stop
    await page.keyboard.press('Tab'); // Copy the whole run
    await page.keyboard.press('Enter');
    await page.waitForSelector('#copy-note:has-text("скопирован")', kWait);
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /Введите 1 элементов массива\n$/);
    await page.keyboard.press('Shift+Tab'); // Stop
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await page.keyboard.press('Tab'); // after a stop: the restart button comes next to the terminal
    assert.equal(await focusName(page), 'restart');
    await page.keyboard.press('Enter');
    await waitForState(page, 'reading');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('textops: the page\'s link and every control in tab order, and round again', async () => {
    const page = await openPage(shared, 'textops.html');
    await page.waitForSelector('body[data-ready]', kWait);
    await page.keyboard.type('мама мыла');
    const visited = await tabRound(page);
    assert.deepEqual(visited, ['Button1', 'Edit2', 'Button5', 'Button2', 'Button3', 'Button4',
      'Все программы', 'Edit1']);
    // Button2 by keys: focus it and press Space.
    await page.locator('#Edit1').focus();
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab');
    assert.equal(await focusName(page), 'Button2');
    await page.keyboard.press('Space');
    assert.equal(await page.inputValue('#Edit2'), 'мм мл');
    await page.closeAll();
  });
});

describe('a screen reader', () => {
  test('the dialogue is text in the accessibility tree, in a polite log; the input is named in Russian', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(page, 'reading');
    assert.equal((await logOf(page)).join('\n').split('\n').at(-1), 'Введите количество элементов n=',
      'the prompt is in the log once the program waits');
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await waitForState(page, 'reading');
    await page.keyboard.insertText('7 3');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() =>
      document.getElementById('transcript').textContent.includes('Индекс максимального элемента =1'),
    null, kWait);
    const tree = await page.locator('body').ariaSnapshot();
    const spoken = await logInAccessibilityTree(page);
    for (const line of ['Введите количество элементов n=', 'Введите 2 элементов массива', '7 3',
      'Максимальный элемент массива =7', 'Индекс максимального элемента =1']) {
      assert.ok(tree.includes(line), `${line} in the accessibility tree:\n${tree}`);
      assert.ok(spoken.includes(line), `${line} in Chromium's accessibility tree:\n${spoken}`);
    }
    assert.match(tree, /- log "Диалог программы"/);
    assert.match(tree, /textbox "Ввод для программы maxfind"/);
    const log = await page.locator('#transcript');
    assert.equal(await log.getAttribute('role'), 'log', 'a log region is polite by its role');
    assert.equal(await page.locator('h1').count(), 1);
    // New output is added to the log a batch at a time, in whole lines; the
    // prompt is an entry of its own once the program waits, and so is the
    // answer typed after it.
    const entries = await logOf(page);
    assert.deepEqual(entries.slice(0, 5), ['Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.',
      'Введите количество элементов n=', '2', 'Введите 2 элементов массива', '7 3'], entries.join('\n'));
    assert.equal(entries.slice(5).join('\n'),
      '\nИсходный массив:\n7 3 \n\nМаксимальный элемент массива =7\nИндекс максимального элемента =1');
    await page.closeAll();
  });

  test('textops: fields named by their frames, the two Очистить buttons told apart', async () => {
    const page = await openPage(shared, 'textops.html');
    await page.waitForSelector('body[data-ready]', kWait);
    const tree = await page.locator('body').ariaSnapshot();
    assert.match(tree, /heading "Лабораторная 8" \[level=1\]/);
    assert.match(tree, /group "Ввод":\n(\s+- text: Ввод\n)?\s+- textbox "Ввод"/);
    assert.match(tree, /group "Результат":\n(\s+- text: Результат\n)?\s+- textbox "Результат"/);
    assert.match(tree, /group "Операция":[\s\S]*button "Удалить гласные"/);
    const described = await page.evaluate(() => ['Button1', 'Button5'].map((id) => {
      const button = document.getElementById(id);
      const description = document.getElementById(button.getAttribute('aria-describedby'));
      return [button.textContent, description.textContent];
    }));
    assert.deepEqual(described, [['Очистить', 'поле «Ввод»'], ['Очистить', 'поле «Результат»']]);
    await page.closeAll();
  });
});
