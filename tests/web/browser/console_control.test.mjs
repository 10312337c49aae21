// The console page's controls and the text that reaches it without keys:
// copying through the clipboard, stopping a program by Ctrl+C or Stop (also
// in the middle of a long computation, with the page responsive), and text
// from an input method or a phone keyboard arriving as typed lines.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { kWait, logOf, openPage, screenOf, stateOf, useBrowser, waitForState } from './browser_fixture.mjs';

const shared = useBrowser();
const kClipboard = { permissions: ['clipboard-read', 'clipboard-write'] };
const kStopped = 'Программа maxfind остановлена (Ctrl+C), код завершения 0xC000013A.';

const clipboardOf = (page) => page.evaluate(() => navigator.clipboard.readText());

// Waits until a line that starts with text has been shown (it may have
// scrolled out of the terminal's rows since: the page's log keeps it).
function waitForLine(page, text) {
  return page.waitForFunction((start) => [...document.querySelectorAll('#transcript > div')]
    .flatMap((entry) => entry.textContent.split('\n')).some((line) => line.startsWith(start)),
  text, kWait);
}

const waitForStatus = (page, text, options = kWait) =>
  page.waitForFunction((wanted) => document.getElementById('status').textContent === wanted,
    text, options);

// Waits until the terminal's rows have stayed the same for half a second:
// the program prints nothing meanwhile.
function waitForStillScreen(page) {
  return page.waitForFunction(() => {
    const rows = document.querySelector('.xterm-rows').textContent;
    const now = performance.now();
    if (globalThis.labsRows !== rows) {
      globalThis.labsRows = rows;
      globalThis.labsRowsSince = now;
    }
    return now - globalThis.labsRowsSince > 500;
  }, null, { ...kWait, polling: 100 });
}

// Drags the mouse over the terminal's first row: a selection of its text.
async function selectFirstRow(page) {
  const row = await page.locator('.xterm-rows > div').first().boundingBox();
  await page.mouse.move(row.x + 1, row.y + row.height / 2);
  await page.mouse.down();
  await page.mouse.move(row.x + row.width - 2, row.y + row.height / 2, { steps: 5 });
  await page.mouse.up();
}

