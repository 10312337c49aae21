// The console page: one console program (?program=<name>) in a terminal
// widget that behaves as a Windows console. The program runs in a Worker
// (program_worker.js), so that a long computation never holds up the page
// and Stop always works; its output arrives decoded from code page 866, its
// input goes line by line from the console's cooked mode
// (line_discipline.js). What the terminal shows is also kept by the page as
// text: a log a screen reader reads, and the whole run to copy.
// The page's modules are loaded by main(), not imported here: a file that
// does not come (no network, say) is then told on the page instead of
// leaving it at «Программа загружается…».
let Terminal;
let ConsoleInput;
let copyText;
let RunText;
let attachTextInput;
let kPrograms;
let cp866;

// The terminal widget's style sheet: the page's head asks for it early
// (preload), and the page's first paint does not wait for it, as nothing
// on the page uses it before the terminal opens. A file that does not come
// is told as a module's is, by its address.
function loadStyleSheet(path) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = new URL(path, import.meta.url).href;
  return new Promise((resolve, reject) => {
    link.addEventListener('load', resolve);
    link.addEventListener('error', () => reject(new Error(`style sheet ${link.href} not loaded`)));
    document.head.append(link);
  });
}

async function loadModules() {
  const [xterm, codepage, lineDiscipline, clipboard, textInput, programs] = await Promise.all([
    import('../xterm/xterm.mjs'), import('./codepage.js'), import('./line_discipline.js'),
    import('./clipboard.js'), import('./text_input.js'), import('./programs.js'),
    loadStyleSheet('../xterm/xterm.css')]);
  ({ Terminal } = xterm);
  ({ ConsoleInput } = lineDiscipline);
  ({ copyText, RunText } = clipboard);
  ({ attachTextInput } = textInput);
  kPrograms = programs.kConsolePrograms;
  cp866 = new codepage.CodePage('ibm866');
}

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

// How long a program may compute before the page says it is working: a
// moment, so that a quick step between two prompts changes nothing.
const kMoment = 400;
// How long a program may take to load before the page says that it is
// slow to come.
const kSlowLoad = 8000;

const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

let terminal = null;

// The terminal is made with the letters and columns of its place, so that
// it opens as it stays: a change of either after its opening measures and
// lays it out again.
function createTerminal({ size, columns }) {
  terminal = new Terminal({
    cols: columns,
    rows: kRows,
    cursorBlink: !reducedMotion.matches,
    scrollback: 1000,
    fontFamily: kFontFamily,
    fontSize: size,
    theme: { background: '#000000', foreground: '#c0c0c0' },
  });
  reducedMotion.addEventListener('change', () => {
    terminal.options.cursorBlink = !reducedMotion.matches;
  });
}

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

// When the page last changed what a screen reader is told: the status
// line or the log of the dialogue (DialogueLog).
let lastTold = -Infinity;

// The status line changes only when what it says does: a screen reader
// announces every change of it.
function say(text) {
  if (statusLine.textContent === text) return;
  statusLine.textContent = text;
  lastTold = performance.now();
}

// The terminal parses what it is given in pieces between which the page
// may draw and take input; one long text would be one long task. It looks
// at the clock only between pieces, and a line feed costs it a scroll, so a
// piece is small: 256 characters of a paste's echo are some 40 lines.
const kPiece = 256;

// The texts given to the terminal that it has not yet parsed.
let unparsed = 0;

// Every text the page gives the terminal; parsed(): once it has parsed it.
function put(text, parsed = null) {
  unparsed += 1;
  terminal.write(text, () => {
    unparsed -= 1;
    parsed?.();
  });
}

// taken(): called once the terminal has parsed the whole text.
function show(text, taken = null) {
  for (let start = 0; start < text.length; start += kPiece) {
    put(text.slice(start, start + kPiece));
  }
  if (taken !== null) put('', taken);
}

// Resolves when everything written so far stands in the terminal.
function written() {
  return new Promise((resolve) => put('', resolve));
}

// The time of the program's first wait for input, for the first-prompt
// benchmark: by then the prompt is in the terminal.
function markFirstRead() {
  if (performance.getEntriesByName('labs-first-read').length === 0) {
    performance.mark('labs-first-read');
  }
}

