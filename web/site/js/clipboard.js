// Text to the clipboard. The clipboard API needs a secure origin (https or
// localhost); on plain http, or where the browser refuses it, the text goes
// through a selection copied the old way.

export async function copyText(text) {
  if (window.isSecureContext && navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return;
    } catch {
      // Refused (no permission, no focus): the old way may still work.
    }
  }
  copyBySelection(text);
}

function copyBySelection(text) {
  const focus = document.activeElement;
  const holder = document.createElement('textarea');
  holder.value = text;
  holder.setAttribute('readonly', '');
  holder.setAttribute('aria-hidden', 'true');
  holder.className = 'copy-holder';
  document.body.append(holder);
  holder.select();
  let copied = false;
  try {
    copied = document.execCommand('copy');
  } finally {
    holder.remove();
    focus?.focus({ preventScroll: true });
  }
  if (!copied) throw new Error('the browser refused to copy');
}

// What the page keeps of a run for Copy: all of it up to kKeptStart +
// kKeptEnd characters; of a longer run its beginning and its end, with a
// line between them that says how much was left out. A flood of output
// thus costs the page a bounded piece of memory however long it lasts.
export const kKeptStart = 1 << 20;
export const kKeptEnd = 1 << 20;

const grouped = (count) => count.toLocaleString('ru-RU');

export class RunText {
  constructor(keptStart = kKeptStart, keptEnd = kKeptEnd) {
    this.keptStart = keptStart;
    this.keptEnd = keptEnd;
    this.start = '';
    this.end = []; // the pieces of the end, oldest first
    this.endLength = 0;
    this.leftOut = 0; // characters between the start and the end
    this.leftOutLines = 0;
  }

  add(text) {
    let rest = text;
    if (this.end.length === 0 && this.start.length < this.keptStart) {
      const room = this.keptStart - this.start.length;
      this.start += rest.slice(0, room);
      rest = rest.slice(room);
    }
    if (rest === '') return;
    this.end.push(rest);
    this.endLength += rest.length;
    this.trim();
  }

  // The oldest pieces of the end go while what remains is long enough; a
  // piece that must go in part is cut at a line's start where it has one.
  trim() {
    while (this.endLength - this.end[0].length >= this.keptEnd) {
      this.leave(this.end.shift());
    }
    const over = this.endLength - this.keptEnd;
    if (over <= 0) return;
    const first = this.end[0];
    const lineStart = first.indexOf('\n', over - 1) + 1;
    const cut = lineStart > 0 && lineStart < first.length ? lineStart : over;
    this.leave(first.slice(0, cut));
    this.end[0] = first.slice(cut);
  }

  leave(text) {
    this.endLength -= text.length;
    this.leftOut += text.length;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
      this.leftOutLines += 1;
    }
  }

  get text() {
    const end = this.end.join('');
    if (this.leftOut === 0) return this.start + end;
    const gap = `[… здесь пропущена середина вывода — знаков: ${grouped(this.leftOut)}, ` +
      `строк: ${grouped(this.leftOutLines)}; скопированы его начало и конец …]\n`;
    return `${this.start}${this.start.endsWith('\n') ? '' : '\n'}${gap}${end}`;
  }
}
