// A dialogue fixture (tests/fixtures/<program>/*.txt, see tests/e2e/fixtures.py)
// read as the text a screen shows: ↵ is CR LF, ␣ a blank at the end of a
// line, \xHH a byte of code page 866.
import { readFileSync } from 'node:fs';

const cp866 = new TextDecoder('ibm866');

function decodeLayout(text) {
  return text.replace(/\n/g, '').replace(/↵/g, '\r\n').replace(/␣/g, ' ')
    .replace(/\\(x[0-9A-Fa-f]{2}|[nrt\\])/g, (_, code) => {
      if (code.startsWith('x')) return cp866.decode(Uint8Array.of(parseInt(code.slice(1), 16)));
      return { n: '\n', r: '\r', t: '\t', '\\': '\\' }[code];
    });
}

// {stdout, stderr, status, dialogue: [{kind: '<' | '>', text}]}
export function readFixture(path) {
  const sections = {};
  let current = null;
  for (const line of readFileSync(path, 'utf8').split(/(?<=\n)/)) {
    if (line.startsWith('--- ')) {
      current = line.slice(4).trim();
      sections[current] = '';
    } else if (current !== null) {
      sections[current] += line;
    }
  }
  const dialogue = (sections.dialogue ?? '').split('\n').filter((line) => line.trim() !== '')
    .map((line) => {
      if (!['< ', '> '].includes(line.slice(0, 2))) {
        throw new Error(`${path}: a dialogue line without < or >: ${line}`);
      }
      return { kind: line[0], text: decodeLayout(line.slice(2)) };
    });
  return {
    stdout: decodeLayout(sections.stdout ?? ''),
    stderr: decodeLayout(sections.stderr ?? ''),
    status: Number((sections.status ?? '0').trim()),
    dialogue,
  };
}
