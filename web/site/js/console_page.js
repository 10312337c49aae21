// The console page: one console program (?program=<name>) in a terminal
// widget that behaves as a Windows console. The program runs in a Worker
// (program_worker.js), so that a long computation never holds up the page
// and Stop always works; its output arrives decoded from code page 866, its
// input goes line by line from the console's cooked mode
// (line_discipline.js). What the terminal shows is also kept by the page as
// text: a log a screen reader reads, and the whole run to copy.
import { Terminal } from '../xterm/xterm.mjs';
import { CodePage } from './codepage.js';
import { ConsoleInput } from './line_discipline.js';
import { copyText } from './clipboard.js';
import { attachTextInput } from './text_input.js';
import { kConsolePrograms as kPrograms } from './programs.js';

// The size of a Windows console window; a narrow screen gets fewer columns
// (the programs do not depend on the width) and smaller letters, never
// below kNarrowFontSize.
const kColumns = 80;
const kRows = 25;
const kFontSize = 16;
const kNarrowFontSize = 14;
const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace';
// The terminal's scroll bar (xterm.js draws it 14 px wide over the text's
// right edge) stands beside the text instead: site.css pads the scrolling
// area by this much, and the columns are fitted to what is left.
const kScrollBarWidth = 14;

// The exit status of a Windows console program stopped by Ctrl+C
// (STATUS_CONTROL_C_EXIT).
const kStoppedStatus = '0xC000013A';

// Backspace at the start of a screen line goes back to the end of the line
// above when the text wrapped there (xterm's reverse-wraparound mode), as a
// console's line editing does.
const kReverseWraparound = '\x1b[?45h';

const cp866 = new CodePage('ibm866');
const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

const terminal = new Terminal({
  cols: kColumns,
  rows: kRows,
  cursorBlink: !reducedMotion.matches,
  scrollback: 1000,
  fontFamily: kFontFamily,
  fontSize: kFontSize,
  theme: { background: '#000000', foreground: '#c0c0c0' },
});
reducedMotion.addEventListener('change', () => {
  terminal.options.cursorBlink = !reducedMotion.matches;
});

const element = (id) => document.getElementById(id);
const statusLine = element('status');
const stopButton = element('stop');
const copyButton = element('copy-run');
const restartButton = element('restart');
const copyNote = element('copy-note');
const log = element('transcript');

// The program whose help the page shows once the program stands at its
// first prompt (or has ended or failed): nothing before that prompt
// competes with the program's files and the terminal.
let helpWanted = null;

// What the program is doing, on the page for whoever watches it (the tests):
// 'loading', 'running', 'reading' (waiting for a line, its output on the
// screen), 'ended' (also after a stop), or 'failed' (it could not start).
function setState(state) {
  document.body.dataset.state = state;
  stopButton.hidden = !['loading', 'running', 'reading'].includes(state);
  restartButton.hidden = !['ended', 'failed'].includes(state);
  if (helpWanted !== null && !['loading', 'running'].includes(state)) {
    showHelp(helpWanted);
    helpWanted = null;
  }
}

function say(text) {
  statusLine.textContent = text;
}

// The terminal parses what it is given in pieces between which the page
// may draw and take input; one long text would be one long task. It looks
// at the clock only between pieces, and a line feed costs it a scroll, so a
// piece is small: 256 characters of a paste's echo are some 40 lines.
const kPiece = 256;

function show(text) {
  for (let start = 0; start < text.length; start += kPiece) {
    terminal.write(text.slice(start, start + kPiece));
  }
}

// Resolves when everything written so far stands in the terminal.
function written() {
  return new Promise((resolve) => terminal.write('', resolve));
}

// The time of the program's first wait for input, for the first-prompt
// benchmark: by then the prompt is in the terminal.
function markFirstRead() {
  if (performance.getEntriesByName('labs-first-read').length === 0) {
    performance.mark('labs-first-read');
  }
}

// The run's text as a screen shows it: the program's output and the lines
// typed, CR LF made LF. The log region gets it in whole lines, at most once
// a frame, so that a screen reader announces lines, not single characters;
// a prompt the program waits after is logged at once, and what is typed
// after it joins its line, as on the screen.
class Transcript {
  constructor() {
    this.text = '';
    this.unlogged = '';
    this.frame = 0;
    this.open = null; // the last entry, while its last line is still open
  }

  add(text) {
    const plain = text.replace(/\r\n/g, '\n').replace(/\r/g, '');
    this.text += plain;
    this.unlogged += plain;
    if (this.frame === 0) this.frame = requestAnimationFrame(() => this.toLog(false));
  }