describe('copy', () => {
  for (const keys of ['Control+C', 'Control+Insert', 'Control+Shift+C']) {
    test(`${keys} copies the selection and leaves the program running`, async () => {
      const page = await openPage(shared, 'console.html?program=maxfind', { context: kClipboard });
      await waitForState(page, 'reading');
      await page.evaluate(() => navigator.clipboard.writeText('before'));
      await selectFirstRow(page);
      await page.keyboard.press(keys);
      await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text !== 'before'),
        null, kWait);
      assert.equal(await clipboardOf(page), 'Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.');
      assert.equal(await stateOf(page), 'reading');
      await page.keyboard.type('1');
      await page.keyboard.press('Enter');
      await waitForLine(page, 'Введите 1 элементов');
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  test('the whole run, beyond the terminal\'s scrollback, with and without the clipboard API', async () => {
    const copies = [];
    for (const withApi of [true, false]) {
      const page = await openPage(shared, 'console.html?program=selsort', {
        context: kClipboard,
        // As on plain http elsewhere than localhost: no clipboard API. The
        // old way's copy is recorded as the selection it copies.
        before: withApi ? undefined : (p) => p.addInitScript(() => {
          Object.defineProperty(navigator, 'clipboard', { value: undefined });
          const copy = document.execCommand.bind(document);
          document.execCommand = (command, ...rest) => {
            const holder = document.activeElement;
            globalThis.copied = holder.value.slice(holder.selectionStart, holder.selectionEnd);
            return copy(command, ...rest);
          };
        }),
      });
      await waitForState(page, 'reading');
      const values = Array.from({ length: 3000 }, (_, i) => 3000 - i);
      await page.keyboard.insertText(`${values.length}\n${values.join('\n')}\n`);
      await waitForLine(page, 'Массив после сортировки');
      await waitForState(page, 'reading');
      await page.click('#copy-run');
      await page.waitForSelector('#copy-note:has-text("скопирован")', kWait);
      copies.push(withApi ? await clipboardOf(page) : await page.evaluate(() => globalThis.copied));
      await page.closeAll();
    }
    const [copied, copiedTheOldWay] = copies;
    const lines = copied.split('\n');
    // The terminal keeps 1000 lines of scrollback; the run is longer.
    assert.ok(lines.length > 3000, `${lines.length} lines`);
    assert.deepEqual(lines.slice(0, 4), ['Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.',
      'Введите количество элементов n=3000', 'Введите 3000 элементов массива', '3000']);
    assert.match(copied, /\nМассив после сортировки:\n1 2 3 4 5 .* 2999 3000 $/);
    assert.equal(copiedTheOldWay, copied);
  });
});

describe('stop', () => {
  test('Ctrl+C with nothing selected stops the program: ^C, exit status 0xC000013A, said on the page', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind', { context: kClipboard });
    await waitForState(page, 'reading');
    await page.keyboard.type('12');
    await page.keyboard.press('Control+C');
    await waitForState(page, 'ended');
    assert.equal(await page.textContent('#status'), kStopped);
    assert.match(await screenOf(page), /n=12\^C$/);
    assert.equal(await page.isVisible('#stop'), false);
    assert.equal(await page.isVisible('#restart'), true);
    // A key after the stop reaches nothing.
    await page.keyboard.type('5');
    await page.keyboard.press('Enter');
    assert.match(await screenOf(page), /n=12\^C$/);
    // The line typed before the stop, as the screen shows it, in the log
    // and in the run's copy.
    assert.deepEqual((await logOf(page)).slice(-2), ['Введите количество элементов n=', '12^C']);
    await page.click('#copy-run');
    await page.waitForSelector('#copy-note:not(:empty)', kWait);
    assert.match(await clipboardOf(page), /\nВведите количество элементов n=12\^C\n$/);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('Stop in the middle of a long computation: the page answers throughout, the stop is at once', async () => {
    const page = await openPage(shared, 'console.html?program=selsort');
    await waitForState(page, 'reading');
    // 10^5 values in descending order: a selection sort of many seconds.
    const count = 100000;
    const values = Array.from({ length: count }, (_, i) => count - i).join(' ');
    await page.keyboard.insertText(`${count}\n${values}\n`);
    // Sorting: the screen still, the page saying that the program works.
    await waitForStatus(page, 'Программа selsort работает…');
    await waitForStillScreen(page);
    // While it sorts, the page's main thread is free: a frame comes within a
    // moment, and a click on Stop ends the program.
    const frameDelay = await page.evaluate(() => new Promise((resolve) => {
      const start = performance.now();
      requestAnimationFrame(() => resolve(performance.now() - start));
    }));
    assert.ok(frameDelay < 1000, `a frame after ${frameDelay} ms`);
    assert.equal(await stateOf(page), 'running', 'still sorting');
    await page.click('#stop');
    await waitForState(page, 'ended', { timeout: 2000 });
    assert.equal(await page.textContent('#status'),
      'Программа selsort остановлена (Ctrl+C), код завершения 0xC000013A.');
    assert.doesNotMatch(await screenOf(page), /Отсортированный/);
    assert.match(await screenOf(page), /\^C$/);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('an array too large for the page: the page stays responsive and Stop ends the program', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(page, 'reading');
    await page.keyboard.insertText('500000000\n');
    await page.waitForFunction(() => document.body.dataset.state !== 'reading', null, kWait);
    // However the allocation goes (refused: the out-of-memory report, status
    // 1; granted: the program goes on), the page answers meanwhile.
    const answered = await page.evaluate(() => new Promise((resolve) => {
      const start = performance.now();
      setTimeout(() => resolve(performance.now() - start), 0);
    }));
    assert.ok(answered < 1000, `the page answered after ${answered} ms`);
    const state = await stateOf(page);
    if (state === 'ended') {
      assert.match(await screenOf(page), /\nException EOutOfMemory in module maxfind at [0-9A-F]{8}\.\nOut of memory\.$/);
      assert.equal(await page.textContent('#status'), 'Программа maxfind завершилась с кодом 1.');
    } else {
      await page.click('#stop');
      await waitForState(page, 'ended', { timeout: 2000 });
      assert.equal(await page.textContent('#status'), kStopped);
    }
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});

describe('text without keys arrives as typed lines', () => {
  test('a text inserted in one event, with line breaks', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(page, 'reading');
    await page.keyboard.insertText('2\n10\n20\n');
    await waitForLine(page, 'Индекс максимального элемента =2');
    assert.match(await screenOf(page),
      /n=2\nВведите 2 элементов массива\n10\n20\n\nИсходный массив:\n10 20\n\nМаксимальный элемент массива =20\n/);
    assert.ok((await logOf(page)).join('\n').includes('\n10\n20\n'), 'the log has the typed lines too');
    await page.closeAll();
  });

  test('a phone keyboard\'s composition, its Backspace and Enter as editing commands', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(page, 'reading');
    const cdp = await page.context().newCDPSession(page);
    // A word composed and committed, as an input method gives it.
    await cdp.send('Input.imeSetComposition', { text: '3', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.imeSetComposition', { text: '39', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.insertText', { text: '39' });
    // Backspace and Enter as Chromium's Android keyboards send them: a key
    // with no code of its own (229), then the editing command.
    const command = (inputType) => page.evaluate((type) => {
      const textarea = document.querySelector('.xterm-helper-textarea');
      textarea.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true }));
      const event = new InputEvent('beforeinput', { inputType: type, bubbles: true, cancelable: true });
      textarea.dispatchEvent(event);
      textarea.dispatchEvent(new KeyboardEvent('keyup', { key: 'Unidentified', keyCode: 229, bubbles: true }));
      return event.defaultPrevented;
    }, inputType);
    assert.equal(await command('deleteContentBackward'), true);
    assert.equal(await command('insertLineBreak'), true);
    await waitForLine(page, 'Введите 3 элементов');
    await cdp.send('Input.imeSetComposition', { text: '7 8 9', selectionStart: 5, selectionEnd: 5 });
    await cdp.send('Input.insertText', { text: '7 8 9' });
    assert.equal(await command('insertParagraph'), true);
    await waitForLine(page, 'Индекс максимального элемента =3');
    assert.match(await screenOf(page), /n=3\nВведите 3 элементов массива\n7 8 9\n/);
    await page.closeAll();
  });
});

// Every text the status line takes, in order, from the page's start on.
const recordStatus = (page) => page.addInitScript(() => {
  globalThis.labsSaid = [];
  document.addEventListener('DOMContentLoaded', () => {
    const status = document.getElementById('status');
    new MutationObserver(() => globalThis.labsSaid.push(status.textContent))
      .observe(status, { childList: true, characterData: true, subtree: true });
  });
});
const saidOf = (page) => page.evaluate(() => globalThis.labsSaid);

describe('the status line says whose turn it is', () => {
  test('waiting for input, working once a computation lasts, how the program ended; politely', async () => {
    const page = await openPage(shared, 'console.html?program=selsort', { before: recordStatus });
    const status = page.locator('#status');
    assert.equal(await status.getAttribute('role'), 'status', 'a status region is polite by its role');
    assert.equal(await status.getAttribute('aria-live'), null);
    await waitForStatus(page, 'Программа selsort ждёт ввода.');
    // A quick step between two prompts changes nothing: nothing to hear.
    await page.keyboard.type('40000');
    await page.keyboard.press('Enter');
    await waitForLine(page, 'Введите 40000 элементов');
    assert.deepEqual(await saidOf(page), ['Программа selsort ждёт ввода.']);
    // A sort of some seconds: working, then waiting again at the closing pause.
    const values = Array.from({ length: 40000 }, (_, i) => 40000 - i).join(' ');
    await page.keyboard.insertText(`${values}\n`);
    await waitForStatus(page, 'Программа selsort работает…');
    await waitForStatus(page, 'Программа selsort ждёт ввода.', { timeout: 60000 });
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    assert.deepEqual(await saidOf(page), ['Программа selsort ждёт ввода.', 'Программа selsort работает…',
      'Программа selsort ждёт ввода.', 'Программа selsort завершилась с кодом 0.']);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});

// The page as it meets a program's wait a few frames after the output
// before it (a busy machine): each wait message held back 0.2 s.
const waitsLate = (opened) => opened.addInitScript(() => {
  const listen = Worker.prototype.addEventListener;
  Worker.prototype.addEventListener = function (type, listener, ...rest) {
    if (type !== 'message') return listen.call(this, type, listener, ...rest);
    return listen.call(this, type, (event) => {
      if (event.data?.type === 'read') setTimeout(() => listener(event), 200);
      else listener(event);
    }, ...rest);
  };
});

describe('the log reads like the console', () => {
  for (const [when, before] of [['as they come', undefined], ['each wait a few frames late', waitsLate]]) {
    test(`the banner, each prompt and each answer entries of their own, each answer once, before what follows it (${when})`, async () => {
      const page = await openPage(shared, 'console.html?program=maxfind', { before });
      await waitForState(page, 'reading');
      await page.keyboard.type('2');
      await page.keyboard.press('Enter');
      await waitForLine(page, 'Введите 2 элементов');
      await waitForState(page, 'reading');
      await page.keyboard.type('5 9');
      await page.keyboard.press('Enter');
      await waitForLine(page, 'Индекс максимального элемента =2');
      const entries = await logOf(page);
      assert.deepEqual(entries.slice(0, 5), ['Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.',
        'Введите количество элементов n=', '2', 'Введите 2 элементов массива', '5 9'], entries.join('|'));
      assert.equal(entries.at(-1), 'Индекс максимального элемента =2', 'the last line before the pause alone');
      assert.equal(entries.slice(5, -1).join('\n').replace(/^\n+/, ''),
        'Исходный массив:\n5 9 \n\nМаксимальный элемент массива =9');
      await page.keyboard.press('Enter');
      await waitForState(page, 'ended');
      assert.deepEqual(await logOf(page), entries, 'an empty answer and the end add nothing');
      await page.closeAll();
    });
  }

  // Chromium tells a screen reader the page's changes in batches at most
  // every 0.15 s once the page has loaded, and those of one batch in an
  // order of its own: two entries, or an entry and the status line's turn,
  // come a batch apart, or the later one may be heard first.
  test('its entries and the status line\'s turns a batch apart, so that they are heard in order', async () => {
    const kBatch = 150;
    const page = await openPage(shared, 'console.html?program=maxfind', {
      before: (opened) => opened.addInitScript(() => {
        globalThis.labsTold = [];
        document.addEventListener('DOMContentLoaded', () => {
          const note = (what) => globalThis.labsTold.push({ what, at: performance.now() });
          // Each entry added; each change of the status line's text.
          new MutationObserver((records) => records.forEach((record) => record.addedNodes.forEach(() => note('log'))))
            .observe(document.getElementById('transcript'), { childList: true });
          new MutationObserver(() => note('status')).observe(document.getElementById('status'),
            { childList: true, characterData: true, subtree: true });
        });
      }),
    });
    await waitForState(page, 'reading');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await waitForLine(page, 'Введите 3 элементов');
    await waitForState(page, 'reading');
    // Typed at once: the answer waits for its batch, the program's output
    // and its prompt each for theirs.
    await page.keyboard.insertText('4 8 6\n\n');
    await waitForState(page, 'ended');
    const told = await page.evaluate(() => globalThis.labsTold);
    const loaded = told.findIndex(({ what }) => what === 'log');
    const gaps = told.slice(loaded + 1).map(({ what, at }, i) => ({ what, gap: at - told[loaded + i].at }));
    assert.ok(gaps.length >= 7, JSON.stringify(told));
    assert.deepEqual(gaps.filter(({ gap }) => gap < kBatch), [], JSON.stringify(gaps));
    const entries = await logOf(page);
    assert.deepEqual(entries.slice(0, 5), ['Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.',
      'Введите количество элементов n=', '3', 'Введите 3 элементов массива', '4 8 6'], entries.join('|'));
    assert.equal(entries.slice(5).join('\n').replace(/^\n+/, ''),
      'Исходный массив:\n4 8 6 \n\nМаксимальный элемент массива =8\nИндекс максимального элемента =2');
    assert.equal(told.at(-1).what, 'status', 'the end is said after the last entry');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('lines typed ahead: each logged once, in the order typed, where the program reads it', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(page, 'reading');
    await page.keyboard.insertText('3\n4\n8\n6\n');
    await waitForLine(page, 'Индекс максимального элемента =2');
    const logged = (await logOf(page)).join('\n');
    assert.equal(logged, 'Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.\nВведите количество элементов n=\n3\n' +
      'Введите 3 элементов массива\n4\n8\n6\n\nИсходный массив:\n4 8 6 \n\nМаксимальный элемент массива =8\n' +
      'Индекс максимального элемента =2');
    await page.closeAll();
  });
});

describe('a program that cannot be loaded', () => {
  // Each: a file of the page refused, and the reason the page gives.
  const kFailures = [
    { file: 'programs/maxfind.wasm', answer: (route) => route.abort('internetdisconnected'),
      reason: 'файл programs/maxfind.wasm не получен (нет связи с сервером)' },
    { file: 'programs/maxfind.wasm', answer: (route) => route.fulfill({ status: 404, body: '' }),
      reason: 'файл programs/maxfind.wasm не получен (сервер ответил 404)' },
    { file: 'programs/maxfind.js', answer: (route) => route.abort('internetdisconnected'),
      reason: 'файл programs/maxfind.js не получен (нет связи с сервером или файла нет на нём)' },
    { file: 'xterm/xterm.mjs', answer: (route) => route.abort('internetdisconnected'),
      reason: 'файл xterm/xterm.mjs не получен (нет связи с сервером или файла нет на нём)' },
    // The widget's style sheet, which the first paint does not wait for.
    { file: 'xterm/xterm.css', answer: (route) => route.abort('internetdisconnected'),
      reason: 'файл xterm/xterm.css не получен (нет связи с сервером или файла нет на нём)' },
  ];
  for (const { file, answer, reason } of kFailures) {
    test(`${file} refused (${reason.replace(/.*\(/, '').replace(')', '')}): said within seconds, with what to do`, async () => {
      const page = await openPage(shared, 'console.html?program=maxfind', {
        before: (p, context) => context.route(`**/${file}`, answer),
      });
      const started = Date.now();
      await waitForState(page, 'failed', { timeout: 3000 });
      assert.equal(await page.textContent('#status'), `Программа maxfind не загрузилась: ${reason}. ` +
        'Проверьте соединение с сервером и обновите страницу (F5).');
      assert.ok(Date.now() - started < 3000);
      assert.equal(await page.isVisible('#stop'), false);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }
});

describe('the controls where they mean something', () => {
  test('on a phone Stop names no key; with a keyboard it names Ctrl+C', async () => {
    const phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
    for (const [options, label] of [[phone, 'Остановить'], [{}, 'Остановить (Ctrl+C)']]) {
      const page = await openPage(shared, 'console.html?program=maxfind', { context: options });
      await waitForState(page, 'reading');
      assert.equal(await page.innerText('#stop'), label);
      await page.closeAll();
    }
  });

  test('an unknown program\'s page offers nothing to copy', async () => {
    const page = await openPage(shared, 'console.html?program=nosuch');
    await page.waitForSelector('#status:has-text("Нет такой программы")', kWait);
    assert.equal(await page.isVisible('#copy-run'), false);
    assert.equal(await page.isVisible('#stop'), false);
    const known = await openPage(shared, 'console.html?program=maxfind');
    await waitForState(known, 'reading');
    assert.equal(await known.isVisible('#copy-run'), true);
    await page.closeAll();
    await known.closeAll();
  });
});
