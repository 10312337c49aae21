// The textops window as a screen reader meets it, read from Chromium's own
// accessibility tree: what the status region says after each click (the
// same result twice said twice), the error box named, described and read
// with the window still in the tree, the focus held in the box; the box on
// a phone over a dimmed window.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { kWait, openPage, useBrowser } from './browser_fixture.mjs';

const shared = useBrowser();

async function openWindow(context) {
  const page = await openPage(shared, 'textops.html', { context });
  await page.waitForSelector('body[data-ready]', kWait);
  return page;
}

const focused = (page) => page.evaluate(() => document.activeElement.id);

// Chromium's accessibility tree, each node with its role, name, description,
// properties, DOM id and the text of the StaticText nodes below it.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const ids = new Map();
  const { root } = await cdp.send('DOM.getDocument');
  for (const id of await page.evaluate(() => [...document.querySelectorAll('[id]')].map((element) => element.id))) {
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
    const { node } = await cdp.send('DOM.describeNode', { nodeId });
    ids.set(node.backendNodeId, id);
  }
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textOf = (node) => (node.role?.value === 'StaticText' ? node.name?.value ?? ''
    : (node.childIds ?? []).map((child) => byId.get(child)).filter((child) => child && !child.ignored)
      .map(textOf).join(''));
  return nodes.filter((node) => !node.ignored).map((node) => ({
    id: ids.get(node.backendDOMNodeId),
    role: node.role?.value,
    name: node.name?.value ?? '',
    description: node.description?.value ?? '',
    properties: Object.fromEntries((node.properties ?? []).map((property) => [property.name, property.value.value])),
    text: textOf(node),
  }));
}

async function nodeOf(page, id) {
  return (await accessibilityTree(page)).find((node) => node.id === id);
}

// What the status region says, as the accessibility tree has it, and the
// element that says it (a new one each time).
async function saying(page) {
  const node = await nodeOf(page, 'announcement');
  const paragraph = await page.evaluateHandle(() => document.querySelector('#announcement > p'));
  return { node, paragraph };
}

// Focuses the button and presses Space, as a keyboard user clicks.
async function press(page, button) {
  await page.locator(`#${button}`).focus();
  await page.keyboard.press('Space');
}

async function fill(page, text) {
  await page.locator('#Edit1').fill(text);
}

