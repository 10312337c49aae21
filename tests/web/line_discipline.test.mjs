// The console's cooked input (web/site/js/line_discipline.js) on its own:
// keys in, echo and the bytes of each read out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CodePage } from '../../web/site/js/codepage.js';
import { ConsoleInput } from '../../web/site/js/line_discipline.js';

const cp866 = new CodePage('ibm866');

function console866() {
  const screen = [];
  const input = new ConsoleInput(cp866, (text) => screen.push(text));
  return { input, screen };
}

const bytes = (text) => [...cp866.encode(text)];
const crlf = [13, 10];
const erase = '\b \b';

// Each row: keys typed while one read of 128 bytes waits, what that read
// gets, and what the screen shows.
const oneLine = [
  { name: 'digits and Enter', keys: '12\r', read: [...bytes('12'), ...crlf],
    screen: '12\r\n' },
  { name: 'Backspace takes back the last character', keys: '13\x7f2\r',
    read: [...bytes('12'), ...crlf], screen: `13${erase}2\r\n` },
  { name: 'Ctrl+H is Backspace too', keys: '13\b2\r', read: [...bytes('12'), ...crlf],
    screen: `13${erase}2\r\n` },
  { name: 'Backspace on an empty line does nothing', keys: '\x7f\x7f7\r',
    read: [...bytes('7'), ...crlf], screen: '7\r\n' },
  { name: 'an empty line is CR LF alone', keys: '\r', read: crlf, screen: '\r\n' },
  { name: 'Russian letters in code page 866', keys: 'Ёж\r', read: [0xf0, 0xa6, ...crlf],
    screen: 'Ёж\r\n' },
  { name: 'a character the code page lacks is ?', keys: '5€\r',
    read: [0x35, 0x3f, ...crlf], screen: '5?\r\n' },
  { name: 'a character beyond 16 bits is one ?', keys: '😀\r', read: [0x3f, ...crlf],
    screen: '?\r\n' },
  { name: 'half of a surrogate pair is one ?', keys: 'a\ud83db\r', read: [0x61, 0x3f, 0x62, ...crlf],
    screen: 'a?b\r\n' },
  { name: 'cursor keys add nothing', keys: '1\x1b[D\x1bOP2\r', read: [...bytes('12'), ...crlf],
    screen: '12\r\n' },
  { name: 'Ctrl+C adds nothing', keys: '1\x032\r', read: [...bytes('12'), ...crlf],
    screen: '12\r\n' },
  { name: 'a pasted tab is a tab, shown as a blank', keys: '1\t2\t\x7f\r',
    read: [0x31, 0x09, 0x32, ...crlf], screen: `1 2 ${erase}\r\n` },
  { name: 'LF is Enter', keys: '4\n', read: [...bytes('4'), ...crlf], screen: '4\r\n' },
  { name: 'Ctrl+Z then Enter is the end of input', keys: '\x1a\r', read: [], screen: '^Z\r\n' },
  { name: 'Ctrl+Z after the start is a character', keys: '1\x1a\r', read: [0x31, 0x1a, ...crlf],
    screen: '1^Z\r\n' },
  { name: 'Backspace takes back ^Z whole', keys: '\x1a\x7f8\r', read: [0x38, ...crlf],
    screen: '^Z\b\b  \b\b8\r\n' },
];

for (const row of oneLine) {
  test(`one line: ${row.name}`, async () => {
    const { input, screen } = console866();
    const read = input.read(128);
    input.type(row.keys);
    assert.deepEqual([...(await read)], row.read);
    assert.equal(screen.join(''), row.screen);
  });
}

test('lines typed ahead and taken at once: each as if typed while a read waits', () => {
  const { input, screen } = console866();
  input.type(oneLine.map((row) => row.keys).join(''));
  assert.deepEqual(input.takeLines().map((line) => [[...line.bytes], line.screen]),
    oneLine.map((row) => [row.read, row.screen]));
  assert.deepEqual(screen, [], 'nothing echoed');
});

test('keys typed key by key reach the waiting read at Enter', async () => {
  const { input, screen } = console866();
  let done = false;
  const read = input.read(128).then((line) => { done = true; return line; });
  for (const key of ['4', '2']) {
    input.type(key);
    await Promise.resolve();
    assert.equal(done, false);
  }
  input.type('\r');
  assert.deepEqual([...(await read)], [...bytes('42'), ...crlf]);
  assert.deepEqual(screen, ['4', '2', '\r\n']);
});

