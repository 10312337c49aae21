// What the console page keeps of a run for Copy (web/site/js/clipboard.js's
// RunText): a short run whole, a long one as its beginning and its end with
// a line that says how much of the middle was left out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { RunText } from '../../web/site/js/clipboard.js';

const gapOf = (text) => text.split('\n').find((line) => line.startsWith('[…'));

test('a run up to both bounds is kept whole, however it arrives', () => {
  for (const pieces of [['abc\n', 'def'], ['a'.repeat(10), 'b'.repeat(10)], ['x'.repeat(20)], []]) {
    const kept = new RunText(10, 10);
    for (const piece of pieces) kept.add(piece);
    assert.equal(kept.text, pieces.join(''), JSON.stringify(pieces));
  }
});

test('a longer run: its first characters, the gap told in characters and lines, its last lines', () => {
  const lines = Array.from({ length: 1000 }, (_, i) => `line ${i}\n`);
  const kept = new RunText(100, 100);
  // In pieces of every size, as the Worker's batches come.
  for (let at = 0, size = 1; at < lines.length; at += size, size = (size % 7) + 1) {
    kept.add(lines.slice(at, at + size).join(''));
  }
  const whole = lines.join('');
  const { text } = kept;
  const [start, end] = text.split(/\[…[^\n]*\n/);
  assert.equal(start, `${whole.slice(0, 100)}\n`, 'the first 100 characters, then a line break');
  assert.ok(whole.endsWith(end), 'the end is the run\'s end');
  assert.ok(end.startsWith('line '), `the end begins with a whole line: ${end.slice(0, 20)}`);
  assert.ok(end.length <= 100 && end.length > 90, `${end.length} characters of the end`);
  const leftOut = whole.length - 100 - end.length;
  const leftOutLines = whole.slice(100, whole.length - end.length).split('\n').length - 1;
  assert.equal(gapOf(text), `[… здесь пропущена середина вывода — знаков: ${leftOut.toLocaleString('ru-RU')}, ` +
    `строк: ${leftOutLines.toLocaleString('ru-RU')}; скопированы его начало и конец …]`);
});

test('a flood on one line: the bounds hold and the counts add up to what came', () => {
  const kept = new RunText(1000, 1000);
  let total = 0;
  for (let i = 0; i < 10000; i += 1) {
    const piece = '0 '.repeat(64 + (i % 100));
    kept.add(piece);
    total += piece.length;
  }
  const { text } = kept;
  assert.ok(text.length < 4000, `${text.length} characters kept`);
  const leftOut = Number(/знаков: ([\d\s\u00a0]+)/.exec(gapOf(text))[1].replace(/\D/g, ''));
  assert.equal(text.length - gapOf(text).length - 2 + leftOut, total, 'kept and left out are all of it');
  assert.match(gapOf(text), /строк: 0;/);
  assert.ok(text.endsWith('0 0 '));
});
