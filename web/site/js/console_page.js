// The console page: one console program (?program=<name>) in a terminal
// widget that behaves as a Windows console. The program's output, code page
// 866 with CR LF, is decoded by the browser's own decoder; its input comes
// line by line from the console's cooked mode (line_discipline.js).
import { Terminal } from '../xterm/xterm.mjs';
import { CodePage } from './codepage.js';
import { ConsoleInput } from './line_discipline.js';

const kPrograms = ['matvec', 'rowmirror', 'maxfind', 'selsort', 'rangecut', 'perfects'];

// The size of a Windows console window.
const kColumns = 80;
const kRows = 25;

// Backspace at the start of a screen line goes back to the end of the line
// above when the text wrapped there (xterm's reverse-wraparound mode), as a
// console's line editing does.
const kReverseWraparound = '\x1b[?45h';

const cp866 = new CodePage('ibm866');

const terminal = new Terminal({
  cols: kColumns,
  rows: kRows,
  cursorBlink: true,
  scrollback: 1000,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace',
  fontSize: 16,
  theme: { background: '#000000', foreground: '#c0c0c0' },
});

// Ctrl+V pastes, as in a Windows console: the key goes to the browser, whose
// paste xterm.js then hands on as typed text, instead of becoming the
// control character ^V.
terminal.attachCustomKeyEventHandler((event) =>
  !(event.ctrlKey && !event.altKey && !event.metaKey && event.code === 'KeyV'));

const statusLine = document.getElementById('status');
const restartButton = document.getElementById('restart');

// Resolves when everything written so far stands in the terminal.
function written() {
  return new Promise((resolve) => terminal.write('', resolve));
}

function say(text) {
  statusLine.textContent = text;
}

// What the program is doing, on the page for whoever watches it (the tests):
// 'loading', 'running', 'reading' (waiting for a line, its output on the
// screen), 'ended', or 'failed' (it could not start).
function setState(state) {
  document.body.dataset.state = state;
}

// The time of the program's first wait for input, for the first-prompt
// benchmark: by then the prompt is in the terminal.
function markFirstRead() {
  if (performance.getEntriesByName('labs-first-read').length === 0) {
    performance.mark('labs-first-read');
  }
}

async function run(name, createProgram) {
  restartButton.hidden = true;
  setState('loading');
  say('');
  terminal.reset();
  terminal.write(kReverseWraparound);
  const input = new ConsoleInput(cp866, (text) => terminal.write(text));
  const typing = terminal.onData((data) => input.type(data));
  terminal.focus();
  let status;
  try {
    const program = await createProgram({
      labsRead: async (max) => {
        await written();
        markFirstRead();
        setState('reading');
        const line = await input.read(max);
        setState('running');
        return line;
      },
      labsWrite: (fd, bytes) => terminal.write(cp866.decode(bytes)),
      labsStreamKind: () => 'terminal',
    });
    setState('running');
    status = await program.labsMain();
  } catch (failure) {
    setState('failed');
    say(`Программа не запустилась: ${failure.message ?? failure}`);
    return;
  } finally {
    input.close();
    typing.dispose();
  }
  await written();
  say(`Программа ${name} завершилась с кодом ${status}.`);
  setState('ended');
  restartButton.hidden = false;
  restartButton.focus();
}

async function main() {
  if (document.documentElement.classList.contains('unsupported')) return;
  const name = new URLSearchParams(location.search).get('program');
  if (!kPrograms.includes(name)) {
    say(`Нет такой программы: ${name ?? '(не указана)'}. Выберите её на главной странице.`);
    return;
  }
  document.title = name;
  document.getElementById('program-name').textContent = name;
  terminal.open(document.getElementById('terminal'));
  let createProgram;
  try {
    ({ default: createProgram } = await import(`../programs/${name}.js`));
  } catch (failure) {
    say(`Программа не загрузилась: ${failure.message}`);
    return;
  }
  restartButton.addEventListener('click', () => run(name, createProgram));
  run(name, createProgram);
}

main();