describe('after each click, the status region says what the field now holds', () => {
  test('an operation, the same one again, an empty result, no number, both Очистить', async () => {
    const page = await openWindow();
    const region = await nodeOf(page, 'announcement');
    assert.equal(region.role, 'status');
    assert.equal(region.properties.live, 'polite');
    assert.equal(region.properties.atomic, true);
    assert.equal(region.text, '', 'nothing said before the first click');

    const steps = [
      // [text put into Edit1 (null: left as it is), button, what is said]
      ['мама мыла', 'Button2', 'Результат: мм мл'],
      [null, 'Button2', 'Результат: мм мл'],
      [null, 'Button2', 'Результат: мм мл'],
      ['мама мыла раму мама.', 'Button3', 'Результат: мама мыла раму'],
      ['аеи', 'Button2', 'Результат: пусто'],
      ['12 ab 5', 'Button4', 'Результат: 12 5'],
      ['', 'Button4', 'Результат: 12 5'],
      ['8', 'Button4', 'Результат: 12 5 8'],
      ['x', 'Button1', 'Ввод: пусто'],
      [null, 'Button1', 'Ввод: пусто'],
      [null, 'Button5', 'Результат: пусто'],
      [null, 'Button5', 'Результат: пусто'],
    ];
    let before = await saying(page);
    let raw = null;
    for (const [typed, button, said] of steps) {
      const what = `${button} on ${JSON.stringify(typed)}`;
      if (typed !== null) await fill(page, typed);
      await press(page, button);
      assert.equal(await focused(page), button, `${what}: the focus stays on the button`);
      const now = await saying(page);
      assert.equal(now.node.text.trim(), said, what);
      assert.ok(await page.evaluate(([old, fresh]) => old !== fresh && !old?.isConnected,
        [before.paragraph, now.paragraph]), `${what}: said by a new paragraph in place of the last`);
      // A screen reader (Orca) passes over a text the same as the last one
      // it was given: a repeated saying reaches it as a different text.
      assert.notEqual(now.node.text, raw, `${what}: a text other than the last one`);
      raw = now.node.text;
      before = now;
    }
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('after a failure, what the numbers before it left, once the error box is closed', async () => {
    const page = await openWindow();
    await fill(page, '7');
    await press(page, 'Button4');
    assert.equal((await saying(page)).node.text.trim(), 'Результат: 7');
    for (const [typed, close, said] of [
      ['12 5abc 7', 'Escape', 'Результат: 7 12'],
      ['5abc', 'Enter', 'Результат: 7 12'],
    ]) {
      const before = (await saying(page)).node.text;
      await fill(page, typed);
      await press(page, 'Button4');
      await page.waitForSelector('#error-box[open]', kWait);
      assert.equal((await saying(page)).node.text, before,
        `${typed}: nothing said over the box while it is read`);
      await page.keyboard.press(close);
      await page.waitForSelector('#error-box:not([open])', { ...kWait, state: 'attached' });
      assert.equal(await focused(page), 'Button4', `${close}: the focus back on the button`);
      assert.equal((await saying(page)).node.text.trim(), said, `${typed}, then ${close}`);
    }
    await page.closeAll();
  });
});

describe('the error box for a screen reader', () => {
  test('named by its caption, described by its message, the window still in the tree beneath it', async () => {
    const page = await openWindow();
    await fill(page, '12 5abc 7');
    await press(page, 'Button4');
    await page.waitForSelector('#error-box[open]', kWait);
    const tree = await accessibilityTree(page);
    const box = tree.find((node) => node.id === 'error-box');
    assert.equal(box.role, 'dialog');
    assert.equal(box.name, 'textops');
    assert.equal(box.description, '\'5abc\' is not a valid integer value.');
    const ok = tree.find((node) => node.id === 'error-ok');
    assert.deepEqual([ok.role, ok.name, ok.properties.focused], ['button', 'OK', true]);
    // The screen reader's place was the button that opened the box: were it
    // gone from the tree when the focus moved, the box would not be read.
    const opener = tree.find((node) => node.id === 'Button4');
    assert.equal(opener?.name, 'Сформировать массив из чисел', 'the button that opened the box');
    assert.ok(tree.some((node) => node.id === 'Edit2' && node.role === 'textbox'), 'the fields with it');
    assert.deepEqual(tree.filter((node) => node.role === 'form').map((node) => node.id), [],
      'no unnamed form in the box to be spoken as one');
    await page.closeAll();
  });

  test('Tab, Shift+Tab, a click or a focus elsewhere leave the focus on OK; Enter closes it', async () => {
    const page = await openWindow();
    await fill(page, '5abc');
    await press(page, 'Button4');
    await page.waitForSelector('#error-box[open]', kWait);
    for (const key of ['Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Tab']) {
      await page.keyboard.press(key);
      assert.equal(await focused(page), 'error-ok', `after ${key}`);
    }
    for (const id of ['Edit1', 'Button2']) {
      const box = await page.locator(`#${id}`).boundingBox();
      await page.mouse.click(box.x + 4, box.y + 4);
      assert.equal(await focused(page), 'error-ok', `a click on ${id}`);
      await page.evaluate((target) => document.getElementById(target).click(), id);
      await page.evaluate((target) => document.getElementById(target).focus(), id);
      assert.equal(await focused(page), 'error-ok', `a focus moved to ${id}`);
    }
    await page.locator('.site-nav a').evaluate((link) => link.focus());
    assert.equal(await focused(page), 'error-ok', 'the page\'s link');
    assert.equal(await page.inputValue('#Edit2'), '', 'a click behind the box ran no handler');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#error-box:not([open])', { ...kWait, state: 'attached' });
    assert.equal(await focused(page), 'Button4');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'Button3', 'the window works on');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});

describe('the error box in view', () => {
  for (const width of [390, 1280]) {
    test(`${width} px: the box whole in the middle of the view, over the window`, async () => {
      const mobile = width < 500;
      const page = await openWindow({ viewport: { width, height: 740 }, isMobile: mobile, hasTouch: mobile });
      await fill(page, '5abc');
      await press(page, 'Button4');
      await page.waitForSelector('#error-box[open]', kWait);
      const seen = await page.evaluate(() => {
        const box = document.getElementById('error-box').getBoundingClientRect();
        const edit = document.getElementById('Edit1').getBoundingClientRect();
        const atEdit = document.elementFromPoint(edit.x + 4, edit.y + 4);
        return {
          box: [box.left, box.top, box.right, box.bottom],
          view: [innerWidth, innerHeight],
          middle: [(box.left + box.right) / 2 - innerWidth / 2, (box.top + box.bottom) / 2 - innerHeight / 2],
          atEdit: atEdit.id,
          backdrop: getComputedStyle(atEdit).backgroundColor,
        };
      });
      const [left, top, right, bottom] = seen.box;
      assert.ok(left >= 0 && top >= 0 && right <= seen.view[0] && bottom <= seen.view[1],
        `the box ${seen.box} whole in a view of ${seen.view}`);
      assert.ok(seen.middle.every((offset) => Math.abs(offset) <= 1), `off the middle by ${seen.middle}`);
      assert.equal(seen.atEdit, 'error-backdrop', 'the backdrop lies over the fields');
      // On a phone the box stands on the fields: the window behind is dimmed.
      const alpha = Number(seen.backdrop.match(/rgba?\((?:[\d.]+, ){3}([\d.]+)\)/)?.[1] ?? 1);
      if (mobile) assert.ok(alpha >= 0.3, `the backdrop is ${seen.backdrop}`);
      else assert.equal(alpha, 0, `the window in sight as behind a system box: ${seen.backdrop}`);
      await page.closeAll();
    });
  }

  test('the form\'s font: here when the window opens, or else the next one kept', async () => {
    const page = await openWindow();
    const faces = await page.evaluate(() => [...document.fonts]
      .map((font) => [font.family, font.display, font.status]));
    assert.deepEqual(faces, [['Wine Tahoma', 'optional', 'loaded']]);
    await page.closeAll();
  });
});
