// The built site in headless Chromium, as a person uses it: the console
// page typed key by key, the textops window clicked and typed into, the
// index, and the one-line notice where the pages cannot run. Screenshots of
// the index and the window page go to LABS_WEB_SCREENSHOTS.
//
//   node --test tests/web/browser/
// LABS_WEB_SITE: the built site (build/web/site); LABS_CHROMIUM: the browser.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { readFixture } from '../fixture.mjs';
import { kPrograms, kRoot, kSite, kWait, openPage, screenOf, useBrowser } from './browser_fixture.mjs';

const kScreenshots = resolve(process.env.LABS_WEB_SCREENSHOTS ?? `${kSite}/../screenshots`);

const shared = useBrowser();

// The clipboard's permissions, for a page that pastes.
const withClipboard = {
  before: (page, context) => context.grantPermissions(['clipboard-read', 'clipboard-write']),
};

// --- the console page -------------------------------------------------------

// A text written with CR LF line ends as the screen shows it.
function asScreen(text) {
  return text.split('\r\n').map((line) => line.trimEnd()).join('\n').replace(/\n+$/, '');
}

async function waitForScreen(page, expected, state) {
  try {
    await page.waitForFunction(([want, wantState]) => {
      const screen = [...document.querySelectorAll('.xterm-rows > div')]
        .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd())
        .join('\n').replace(/\n+$/, '');
      return document.body.dataset.state === wantState && screen === want;
    }, [expected, state], kWait);
  } catch {
    assert.equal(await screenOf(page), expected, `the screen while the program is ${state}`);
    assert.equal(await page.evaluate(() => document.body.dataset.state), state);
  }
}

// Types one line key by key and presses Enter; a correction first types a
// wrong digit after the first character and takes it back with Backspace.
async function typeLine(page, line, { correction = false } = {}) {
  const keys = [...line];
  for (const [index, key] of keys.entries()) {
    await page.keyboard.type(key);
    if (correction && index === 0) {
      await page.keyboard.type('7');
      await page.keyboard.press('Backspace');
    }
  }
  await page.keyboard.press('Enter');
}

// The terminal fixture of a program (tests/fixtures/<program>/terminal.txt):
// each '<' turn is on the screen while the program waits, and each '>' turn
// is typed then; the screen is the program's output with the typed lines
// echoed where it read them.
function terminalDialogue(program) {
  const fixture = readFixture(`${kRoot}/tests/fixtures/${program}/terminal.txt`);
  const { stdout } = fixture;
  let written = 0;
  let screen = '';
  const turns = fixture.dialogue.map(({ kind, text }) => {
    if (kind === '<') {
      // The output up to the end of this text, where the program waits.
      let end = stdout.indexOf(text, Math.max(0, written - text.length)) + text.length;
      if (end < text.length) throw new Error(`${program}: not in the output: ${text}`);
      end = Math.max(end, written);
      screen += stdout.slice(written, end);
      written = end;
      return { kind, text: screen, screen: asScreen(screen) };
    }
    screen += text;
    return { kind, line: text.replace(/\r\n$/, '') };
  });
  return { turns, screen: asScreen(screen + stdout.slice(written)), status: fixture.status };
}