// The log that a screen reader reads is told the dialogue as a console
// shows it: what the program printed, in whole lines at most once a frame;
// the line it waits after (its prompt) an entry of its own; each answer an
// entry of its own once Enter is pressed, before anything the program
// prints after it. A long output between two answers is not poured into
// the log: past kLogStretch characters the log says that a long output is
// being printed, and when the program next waits (or ends), it gets the
// output's last kLogEnd characters. The log keeps its last kLogEntries
// entries.
// Chromium tells a screen reader what changed on a page in batches, at
// most one each kBatch milliseconds (kBatchLoading while the page loads),
// and what changed within one batch in an order of its own (the prompt
// before the banner above it, the status line before both, say). So the
// entries join the log, and the status line changes, that far apart:
// output that comes meanwhile joins the output entry still waiting; a
// prompt and an answer wait as entries of their own. A page that is not
// shown tells nothing: there they join the log at once.
const kLogStretch = 1 << 16;
const kLogEnd = 4096;
const kLogEntries = 1000;
const kHoldLast = 500;
const kBatch = 150;
const kBatchLoading = 350;
// A batch is made at the page's first frame after its time: some frames more.
const kBatchMargin = 100;

// How long the page waits yet before it may tell a screen reader more.
function waitToTell() {
  const batch = (document.readyState === 'complete' ? kBatch : kBatchLoading) + kBatchMargin;
  return lastTold + batch - performance.now();
}

class DialogueLog {
  constructor() {
    this.unlogged = '';
    this.frame = 0;
    this.hold = 0; // the timer of a line held back (toLog)
    this.stretch = 0; // characters logged since the program last waited
    this.flood = null; // the end of a long output, while it is printed
    this.pending = []; // entries waiting for their turn: {text, output}
    this.pacer = 0;
    this.whenTold = []; // told()'s callers, until the pending entries are in the log
  }

  add(text) {
    if (this.flood !== null) {
      this.flood = (this.flood + text).slice(-kLogEnd);
      return;
    }
    this.unlogged += text;
    this.stretch += text.length;
    if (this.stretch > kLogStretch) {
      this.flood = this.unlogged.slice(-kLogEnd);
      this.unlogged = '';
      this.cancelFrame();
      this.entry(false, 'Программа выводит длинный текст. Здесь он не читается целиком: ' +
        'когда программа остановится или спросит, здесь будет его конец.');
      return;
    }
    if (this.frame === 0) this.frame = requestAnimationFrame(() => this.toLog(false));
  }

  cancelFrame() {
    if (this.frame !== 0) cancelAnimationFrame(this.frame);
    this.frame = 0;
  }

  cancelHold() {
    if (this.hold !== 0) clearTimeout(this.hold);
    this.hold = 0;
  }

  // Whole lines to the log; with all (the program waits or has ended),
  // also the line still open, as an entry of its own. A frame's lines
  // (keepLast) hold their last one back while no other line is open after
  // it: the program may wait after that line, which is then the wait's own
  // entry, however the output and the wait fell into the page's frames. It
  // follows with the next output, at the wait or the end, or after
  // kHoldLast milliseconds.
  toLog(all, keepLast = !all) {
    this.cancelFrame();
    this.cancelHold();
    if (this.flood !== null && all) {
      // The last lines of a long output, from a line's start where they
      // have one.
      const lineStart = this.flood.indexOf('\n') + 1;
      this.unlogged = lineStart > 0 && lineStart < this.flood.length
        ? this.flood.slice(lineStart) : `…${this.flood}`;
      this.flood = null;
    }
    if (this.flood !== null) return;
    let end = all ? this.unlogged.length : this.unlogged.lastIndexOf('\n') + 1;
    if (keepLast && end > 0 && end === this.unlogged.length) {
      end = this.unlogged.lastIndexOf('\n', end - 2) + 1;
      this.hold = setTimeout(() => {
        this.hold = 0;
        this.toLog(false, false);
      }, kHoldLast);
    }
    const text = this.unlogged.slice(0, end);
    this.unlogged = this.unlogged.slice(end);
    if (all) this.stretch = 0;
    const lines = text.replace(/\n$/, '');
    if (lines === '') return;
    if (!all) {
      this.entry(true, lines);
      return;
    }
    // The line it waits after, its prompt, alone.
    const last = lines.lastIndexOf('\n');
    if (last >= 0) this.entry(true, lines.slice(0, last));
    this.entry(false, lines.slice(last + 1));
  }

  // An answer typed while the program waits: an entry after what the
  // program wrote before it.
  answer(line) {
    this.toLog(true);
    this.entry(false, line);
  }

  // output: lines of output, which the next output may join while they wait.
  entry(output, text) {
    if (text === '') return;
    const waiting = this.pending.at(-1);
    if (output && waiting?.output) {
      waiting.text += `\n${text}`;
    } else {
      this.pending.push({ text, output });
    }
    this.pace();
  }