  // Whole lines to the log; with all, also the line still open (a prompt).
  // One entry per batch: a paste of 10^4 lines is one addition to the log,
  // not 10^4 elements to lay out.
  toLog(all) {
    this.frame = 0;
    const end = all ? this.unlogged.length : this.unlogged.lastIndexOf('\n') + 1;
    if (end === 0) return;
    let text = this.unlogged.slice(0, end);
    this.unlogged = this.unlogged.slice(end);
    if (this.open !== null) {
      // The rest of the open line (the answer typed after a prompt) is
      // added to its entry: a screen reader announces the addition.
      const lineEnd = text.indexOf('\n');
      const rest = lineEnd < 0 ? text : text.slice(0, lineEnd);
      if (rest !== '') this.open.append(rest);
      if (lineEnd < 0) return;
      this.open = null;
      text = text.slice(lineEnd + 1);
    }
    const lines = text.replace(/\n$/, '');
    if (lines === '') return;
    const entry = document.createElement('div');
    entry.textContent = lines;
    log.append(entry);
    if (!text.endsWith('\n')) this.open = entry;
  }
}

// The Worker that support.js started for the page's program as the page's
// head was read, with what it has said so far, once; null when there is none.
function takeStartedProgram(name) {
  const started = window.labsStartedProgram ?? null;
  window.labsStartedProgram = null;
  if (started === null || started.name === name) return started;
  started.worker.terminate();
  return null;
}

// One run of the program, from its start in a Worker (a new one, or the one
// already started) to its end.
class Run {
  constructor(name, started = null) {
    this.name = name;
    this.transcript = new Transcript();
    this.input = new ConsoleInput(cp866, show,
      (line) => this.transcript.add(`${line}\n`));
    this.over = false;
    this.worker = started?.worker ??
      new Worker(new URL('./program_worker.js', import.meta.url), { type: 'module' });
    const failed = (event) => {
      event.preventDefault();
      this.fail(event.message || 'ошибка в программе');
    };
    setState('loading');
    say('Программа загружается…');
    if (started === null) {
      this.worker.postMessage({ type: 'start', name });
    } else {
      this.worker.onmessage = this.worker.onerror = null;
      for (const event of started.said) {
        if (event.type === 'error') failed(event); else this.receive(event.data);
      }
    }
    this.worker.addEventListener('message', ({ data }) => this.receive(data));
    this.worker.addEventListener('error', failed);
  }

  output(text) {
    show(text);
    this.transcript.add(text);
  }

  async receive(message) {
    if (this.over) return;
    switch (message.type) {
      case 'running':
        setState('running');
        say(`Программа ${this.name} работает.`);
        break;
      case 'output':
        show(message.screen);
        this.transcript.add(message.plain);
        break;
      case 'read': {
        markFirstRead();
        // Lines typed or pasted ahead go to the program at once; it waits
        // for a person only when there is none.
        const ahead = this.input.takeLines();
        if (ahead.length > 0) {
          this.worker.postMessage({ type: 'input', lines: ahead });
          break;
        }
        await written();
        if (this.over) return;
        this.transcript.toLog(true);
        setState('reading');
        // Typed now: the line is echoed and logged as it is typed.
        const bytes = await this.input.read(message.max);
        if (this.over) return;
        setState('running');
        this.worker.postMessage({ type: 'input', lines: [{ bytes, screen: '', plain: null }] });
        break;
      }
      case 'ended':
        this.end(`Программа ${this.name} завершилась с кодом ${message.status}.`);
        break;
      case 'failed':
        this.fail(message.message);
        break;
      default:
    }
  }

  async end(text) {
    this.finish();
    await written();
    this.transcript.toLog(true);
    say(text);
    setState('ended');
  }

  // Ctrl+C or the Stop button: as a Windows console's Ctrl+C ends a program.
  stop() {
    if (this.over) return;
    this.output('^C\r\n');
    this.end(`Программа ${this.name} остановлена (Ctrl+C), код завершения ${kStoppedStatus}.`);
  }

  fail(reason) {
    if (this.over) return;
    const loaded = document.body.dataset.state !== 'loading';
    this.finish();
    say(loaded
      ? `Программа ${this.name} прервалась: ${reason}. Запустите её снова; если не поможет, ` +
        'обновите страницу.'
      : `Программа ${this.name} не загрузилась: ${reason}. Проверьте соединение с сервером ` +
        'и обновите страницу (F5).');
    setState('failed');
  }

  finish() {
    this.over = true;
    this.worker.terminate();
    this.input.close();
  }
}