test('Escape pressed as a key of its own clears the line typed before it', async () => {
  const { input, screen } = console866();
  const lines = [];
  input.entered = (line) => lines.push(line);
  const read = input.read(128);
  input.type('\x1b'); // on an empty line: nothing
  input.type('1\x1a');
  input.type('\x1b'); // ^Z takes two places on the screen
  input.type('3\r');
  assert.deepEqual([...(await read)], [...bytes('3'), ...crlf]);
  assert.equal(screen.join(''), `1^Z${'\b'.repeat(3)}   ${'\b'.repeat(3)}3\r\n`);
  assert.deepEqual(lines, ['3'], 'the finished line as the screen shows it');
});

test('a line longer than a read arrives over several reads, the line end last', async () => {
  const { input } = console866();
  input.type(`${'7'.repeat(300)}\r`);
  const parts = [];
  for (;;) {
    const part = await input.read(128);
    parts.push(part.length);
    if (part.at(-1) === 10) break;
  }
  assert.deepEqual(parts, [128, 128, 46]);
});

test('a read of exactly the line leaves the line end for the next read', async () => {
  const { input } = console866();
  input.type(`${'1'.repeat(128)}\r`);
  assert.equal((await input.read(128)).length, 128);
  assert.deepEqual([...(await input.read(128))], crlf);
});

test('a paste of 10^5 lines is served in linear time, each line echoed at its read', async () => {
  const { input, screen } = console866();
  const count = 100000;
  input.type(Array.from({ length: count }, (_, i) => `${i}\n`).join(''));
  for (let i = 0; i < count; i += 1) {
    const line = await input.read(128);
    if (i === count - 1) assert.deepEqual([...line], [...bytes(String(i)), ...crlf]);
  }
  assert.equal(screen.length, count, 'one echo per line');
  assert.equal(screen[count - 1], `${count - 1}\r\n`);
});

test('lines typed ahead are taken without echo, at most a given number at a time', () => {
  const { input, screen } = console866();
  input.type('1\r2\x7f3\r\x1a\r4');
  const taken = input.takeLines(2);
  assert.deepEqual(taken.map((line) => [[...line.bytes], line.screen, line.plain]), [
    [[...bytes('1'), ...crlf], '1\r\n', '1'],
    [[...bytes('3'), ...crlf], `2${erase}3\r\n`, '3'],
  ]);
  assert.equal(taken[0].bytes.buffer, taken[1].bytes.buffer, 'the bytes of a message in one buffer');
  assert.deepEqual(input.takeLines().map((line) => [[...line.bytes], line.screen]), [[[], '^Z\r\n']],
    'the end of input is an empty line');
  assert.deepEqual(input.takeLines(), [], 'the 4 being typed stays');
  assert.deepEqual(screen, [], 'nothing echoed');
});

test('a read never goes past the end of its line', async () => {
  const { input } = console866();
  input.type('1\r2\r');
  assert.deepEqual([...(await input.read(128))], [0x31, ...crlf]);
  assert.deepEqual([...(await input.read(128))], [0x32, ...crlf]);
});

test('pasted lines are echoed one by one, each when its read comes, as typed lines', async () => {
  const { input, screen } = console866();
  input.type('5\r\n-3\n9');
  assert.deepEqual(screen, [], 'nothing shows before the program reads');
  screen.push('<prompt 1>');
  assert.deepEqual([...(await input.read(128))], [...bytes('5'), ...crlf]);
  screen.push('<prompt 2>');
  assert.deepEqual([...(await input.read(128))], [...bytes('-3'), ...crlf]);
  screen.push('<prompt 3>');
  const third = input.read(128);
  input.type('\x7f8\r');
  assert.deepEqual([...(await third)], [...bytes('8'), ...crlf]);
  assert.equal(screen.join(''), `<prompt 1>5\r\n<prompt 2>-3\r\n<prompt 3>9${erase}8\r\n`);
});

test('after the end of input the next line is read again', async () => {
  const { input } = console866();
  input.type('\x1a\r6\r');
  assert.deepEqual([...(await input.read(128))], []);
  assert.deepEqual([...(await input.read(128))], [0x36, ...crlf]);
});

test('closing answers the waiting read with the end of input and drops what was typed', async () => {
  const { input, screen } = console866();
  const read = input.read(128);
  input.type('12');
  input.close();
  assert.deepEqual([...(await read)], []);
  input.type('3\r');
  assert.deepEqual([...(await input.read(128))], []);
  assert.equal(screen.join(''), '12');
});

test('a second read while one waits is the caller\'s error', () => {
  const { input } = console866();
  input.read(128);
  assert.throws(() => input.read(128), /already waiting/);
});