  // The next entry to the log once a batch has passed since the page last
  // told something; a batch after the last entry, told() resolves (what
  // the page says then comes after them).
  pace() {
    if (this.pacer !== 0) return;
    if (document.visibilityState !== 'visible') {
      while (this.pending.length > 0) this.append(this.pending.shift().text);
      this.allTold();
      return;
    }
    const wait = waitToTell();
    if (wait <= 0 && this.pending.length > 0) {
      this.append(this.pending.shift().text);
      this.pace();
      return;
    }
    if (wait <= 0) {
      this.allTold();
      return;
    }
    this.pacer = setTimeout(() => {
      this.pacer = 0;
      this.pace();
    }, wait);
  }

  append(text) {
    lastTold = performance.now();
    const entry = document.createElement('div');
    entry.textContent = text;
    log.append(entry);
    if (log.childElementCount > kLogEntries) log.firstElementChild.remove();
  }

  // Resolves once every entry made so far is in the log, a batch later.
  told() {
    if (this.pending.length === 0 && this.pacer === 0) return Promise.resolve();
    return new Promise((resolve) => this.whenTold.push(resolve));
  }

  allTold() {
    const callers = this.whenTold;
    this.whenTold = [];
    for (const resolve of callers) resolve();
  }
}

// The run's text as a screen shows it: the program's output and the lines
// typed, CR LF made LF; kept for Copy and told to the log.
class Transcript {
  constructor() {
    this.kept = new RunText();
    this.log = new DialogueLog();
  }

  get text() {
    return this.kept.text;
  }

  add(text) {
    const plain = text.replace(/\r\n/g, '\n').replace(/\r/g, '');
    this.kept.add(plain);
    this.log.add(plain);
  }

  answer(line) {
    this.kept.add(`${line}\n`);
    this.log.answer(line);
  }

  toLog(all) {
    this.log.toLog(all);
  }

