// The input side of a Windows console in cooked (line) mode, between the
// keys of a terminal widget and a program's reads of its standard input.
//
// Keys wait in the console's input queue until the program reads. While a
// read waits, the console takes keys from the queue: a character is echoed
// and added to the line, Backspace takes back the last one, Enter ends the
// line, which the program then receives in the code page followed by CR LF.
// Keys typed or pasted ahead are therefore echoed only when the program asks
// for its next line, after its prompt, exactly as if they were typed then.
// A line longer than a read takes is handed out over several reads; one read
// never goes past the end of its line. Ctrl+Z at the start of a line, then
// Enter, is the end of input: that read returns nothing. Escape clears the
// line being edited, as a Windows console's line editing does. A tab (in a
// paste: the Tab key itself leaves the terminal) reaches the program as a
// tab, as a console hands it on: values copied from a table stay apart.

const kCarriageReturn = 0x0d;
const kLineFeed = 0x0a;
const kEndOfInput = 0x1a; // Ctrl+Z
const kTab = 0x09;

// What the terminal sends for a key, reduced to what the line editor knows.
const kEnter = '\r';
const kBackspaces = new Set(['\x7f', '\b']);
// The Escape key alone; in the key queue, the clearing of the line.
const kEscape = '\x1b';

// Escape sequences of cursor and function keys (CSI and SS3), which the
// console's line editing has no use for here; also Alt+key (ESC, key).
const kEscapeSequence = /\x1b(?:\[[0-?]*[ -/]*[@-~]|O.|.)?/gsu;

// A key that edits the line or adds nothing to it (any control character):
// a line without one is its characters as typed.
const kEditingKey = /[\x00-\x1f\x7f]/;
const kPrintableAscii = /^[ -~]*$/;

// The lines' bytes made views of one buffer: posted to a Worker, a message
// of 1000 lines is one buffer to copy, not 1000.
function inOneBuffer(lines) {
  const all = new Uint8Array(lines.reduce((sum, line) => sum + line.bytes.length, 0));
  let offset = 0;
  for (const line of lines) {
    all.set(line.bytes, offset);
    line.bytes = all.subarray(offset, offset + line.bytes.length);
    offset += line.bytes.length;
  }
  return lines;
}

export class ConsoleInput {
  // codePage: a CodePage (codepage.js) that turns characters into bytes;
  // echo(text): shows text on the screen at the cursor; entered(text): a
  // finished line as the screen shows it, without its line end.
  constructor(codePage, echo, entered = () => {}) {
    this.codePage = codePage;
    this.echo = echo;
    this.entered = entered;
    // Typed ahead, taken from keys[head] on: a text, one key a code point
    // (Escape among them is the Escape key: type() drops escape sequences).
    this.keys = '';
    this.head = 0;
    this.shown = ''; // echo gathered while keys are served, shown at once
    this.line = []; // the line being edited: {byte, shown} per character
    this.rest = new Uint8Array(0); // the part of a finished line not yet read
    this.collected = null; // the lines being taken by takeLines()
    this.waiting = null; // the read in progress: {max, resolve}
    this.closed = false;
  }

  // Keys as the terminal widget sends them: typed characters, Enter as CR,
  // a pasted text whole. Line breaks of a paste (CR LF, LF) are Enter keys.
  // A paste joins the queue as one text: a paste of 10^4 lines costs the
  // page no more than the copy of its text until the program reads it.
  type(data) {
    if (this.closed) return;
    this.keys += data === kEscape ? kEscape
      : data.replace(kEscapeSequence, '').replace(/\r\n|\n/g, kEnter);
    this.serve();
  }

  // The program's read of at most max bytes: a Promise of a Uint8Array, empty
  // at the end of input. One read at a time, as a program makes them.
  read(max) {
    if (this.waiting !== null) throw new Error('a read is already waiting');
    if (this.closed) return Promise.resolve(new Uint8Array(0));
    return new Promise((resolve) => {
      this.waiting = { max, resolve };
      this.serve();
    });
  }

  // The lines typed or pasted ahead that are finished, taken at once for a
  // program that reads them without waiting (in a Worker of its own): each
  // {bytes, screen, plain}: what a read gets, the line's echo, and the line
  // as the screen shows it (null for the rest of a line already shown).
  // Nothing is echoed here: the echo is shown when the program reads the
  // line, after whatever it wrote before. The line still being typed stays.
  // At most limit lines at a time: a paste of 10^5 lines is taken in parts,
  // each a short task for the page.
  takeLines(limit = 1000) {
    const lines = [];
    if (this.closed || this.waiting !== null) return lines;
    if (this.rest.length > 0) {
      lines.push({ bytes: this.rest.slice(), screen: '', plain: null });
      this.rest = new Uint8Array(0);
    }
    const end = this.keys.lastIndexOf(kEnter);
    this.collected = lines;
    let lineStart = true;
    while (this.head <= end && lines.length < limit) {
      if (!lineStart || !this.takePlainLine(lines)) {
        const key = this.nextKey();
        this.edit(key);
        lineStart = key === kEnter;
      }
    }
    this.collected = null;
    this.compact();
    return inOneBuffer(lines);
  }

  // A line of plain characters, as most of a paste is, taken whole when no
  // key of it has been taken yet: the same bytes, echo and text as key by key,
  // at a fraction of the cost.
  takePlainLine(lines) {
    if (this.line.length > 0 || this.shown !== '') return false;
    const lineEnd = this.keys.indexOf(kEnter, this.head);
    const text = this.keys.slice(this.head, lineEnd);
    if (kEditingKey.test(text)) return false;
    // Printable ASCII is itself in code page 866.
    const ascii = kPrintableAscii.test(text);
    const typed = ascii ? null : this.codePage.encode(text);
    const length = ascii ? text.length : typed.length;
    const bytes = new Uint8Array(length + 2);
    if (ascii) {
      for (let i = 0; i < length; i += 1) bytes[i] = text.charCodeAt(i);
    } else {
      bytes.set(typed);
    }
    bytes[length] = kCarriageReturn;
    bytes[length + 1] = kLineFeed;
    const plain = ascii ? text : this.codePage.decode(typed);
    lines.push({ bytes, screen: `${plain}\r\n`, plain });
    this.head = lineEnd + 1;
    return true;
  }

  // The line being typed as the screen shows it (Enter not yet pressed).
  get editing() {
    return this.line.map((character) => character.shown).join('');
  }

  // The program has ended: keys typed ahead are dropped, as a console drops
  // them with the process that owned the read.
  close() {
    this.closed = true;
    this.keys = '';
    this.head = 0;
    this.line = [];
    this.rest = new Uint8Array(0);
    if (this.waiting !== null) this.answer(new Uint8Array(0));
  }

  // A paste of many lines is served key by key without copying the queue,
  // and its echo reaches the screen in one piece.
  serve() {
    while (this.waiting !== null) {
      if (this.rest.length > 0) {
        const { max } = this.waiting;
        const part = this.rest.subarray(0, max);
        this.rest = this.rest.subarray(part.length);
        this.answer(part.slice());
      } else if (this.head < this.keys.length) {
        this.edit(this.nextKey());
      } else {
        break;
      }
    }
    this.compact();
    this.showEcho();
  }

  // The next key of the queue: one code point (a lone surrogate alone).
  nextKey() {
    const key = String.fromCodePoint(this.keys.codePointAt(this.head));
    this.head += key.length;
    return key;
  }

  compact() {
    if (this.head === this.keys.length) {
      this.keys = '';
      this.head = 0;
    }
  }

  showEcho() {
    if (this.shown === '') return;
    const text = this.shown;
    this.shown = '';
    this.echo(text);
  }

  answer(bytes) {
    this.showEcho(); // the line stands on the screen before the program goes on
    const { resolve } = this.waiting;
    this.waiting = null;
    resolve(bytes);
  }

  edit(key) {
    if (key === kEnter) {
      this.shown += '\r\n';
      this.finishLine();
    } else if (kBackspaces.has(key)) {
      const taken = this.line.pop();
      if (taken !== undefined) this.erase(taken.shown.length);
    } else if (key === kEscape) {
      const width = this.line.reduce((sum, character) => sum + character.shown.length, 0);
      this.line = [];
      this.erase(width);
    } else if (key === String.fromCharCode(kEndOfInput)) {
      this.add(kEndOfInput, '^Z');
    } else if (key === String.fromCharCode(kTab)) {
      // Shown as one blank, which Backspace takes back as it does a letter.
      this.add(kTab, ' ');
    } else if (key >= ' ') {
      const byte = this.codePage.byteOf(key);
      // The screen shows what the program will read: '?' for a character
      // the code page lacks.
      this.add(byte, this.codePage.characterOf(byte));
    }
    // Any other control key (Ctrl+C, ...) adds nothing to the line.
  }

  add(byte, shown) {
    this.line.push({ byte, shown });
    this.shown += shown;
  }

  // Back over the last character and blank it out.
  erase(width) {
    if (width === 0) return;
    this.shown += ('\b'.repeat(width) + ' '.repeat(width) + '\b'.repeat(width));
  }

  finishLine() {
    const bytes = this.line.map((character) => character.byte);
    const plain = this.line.map((character) => character.shown).join('');
    this.line = [];
    const line = bytes[0] === kEndOfInput ? new Uint8Array(0)
      : Uint8Array.from([...bytes, kCarriageReturn, kLineFeed]);
    if (this.collected !== null) {
      this.collected.push({ bytes: line, screen: this.shown, plain });
      this.shown = '';
      return;
    }
    this.entered(plain);
    if (line.length === 0) {
      this.answer(line);
      return;
    }
    this.rest = line;
  }
}
