// Every page on a phone, 320 and 390 CSS pixels wide with touch: no
// sideways scrolling, controls of 24 × 24 at least, the terminal's letters
// of 12 pixels at least with fewer columns, the textops form in one column
// in tab order; the line being typed in view when an on-screen keyboard
// takes half the screen; no blinking under reduced motion. Screenshots at
// 390 go to LABS_WEB_SCREENSHOTS as web-phone-<page>.png.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, test } from 'node:test';

import { kPrograms, kSite, kWait, openPage, useBrowser, waitForState } from './browser_fixture.mjs';

const shared = useBrowser();
const kScreenshots = resolve(process.env.LABS_WEB_SCREENSHOTS ?? `${kSite}/../screenshots`);

const phone = (width, height = 740) => ({
  viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 2,
});

const pages = [
  { name: 'index', path: '', ready: (page) => page.waitForSelector('.programs a', kWait) },
  { name: 'textops', path: 'textops.html', ready: (page) => page.waitForSelector('body[data-ready]', kWait) },
  ...kPrograms.map((program) => ({
    name: program, path: `console.html?program=${program}`, ready: (page) => waitForState(page, 'reading'),
  })),
];

// What a phone shows of the page: its width against the screen's, the
// controls smaller than 24 × 24, the terminal's letters and size.
function measure(page) {
  return page.evaluate(() => {
    const small = [...document.querySelectorAll('a, button, input, select, textarea')]
      .filter((element) => !element.classList.contains('xterm-helper-textarea'))
      .filter((element) => element.getClientRects().length > 0)
      .map((element) => [element.id || element.textContent.trim(), element.getBoundingClientRect()])
      .filter(([, box]) => box.width < 24 || box.height < 24)
      .map(([name, box]) => `${name}: ${box.width} × ${box.height}`);
    const rows = document.querySelector('.xterm-rows');
    return {
      scrollWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      small,
      fontSize: rows ? parseFloat(getComputedStyle(rows).fontSize) : null,
      // The first line (50 characters) wraps at the last column of a phone.
      columns: rows ? document.querySelector('.xterm-rows > div').textContent.length : null,
    };
  });
}

describe('on a phone', () => {
  for (const width of [320, 390]) {
    for (const { name, path, ready } of pages) {
      test(`${name}, ${width} px: no sideways scrolling, targets of 24 × 24, legible letters`, async () => {
        const page = await openPage(shared, path, { context: phone(width) });
        await ready(page);
        const seen = await measure(page);
        assert.ok(seen.scrollWidth <= seen.width, `${seen.scrollWidth} px wide on a ${seen.width} px screen`);
        assert.deepEqual(seen.small, []);
        if (seen.fontSize !== null) {
          assert.ok(seen.fontSize >= 12, `letters of ${seen.fontSize} px`);
          assert.ok(seen.columns >= 20 && seen.columns < 80, `${seen.columns} columns`);
        }
        if (width === 390 && ['index', 'textops', 'maxfind'].includes(name)) {
          mkdirSync(kScreenshots, { recursive: true });
          const file = name === 'maxfind' ? 'console' : name;
          await page.screenshot({ path: `${kScreenshots}/web-phone-${file}.png`, scale: 'css' });
        }
        assert.deepEqual(page.errors, []);
        await page.closeAll();
      });
    }
  }

  test('the terminal keeps 80 × 25 where it fits, its scroll bar beside the text', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind', { context: { viewport: { width: 1024, height: 768 } } });
    await waitForState(page, 'reading');
    // The prompt and 60 digits wrap at the last column.
    await page.keyboard.insertText('1'.repeat(60));
    await page.waitForFunction(() => document.querySelectorAll('.xterm-rows > div')[2].textContent.trim() !== '');
    const size = await page.evaluate(() => [
      document.querySelectorAll('.xterm-rows > div')[1].textContent.length,
      document.querySelectorAll('.xterm-rows > div').length]);
    assert.deepEqual(size, [80, 25]);
    // The scroll bar stands beside the 80th column, not over it.
    const [textRight, barLeft] = await page.evaluate(() => [
      document.querySelector('.xterm-screen').getBoundingClientRect().right,
      document.querySelector('.xterm-scrollable-element > .scrollbar.vertical').getBoundingClientRect().left]);
    assert.ok(barLeft >= textRight, `the scroll bar at ${barLeft} px, the text up to ${textRight} px`);
    await page.closeAll();
  });

  test('textops at 320 px: one column in tab order, captions and frames kept, the buttons work', async () => {
    const page = await openPage(shared, 'textops.html', { context: phone(320) });
    await page.waitForSelector('body[data-ready]', kWait);
    const order = ['Edit1', 'Button1', 'Edit2', 'Button5', 'Button2', 'Button3', 'Button4'];
    const boxes = await Promise.all(order.map((id) => page.locator(`#${id}`).boundingBox()));
    boxes.slice(1).forEach((box, index) =>
      assert.ok(box.y >= boxes[index].y + boxes[index].height, `${order[index + 1]} under ${order[index]}`));
    const frames = await page.evaluate(() => ['GroupBox1', 'GroupBox2', 'RadioGroup1'].map((id) => {
      const frame = document.getElementById(id);
      return [frame.querySelector('.frame-caption').textContent, frame.querySelectorAll('button, input').length];
    }));
    assert.deepEqual(frames, [['Ввод', 2], ['Результат', 2], ['Операция', 3]]);
    const fontSize = await page.locator('#Button2').evaluate((element) => parseFloat(getComputedStyle(element).fontSize));
    assert.ok(fontSize >= 14, `letters of ${fontSize} px`);
    await page.locator('#Edit1').tap();
    await page.keyboard.type('мама мыла раму мама.');
    await page.locator('#Button3').tap();
    assert.equal(await page.inputValue('#Edit2'), 'мама мыла раму ');
    await page.closeAll();
  });

  test('the line being typed stays in view when an on-screen keyboard takes half the screen', async () => {
    const page = await openPage(shared, 'console.html?program=maxfind', { context: phone(390, 844) });
    await waitForState(page, 'reading');
    await page.keyboard.insertText('30\n');
    await waitForState(page, 'reading');
    await page.keyboard.insertText(`${'1\n'.repeat(20)}5`); // the cursor on the last rows
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.setViewportSize({ width: 390, height: 380 });
    await page.waitForFunction(() => {
      const box = document.querySelector('.xterm-helper-textarea').getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.visualViewport.height;
    }, null, kWait);
    await page.closeAll();
  });

  test('no blinking cursor under reduced motion', async () => {
    for (const [reducedMotion, blinks] of [['reduce', false], ['no-preference', true]]) {
      const page = await openPage(shared, 'console.html?program=maxfind', { context: { reducedMotion } });
      await waitForState(page, 'reading');
      assert.equal(await page.locator('.xterm-cursor-blink').count() > 0, blinks, reducedMotion);
      await page.closeAll();
    }
  });
});