describe('the console page', () => {
  for (const program of kPrograms) {
    test(`${program}: a dialogue typed key by key, with a Backspace correction`, async () => {
      const { turns, screen, status } = terminalDialogue(program);
      const page = await openPage(shared, `console.html?program=${program}`);
      let corrected = false;
      for (const turn of turns) {
        if (turn.kind === '<') {
          await waitForScreen(page, turn.screen, 'reading');
        } else {
          await typeLine(page, turn.line, { correction: !corrected && turn.line !== '' });
          corrected ||= turn.line !== '';
        }
      }
      await waitForScreen(page, screen, 'ended');
      assert.equal(await page.textContent('#status'),
        `Программа ${program} завершилась с кодом ${status}.`);
      assert.equal(await page.isVisible('#restart'), true);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });

    test(`${program}: the failure report on the same screen, exit status 1`, async () => {
      const { turns } = terminalDialogue(program);
      const firstPrompt = turns[0].text;
      const report = readFixture(`${kRoot}/tests/fixtures/maxfind/bad_element.txt`).stderr
        .replace('{program}', program);
      const page = await openPage(shared, `console.html?program=${program}`);
      await waitForScreen(page, asScreen(firstPrompt), 'reading');
      // The euro sign is not in code page 866: the program reads '?'.
      await typeLine(page, '€1');
      await page.waitForSelector('body[data-state=ended]', kWait);
      const expected = new RegExp(`^${escapeRegExp(asScreen(`${firstPrompt}?1\r\n${report}`))
        .replace('\\{hex8\\}', '[0-9A-F]{8}')}$`);
      assert.match(await screenOf(page), expected);
      assert.equal(await page.textContent('#status'), `Программа ${program} завершилась с кодом 1.`);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  test('a line longer than one read (128 bytes) reaches the program whole', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await page.waitForSelector('body[data-state=reading]', kWait);
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-state=reading]', kWait);
    // 150 blanks between the values: the line arrives over two reads.
    await page.keyboard.insertText(`5${' '.repeat(150)}9 2`);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.textContent !== null &&
      [...document.querySelectorAll('.xterm-rows > div')].some((row) =>
        row.textContent.startsWith('Индекс максимального элемента =2')), null, kWait);
    assert.match(await screenOf(page), /Исходный массив:\n5 9 2\n\nМаксимальный элемент массива =9\n/);
    await page.closeAll();
  });

  test('Backspace goes back over the end of a wrapped screen line', async () => {
    const { turns } = terminalDialogue('maxfind');
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForScreen(page, turns[0].screen, 'reading');
    // The prompt and 60 ones fill the 80 columns and wrap; 15 Backspaces
    // take back the wrapped part and more.
    await page.keyboard.insertText('1'.repeat(60));
    for (let i = 0; i < 15; i += 1) await page.keyboard.press('Backspace');
    await page.keyboard.type('2');
    await waitForScreen(page, asScreen(`${turns[0].text}${'1'.repeat(45)}2`), 'reading');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-state=ended]', kWait);
    assert.match(await screenOf(page), /^Invalid numeric input\.$/m, '45 ones and a 2 overflow');
    await page.closeAll();
  });

  // The line being typed, through a phone's turns and a window made
  // narrower and wider: after each change of width it stands whole after
  // its prompt and the cursor after its last character, so that a letter
  // typed then joins its end and Backspace takes that letter back; Escape
  // then takes back the whole line. 51 letters fill two screen lines of 41
  // columns (390 CSS px) exactly.
  for (const length of [130, 51]) {
    test(`a typed line of ${length} letters stays whole, the cursor after it, across changes of width`, async () => {
      const { turns } = terminalDialogue('maxfind');
      const prompt = turns[0].text.split('\r\n').at(-1);
      const page = await openPage(shared, 'console.html?program=maxfind',
        { context: { viewport: { width: 1280, height: 800 } } });
      await waitForScreen(page, turns[0].screen, 'reading');
      const typed = Array.from({ length }, (_, i) => String.fromCharCode(0x61 + (i % 26))).join('');
      await page.keyboard.insertText(typed);
      const line = async () => (await screenOf(page)).replace(/\n/g, '');
      for (const width of [390, 700, 320, 1280]) {
        await page.setViewportSize({ width, height: 800 });
        // The page fits the terminal to its width before the next paint.
        await page.evaluate(() => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(resolve))));
        await page.keyboard.type('X');
        assert.ok((await line()).endsWith(`${prompt}${typed}X`), `${width} px: ${await screenOf(page)}`);
        await page.keyboard.press('Backspace');
        assert.ok((await line()).endsWith(`${prompt}${typed}`), `${width} px: ${await screenOf(page)}`);
      }
      await page.keyboard.press('Escape');
      await page.keyboard.type('2');
      assert.ok((await line()).endsWith(`${prompt}2`), await screenOf(page));
      await page.keyboard.press('Enter');
      await waitForScreen(page, asScreen(`${turns[0].text}2\r\nВведите 2 элементов массива\r\n`),
        'reading');
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  // The same dialogue as typed; a tab is shown as a blank.
  const pastes = [
    { name: 'pasted lines arrive as typed lines, each after its prompt', text: '2\n2 1\n\n' },
    { name: 'values pasted from a table, a tab between them, stay two values', text: '2\n2\t1\n\n' },
  ];
  for (const { name, text } of pastes) {
    test(name, async () => {
      const page = await openPage(shared, 'console.html?program=selsort', withClipboard);
      const { turns, screen } = terminalDialogue('selsort');
      await waitForScreen(page, turns[0].screen, 'reading');
      await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
      await page.keyboard.press('Control+V');
      await waitForScreen(page, screen, 'ended');
      await page.closeAll();
    });
  }

  test('results stay after the end: a stray Enter starts nothing, the button starts a run below', async () => {
    const { turns, screen } = terminalDialogue('maxfind');
    const page = await openPage(shared, 'console.html?program=maxfind');
    for (const turn of turns) {
      if (turn.kind === '<') await waitForScreen(page, turn.screen, 'reading');
      else await typeLine(page, turn.line);
    }
    await waitForScreen(page, screen, 'ended');
    // Enter pressed again in the moment after the end, and later.
    await page.keyboard.press('Enter');
    await page.waitForTimeout(150);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    assert.equal(await screenOf(page), screen);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'ended');
    await page.click('#restart');
    await page.waitForSelector('body[data-state=reading]', kWait);
    const again = await screenOf(page);
    assert.ok(again.startsWith(`${screen}\n`) && again.endsWith(`\n${turns[0].screen}`), again);
    assert.equal(await page.isVisible('#restart'), false);
    assert.equal(await page.isVisible('#stop'), true);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('a program the site lacks is named in one line', async () => {
    const page = await openPage(shared, 'console.html?program=notepad');
    assert.equal(await page.textContent('#status'),
      'Нет такой программы: notepad. Выберите её на главной странице.');
    await page.closeAll();
  });
});

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// --- the textops window -----------------------------------------------------

async function openWindow() {
  const page = await openPage(shared, 'textops.html');
  await page.waitForSelector('body[data-ready]', kWait);
  return page;
}

const value = (page, id) => page.inputValue(`#${id}`);
const focused = (page) => page.evaluate(() => document.activeElement.id);

async function fill(page, id, text) {
  await page.click(`#${id}`);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

describe('the textops window', () => {
  test('the controls stand where the form puts them, at 150 % where it fits, in the form\'s font', async () => {
    const page = await openWindow();
    const scale = 1.5;
    const rows = [
      ['GroupBox1', 0, 0, 313, 65, 'Ввод'],
      ['Edit1', 8, 16, 297, 21, ''],
      ['Button1', 8, 40, 297, 17, 'Очистить'],
      ['RadioGroup1', 0, 64, 313, 73, 'Операция'],
      ['GroupBox2', 0, 144, 313, 65, 'Результат'],
      ['Edit2', 8, 160, 297, 21, ''],
      ['Button5', 8, 184, 297, 17, 'Очистить'],
      ['Button2', 8, 80, 297, 17, 'Удалить гласные'],
      ['Button3', 8, 96, 297, 17, 'Удалить повторяющиеся слова'],
      ['Button4', 8, 112, 297, 17, 'Сформировать массив из чисел'],
    ];
    const client = await page.locator('#client').boundingBox();
    const near = (actual, expected, what) => actual.forEach((value, index) =>
      assert.ok(Math.abs(value - expected[index] * scale) <= 1,
        `${what}: ${actual} is not ${expected} × ${scale}`));
    near([client.width, client.height], [313, 209], 'the client area');
    for (const [name, left, top, width, height, caption] of rows) {
      const box = await page.locator(`#${name}`).boundingBox();
      near([box.x - client.x, box.y - client.y, box.width, box.height],
        [left, top, width, height], name);
      const text = await page.locator(`#${name}`).evaluate((element) =>
        (element.tagName === 'INPUT' ? element.value
          : element.querySelector('.frame-caption')?.textContent ?? element.textContent));
      assert.equal(text, caption, name);
    }
    assert.equal(await page.textContent('#window-caption'), 'Лабораторная 8');
    assert.equal(await page.title(), 'Лабораторная 8');
    const font = await page.locator('#Button2').evaluate((element) => {
      const style = getComputedStyle(element);
      return [style.fontFamily.split(',')[0], style.fontSize];
    });
    // The font's size at 96 DPI; the form's zoom draws it 1.5 times larger.
    assert.deepEqual(font, ['"MS Sans Serif"', '11px']);
    assert.equal(await focused(page), 'Edit1');
    await page.closeAll();
  });

  test('the buttons run their handlers on the fields', async () => {
    const page = await openWindow();
    const steps = [
      // [text typed into Edit1 (null: left as it is), button, Edit1 after, Edit2 after]
      ['мама мыла раму мама.', 'Button3', 'мама мыла раму мама.', 'мама мыла раму '],
      ['аеи', 'Button2', 'аеи', ''],
      ['12 ab 5', 'Button4', '12 ab 5', '12 5 '],
      [null, 'Button4', '12 ab 5', '12 5 12 5 '],
      ['', 'Button4', '', '12 5 12 5 '],
    ];
    for (const [typed, button, edit1, edit2] of steps) {
      if (typed !== null) await fill(page, 'Edit1', typed);
      await page.click(`#${button}`);
      assert.equal(await value(page, 'Edit1'), edit1, `${button} on ${typed}`);
      assert.equal(await value(page, 'Edit2'), edit2, `${button} on ${typed}`);
    }
    await fill(page, 'Edit1', 'Привет, мир');
    await page.click('#Button2');
    assert.equal(await value(page, 'Edit2'), 'Првт, мр');
    await page.click('#Button1');
    assert.deepEqual([await value(page, 'Edit1'), await value(page, 'Edit2')], ['', 'Првт, мр']);
    await fill(page, 'Edit1', 'abc');
    await page.click('#Button5');
    assert.deepEqual([await value(page, 'Edit1'), await value(page, 'Edit2')], ['abc', '']);
    await page.closeAll();
  });

  test('a character Windows-1251 lacks crosses to the handler as ?', async () => {
    const page = await openWindow();
    await fill(page, 'Edit1', 'ü日😀xа€');
    await page.click('#Button2');
    assert.equal(await value(page, 'Edit2'), '???x€');
    await page.closeAll();
  });

  for (const [how, close] of [
    ['its button', (page) => page.click('#error-ok')],
    ['Enter', (page) => page.keyboard.press('Enter')],
    ['Escape', (page) => page.keyboard.press('Escape')],
  ]) {
    test(`the error box is modal, says what failed, and closes by ${how}`, async () => {
      const page = await openWindow();
      await fill(page, 'Edit1', '12 5abc 7');
      await page.locator('#Button4').focus();
      await page.keyboard.press('Space');
      await page.waitForSelector('#error-box[open]', kWait);
      assert.equal(await page.textContent('#error-caption'), 'textops');
      assert.equal(await page.textContent('#error-text'), '\'5abc\' is not a valid integer value.');
      assert.equal(await value(page, 'Edit2'), '12 ');
      assert.equal(await focused(page), 'error-ok');
      // While it is open the window takes no input: a click on a field
      // leaves the focus in the box.
      const edit1 = await page.locator('#Edit1').boundingBox();
      await page.mouse.click(edit1.x + 5, edit1.y + 5);
      assert.equal(await focused(page), 'error-ok');
      await close(page);
      await page.waitForSelector('#error-box:not([open])', { ...kWait, state: 'attached' });
      assert.equal(await focused(page), 'Button4', 'the focus returns where it was');
      assert.deepEqual([await value(page, 'Edit1'), await value(page, 'Edit2')],
        ['12 5abc 7', '12 ']);
      await page.click('#Button5');
      assert.equal(await value(page, 'Edit2'), '', 'the window works on');
      await page.closeAll();
    });
  }

  test('a pasted text is cut at its first line break', async () => {
    const page = await openPage(shared, 'textops.html', withClipboard);
    await page.waitForSelector('body[data-ready]', kWait);
    await page.evaluate(() => navigator.clipboard.writeText('один два\r\nтри'));
    await page.click('#Edit1');
    await page.keyboard.press('Control+V');
    assert.equal(await value(page, 'Edit1'), 'один два');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowRight');
    await page.evaluate(() => navigator.clipboard.writeText('X\nY'));
    await page.keyboard.press('Control+V');
    assert.equal(await value(page, 'Edit1'), 'оXдин два');
    await page.closeAll();
  });

  test('Tab and Shift+Tab go through the controls in tab order and on round the page; Space and Enter click', async () => {
    const page = await openWindow();
    const order = ['Edit1', 'Button1', 'Edit2', 'Button5', 'Button2', 'Button3', 'Button4'];
    const visited = [];
    for (let i = 0; i < order.length; i += 1) {
      visited.push(await focused(page));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(visited, order);
    await page.locator('#Edit1').focus();
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Все программы',
      'out of the form to the page\'s link');

    await page.click('#Edit1');
    await page.keyboard.type('мама');
    await page.keyboard.press('Enter'); // an edit has no default button
    assert.equal(await value(page, 'Edit2'), '');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab'); // Button2
    await page.keyboard.press('Space');
    assert.equal(await value(page, 'Edit2'), 'мм');
    await page.keyboard.press('Shift+Tab'); // Button5
    await page.keyboard.press('Enter');
    assert.equal(await value(page, 'Edit2'), '');
    await page.closeAll();
  });
});

// --- the site ---------------------------------------------------------------

describe('the site', () => {
  test('the index lists the seven programs and opens each', async () => {
    const page = await openPage(shared, '');
    const links = await page.$$eval('.programs a', (anchors) =>
      anchors.map((anchor) => [anchor.textContent, anchor.getAttribute('href')]));
    assert.deepEqual(links, [
      ['textops', 'textops.html'],
      ...kPrograms.map((program) => [program, `console.html?program=${program}`]),
    ]);
    await page.click('text=perfects');
    await page.waitForSelector('body[data-state=reading]', kWait);
    assert.equal(await page.textContent('h1'), 'perfects');
    mkdirSync(kScreenshots, { recursive: true });
    await page.goto(shared.site.url);
    await page.setViewportSize({ width: 900, height: 420 });
    await page.screenshot({ path: `${kScreenshots}/web-index.png` });
    await page.closeAll();
  });

  test('a screenshot of the window page', async () => {
    const page = await openWindow();
    await page.setViewportSize({ width: 540, height: 440 });
    await page.keyboard.type('мама мыла раму мама.');
    await page.click('#Button3');
    await page.screenshot({ path: `${kScreenshots}/web-textops.png` });
    await page.closeAll();
  });

  const notices = [
    { name: 'opened as files',
      open: (page, path) => {
        const url = pathToFileURL(`${kSite}/${path.split('?')[0]}`);
        url.search = path.split('?')[1] ?? '';
        return page.goto(url.href);
      },
      notice: /^Эти страницы открываются через веб-сервер, а не как файлы: в папке сайта запустите python3 -m http.server/ },
    { name: 'in a browser without WebAssembly',
      open: async (page, path) => {
        await page.addInitScript(() => { delete globalThis.WebAssembly; });
        await page.goto(new URL(path, shared.site.url).href);
      },
      notice: /^Этот браузер не выполняет WebAssembly: откройте страницу в современном браузере/ },
  ];
  for (const { name, open, notice } of notices) {
    test(`${name}, every page says in one line what to do instead`, async () => {
      for (const path of ['index.html', 'console.html?program=maxfind', 'textops.html']) {
        const page = await shared.browser.newPage();
        await open(page, path);
        await page.waitForSelector('#unsupported:visible', kWait);
        const text = await page.textContent('#unsupported');
        assert.match(text, notice, path);
        assert.doesNotMatch(text, /\n/, path);
        if (path !== 'index.html') {
          assert.equal(await page.isVisible('#terminal, #window, .controls'), false,
            `${path}: no program under it`);
          assert.equal(await page.isVisible('text=Все программы'), true, `${path}: the way back`);
        }
        await page.close();
      }
    });
  }
});