  told() {
    return this.log.told();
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
    this.input = new ConsoleInput(cp866, show, (line) => this.transcript.answer(line));
    this.over = false;
    this.turn = 0; // counts the program's waits for a person
    this.worker = started?.worker ??
      new Worker(new URL('./program_worker.js', import.meta.url), { type: 'module' });
    const failed = (event) => {
      event.preventDefault();
      this.fail(event.message ||
        (document.body.dataset.state === 'loading' ? 'файл js/program_worker.js не получен'
          : 'ошибка в программе'));
    };
    setState('loading');
    say('Программа загружается…');
    this.slowLoad = setTimeout(() => {
      if (document.body.dataset.state === 'loading' && !this.over) {
        say(`Программа ${name} всё ещё загружается: связь с сервером медленная или ` +
          'прервалась. Подождите или проверьте соединение и обновите страницу (F5).');
      }
    }, kSlowLoad);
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

  // The program goes on by itself: once it has computed for more than a
  // moment without asking for input, the status line says it is working.
  going() {
    setState('running');
    this.turn += 1;
    const turn = this.turn;
    const working = () => {
      if (this.turn !== turn || this.over) return;
      if (waitToTell() > 0) {
        setTimeout(working, waitToTell());
      } else {
        say(`Программа ${this.name} работает…`);
      }
    };
    setTimeout(working, kMoment);
  }

  async receive(message) {
    if (this.over) return;
    switch (message.type) {
      case 'running':
        clearTimeout(this.slowLoad);
        this.going();
        break;
      case 'output':
        // The program's credit comes back once the terminal has taken the
        // text: until then its writes wait.
        show(message.screen, () => {
          if (!this.over) this.worker.postMessage({ type: 'shown', size: message.size });
        });
        this.transcript.add(message.plain ?? message.screen);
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
        this.turn += 1;
        const turn = this.turn;
        // Typed now: the line is echoed and logged as it is typed. The
        // page says that it is the person's turn once the log has told what
        // the program wrote before it.
        const reading = this.input.read(message.max);
        this.transcript.told().then(() => {
          if (this.turn !== turn || this.over) return;
          setState('reading');
          say(`Программа ${this.name} ждёт ввода.`);
        });
        const bytes = await reading;
        if (this.over) return;
        this.going();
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
    await this.transcript.told();
    say(text);
    setState('ended');
  }

  // Ctrl+C or the Stop button: as a Windows console's Ctrl+C ends a program.
  stop() {
    if (this.over) return;
    // The line being typed stays before ^C, in the run's text as on the screen.
    this.transcript.add(this.input.editing);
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
      : notLoaded(this.name, reason));
    setState('failed');
  }

  finish() {
    this.over = true;
    this.turn += 1;
    clearTimeout(this.slowLoad);
    this.worker.terminate();
    this.input.close();
  }
}

function notLoaded(name, reason) {
  return `Программа${name ? ` ${name}` : ''} не загрузилась: ${reason}. Проверьте соединение с сервером ` +
    'и обновите страницу (F5).';
}

// The columns and letter size that fit the terminal's place on the page.
function terminalFit(place) {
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
  return { size, columns: Math.max(columns, 20) };
}

function fitTerminal(place) {
  const { size, columns } = terminalFit(place);
  if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
  if (terminal.cols === columns) return;
  if (unparsed > 0) {
    // Output on its way continues where the terminal stands.
    terminal.resize(columns, kRows);
    return;
  }
  resizeKeepingCursor(columns);
}

// A new width wraps the line at the cursor (a prompt and the answer being
// typed after it) anew as it does the lines above it, and the cursor stays
// after the same character: what was typed stays on the screen, and
// Backspace and Escape take back just it. The terminal widget by itself
// cuts that line at a narrower width and leaves the cursor in its column,
// since a shell would draw its line again.
function resizeKeepingCursor(columns) {
  const before = terminal.buffer.active;
  const cursor = before.baseY + before.cursorY;
  // The cursor's place in its line: the characters before it.
  let start = cursor;
  let offset = Math.min(before.cursorX, terminal.cols);
  while (start > 0 && before.getLine(start)?.isWrapped) {
    start -= 1;
    offset += terminal.cols;
  }
  const lineStart = terminal.registerMarker(start - cursor);
  terminal.options.reflowCursorLine = true;
  terminal.resize(columns, kRows);
  terminal.options.reflowCursorLine = false;
  if (lineStart === undefined) return;
  const line = lineStart.line;
  lineStart.dispose();
  if (line < 0) return;
  const after = terminal.buffer.active;
  let row = line + Math.floor(offset / columns);
  let column = offset % columns;
  // Just after a screen line's last character the cursor waits to wrap:
  // it gets there by writing that character again.
  const atEnd = offset > 0 && column === 0 && !after.getLine(row)?.isWrapped;
  if (atEnd) {
    row -= 1;
    column = columns - 1;
  }
  const y = row - after.baseY;
  if (y < 0 || y >= kRows) return;
  const last = atEnd ? (after.getLine(row)?.getCell(column)?.getChars() || ' ') : '';
  put(`\x1b[${y + 1};${column + 1}H${last}`);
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

// The page's file that a failed import names, as the site names it.
function fileOf(failure) {
  const url = /\bhttps?:\/\/\S+/.exec(String(failure?.message ?? ''));
  if (url === null) return null;
  try {
    return new URL(url[0]).pathname.replace(new URL('..', import.meta.url).pathname, '');
  } catch {
    return null;
  }
}

// Resolves in a task of its own, after what the page has waiting.
function nextTask() {
  if (typeof globalThis.scheduler?.yield === 'function') return globalThis.scheduler.yield();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

async function main() {
  if (document.documentElement.classList.contains('unsupported')) return;
  const name = new URLSearchParams(location.search).get('program');
  try {
    await loadModules();
  } catch (failure) {
    takeStartedProgram(null);
    const file = fileOf(failure);
    copyButton.hidden = true;
    say(notLoaded(name, file === null ? 'нет связи с сервером'
      : `файл ${file} не получен (нет связи с сервером или файла нет на нём)`));
    document.body.dataset.state = 'failed';
    return;
  }
  const known = kPrograms.includes(name);
  let started = takeStartedProgram(known ? name : null);
  if (!known) {
    copyButton.hidden = true; // there is no run to copy
    say(`Нет такой программы: ${name ?? '(не указана)'}. Выберите её на главной странице.`);
    return;
  }
  document.title = `${name} — консольная программа`;
  element('program-name').textContent = name;
  helpWanted = name;

  // The terminal's opening is long on a slow processor: its steps are
  // tasks of their own, between which the page may draw and answer.
  const place = element('terminal');
  await nextTask();
  createTerminal(terminalFit(place));
  await nextTask();
  place.hidden = false;
  terminal.open(place);
  await nextTask();
  terminal.textarea.setAttribute('aria-label', `Ввод для программы ${name}`);
  put(kReverseWraparound);
  // Fitted again whenever the page's width changes (its first call comes
  // once it is observed).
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
      put('\r\n');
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