// The columns and letter size that fit the terminal's place on the page.
function fitTerminal(place) {
  const style = getComputedStyle(place);
  const width = place.parentElement.clientWidth -
    parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - kScrollBarWidth;
  const context = document.createElement('canvas').getContext('2d');
  const cellWidth = (size) => {
    context.font = `${size}px ${kFontFamily}`;
    return context.measureText('0'.repeat(100)).width / 100;
  };
  const size = width >= kColumns * cellWidth(kFontSize) ? kFontSize : kNarrowFontSize;
  // A cell is drawn a little wider than measured where the device rounds it.
  const columns = Math.min(kColumns, Math.floor(width / (cellWidth(size) + 0.05)));
  if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
  if (terminal.cols !== columns) terminal.resize(Math.max(columns, 20), kRows);
}

// The line being typed stays in view when an on-screen keyboard takes part
// of the screen: the input element stands at the terminal's cursor.
function keepCursorInView() {
  if (document.activeElement === terminal.textarea) {
    terminal.textarea.scrollIntoView({ block: 'nearest' });
  }
}

// The page's own keys, before the terminal widget sees them: Tab and
// Shift+Tab go on to the page's controls (a console reads no Tab); Ctrl+C,
// Ctrl+Insert and Ctrl+Shift+C copy a selection; Ctrl+C with nothing
// selected stops the program, as a Windows console's Ctrl+C does; Ctrl+V
// goes to the browser, whose paste the widget hands on as typed text,
// instead of becoming the control character ^V.
function handleKeys(stop) {
  terminal.attachCustomKeyEventHandler((event) => {
    const ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
    if (ctrl && event.code === 'KeyV') return false;
    if (event.type !== 'keydown') return true;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return false;
    if (!ctrl) return true;
    const copyKey = event.code === 'Insert' || (event.shiftKey && event.code === 'KeyC');
    const ctrlC = !event.shiftKey && event.code === 'KeyC';
    if (!copyKey && !ctrlC) return true;
    event.preventDefault();
    if (terminal.hasSelection()) {
      copyText(terminal.getSelection()).then(() => terminal.clearSelection(), () => {});
    } else if (ctrlC) {
      stop();
    }
    return false;
  });
}

// The program's description and what its exit status 1 means, from its
// manual page (the site's help/<name>.txt: the summary line, paragraphs of
// the description, the exit status last, between blank lines; a manual
// page's source lines join with blanks).
async function showHelp(name) {
  try {
    const response = await fetch(`help/${name}.txt`);
    if (!response.ok) return;
    const paragraphs = (await response.text()).trim().split(/\n\s*\n/)
      .map((paragraph) => paragraph.replace(/\s*\n\s*/g, ' '));
    const texts = element('help-text');
    for (const paragraph of paragraphs) {
      const p = document.createElement('p');
      p.textContent = paragraph;
      texts.append(p);
    }
    element('help').hidden = false;
  } catch {
    // The help is an aid: the program runs without it.
  }
}

function main() {
  if (document.documentElement.classList.contains('unsupported')) return;
  const name = new URLSearchParams(location.search).get('program');
  const known = kPrograms.includes(name);
  let started = takeStartedProgram(known ? name : null);
  if (!known) {
    say(`Нет такой программы: ${name ?? '(не указана)'}. Выберите её на главной странице.`);
    return;
  }
  document.title = `${name} — консольная программа`;
  element('program-name').textContent = name;
  helpWanted = name;

  const place = element('terminal');
  place.hidden = false;
  terminal.open(place);
  terminal.textarea.setAttribute('aria-label', `Ввод для программы ${name}`);
  terminal.write(kReverseWraparound);
  fitTerminal(place);
  new ResizeObserver(() => fitTerminal(place)).observe(place.parentElement);
  window.visualViewport?.addEventListener('resize', keepCursorInView);

  let run = null;
  handleKeys(() => run?.stop());
  terminal.onData((data) => run?.input.type(data));
  attachTextInput(terminal.textarea, (data) => run?.input.type(data));

  const start = () => {
    if (run !== null && terminal.buffer.active.cursorX > 0) {
      // A new run begins below the last one, on a line of its own, as a
      // console shows the next program started in it.
      terminal.write('\r\n');
    }
    log.replaceChildren();
    copyNote.textContent = '';
    run = new Run(name, started);
    started = null;
    terminal.focus();
  };
  stopButton.addEventListener('click', () => {
    run?.stop();
    terminal.focus();
  });
  restartButton.addEventListener('click', start);
  copyButton.addEventListener('click', async () => {
    const text = run?.transcript.text ?? '';
    try {
      await copyText(text);
      copyNote.textContent = 'Весь вывод программы скопирован в буфер обмена.';
    } catch {
      copyNote.textContent = 'Браузер не дал скопировать: выделите текст в окне программы и нажмите Ctrl+C.';
    }
  });
  start();
}

main();
