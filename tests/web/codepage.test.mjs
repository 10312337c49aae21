// Both code pages of the web edition, both ways, from the browser's decoder.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CodePage } from '../../web/site/js/codepage.js';

const rows = [
  { label: 'ibm866', text: 'Аа Яя Ёё', bytes: [0x80, 0xa0, 0x20, 0x9f, 0xef, 0x20, 0xf0, 0xf1] },
  { label: 'ibm866', text: '░╬', bytes: [0xb0, 0xce] },
  { label: 'ibm866', text: '€Ђ', bytes: [0x3f, 0x3f] },
  { label: 'windows-1251', text: 'Аа Яя Ёё', bytes: [0xc0, 0xe0, 0x20, 0xdf, 0xff, 0x20, 0xa8, 0xb8] },
  { label: 'windows-1251', text: '€Ђ№', bytes: [0x88, 0x80, 0xb9] },
  { label: 'windows-1251', text: '░ü', bytes: [0x3f, 0x3f] },
  { label: 'windows-1251', text: '\u0098', bytes: [0x98] },
  { label: 'windows-1251', text: 'a😀b', bytes: [0x61, 0x3f, 0x62] },
  { label: 'windows-1251', text: '\ud800', bytes: [0x3f] },
];

for (const { label, text, bytes } of rows) {
  test(`${label}: ${JSON.stringify(text)}`, () => {
    const codePage = new CodePage(label);
    assert.deepEqual([...codePage.encode(text)], bytes);
  });
}

test('every byte decodes to a character that encodes back to it', () => {
  for (const label of ['ibm866', 'windows-1251']) {
    const codePage = new CodePage(label);
    const all = Uint8Array.from({ length: 256 }, (_, byte) => byte);
    assert.deepEqual([...codePage.encode(codePage.decode(all))], [...all], label);
  }
});
