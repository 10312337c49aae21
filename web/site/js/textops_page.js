// The textops window in the page. The controls are laid out from the stored
// form description that the module hands over (positions and sizes in
// pixels at 96 DPI; captions; the window's font; the tab order); a click
// runs the handler of the same name in the module, on the fields' texts as
// Windows-1251 bytes. A failure that leaves a handler shows in the modal
// error box. The style sheet draws the form 1.5 times larger where it fits
// (as Windows does at 150 %: 17-pixel buttons become 24 pixels high), and
// below that stacks the controls in one column in their tab order.
import { CodePage } from './codepage.js';

const cp1251 = new CodePage('windows-1251');

// The program file's name, whose application title is the error box's caption.
const kProgramFile = new URL('../programs/textops.js', import.meta.url).pathname.split('/').pop();

// Click results of the module: which field got a new text, and a failure.
const kEdit1Set = 1;
const kEdit2Set = 2;
const kFailed = 4;
const kErrorBoxText = 0;

const px = (value) => `${value}px`;

// The form's font, Wine's Tahoma, asked for by the page's head: the window
// opens once the font is here, or else once it is too late for this page to
// take it (its face is `font-display: optional`, which browsers wait 0.1 s
// for), so that no change of font moves a control under the reader.
const kFontWait = 250; // ms
function formFontSettled() {
  const loaded = document.fonts.load('11px "Wine Tahoma"').catch(() => []);
  return Promise.race([loaded, new Promise((done) => setTimeout(done, kFontWait))]);
}

class TextopsModule {
  constructor(module) {
    this.module = module;
  }

  // Runs fn with the bytes copied into the module's memory at (address, size).
  withBytes(bytes, fn) {
    const address = this.module._malloc(Math.max(bytes.length, 1));
    this.module.HEAPU8.set(bytes, address);
    try {
      return fn(address, bytes.length);
    } finally {
      this.module._free(address);
    }
  }

  formDescription(programFile) {
    const address = this.withBytes(new TextEncoder().encode(programFile),
      (name, size) => this.module._textops_form(name, size));
    const heap = this.module.HEAPU8;
    const json = heap.subarray(address, heap.indexOf(0, address));
    return JSON.parse(cp1251.decode(json));
  }

  text(field) {
    const address = this.module._textops_text(field);
    const size = this.module._textops_text_size(field);
    return cp1251.decode(this.module.HEAPU8.subarray(address, address + size));
  }

  // Runs the click handler of the control at this index on the fields' texts.
  click(control, edit1, edit2) {
    const result = this.withBytes(cp1251.encode(edit1), (text1, size1) =>
      this.withBytes(cp1251.encode(edit2), (text2, size2) =>
        this.module._textops_click(control, text1, size1, text2, size2)));
    return {
      edit1: result & kEdit1Set ? this.text(1) : null,
      edit2: result & kEdit2Set ? this.text(2) : null,
      errorBoxText: result & kFailed ? this.text(kErrorBoxText) : null,
    };
  }
}

// A single-line edit keeps of an inserted text (pasted or dropped) what
// stands before its first line break, as the native edits do.
function keepFirstLine(edit) {
  edit.addEventListener('beforeinput', (event) => {
    const inserted = event.dataTransfer?.getData('text/plain') ?? event.data;
    if (inserted == null) return;
    const lineBreak = inserted.search(/[\r\n]/);
    if (lineBreak < 0) return;
    event.preventDefault();
    edit.setRangeText(inserted.slice(0, lineBreak), edit.selectionStart, edit.selectionEnd, 'end');
    edit.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const isFrame = (control) => ['GroupBox', 'RadioGroup'].includes(control.kind);

function createControl(control) {
  let element;
  switch (control.kind) {
    case 'GroupBox':
    case 'RadioGroup': {
      // A captioned frame is a group named by its caption.
      element = document.createElement('div');
      element.className = 'frame';
      element.setAttribute('role', 'group');
      const caption = document.createElement('span');
      caption.className = 'frame-caption';
      caption.id = `${control.name}-caption`;
      caption.textContent = control.caption;
      element.setAttribute('aria-labelledby', caption.id);
      element.append(caption);
      break;
    }
    case 'Edit':
      element = document.createElement('input');
      element.type = 'text';
      element.value = control.caption;
      element.spellcheck = false;
      element.autocomplete = 'off';
      keepFirstLine(element);
      break;
    case 'Button':
      element = document.createElement('button');
      element.type = 'button';
      element.textContent = control.caption;
      break;
    default:
      throw new Error(`a control of an unknown kind: ${control.kind}`);
  }
  element.id = control.name;
  return element;
}

// The place of a control, in pixels at 96 DPI, as the style sheet's
// variables: it decides how the form is drawn at the width it has.
function place(element, { left, top, width, height }) {
  element.style.setProperty('--left', px(left));
  element.style.setProperty('--top', px(top));
  element.style.setProperty('--width', px(width));
  element.style.setProperty('--height', px(height));
}

const inside = (inner, outer) => inner.left >= outer.left && inner.top >= outer.top &&
  inner.left + inner.width <= outer.left + outer.width &&
  inner.top + inner.height <= outer.top + outer.height;

// The document's order is the order in which the keyboard and a screen
// reader meet the controls: a control drawn inside a frame of the window
// (the operation buttons in "Операция") goes into that frame, and the
// frames stand in the tab order of the controls they hold.
function arrange(form, elements) {
  const byName = new Map(form.controls.map((control) => [control.name, control]));
  const frames = form.controls.filter((control) => isFrame(control) && control.parent === '');
  for (const control of form.controls) {
    if (isFrame(control) || control.parent !== '') continue;
    const frame = frames.find((candidate) => inside(control, candidate));
    if (frame === undefined) continue;
    elements.get(frame.name).append(elements.get(control.name));
    place(elements.get(control.name), { ...control,
      left: control.left - frame.left, top: control.top - frame.top });
    byName.set(control.name, { ...control, parent: frame.name });
  }
  const rank = (name) => {
    const owner = (control) => (control.parent === '' ? control.name : owner(byName.get(control.parent)));
    const index = form.tabSequence.findIndex((member) => owner(byName.get(member)) === name);
    return index < 0 ? form.tabSequence.length : index;
  };
  const client = elements.get('');
  [...client.children].sort((a, b) => rank(a.id) - rank(b.id)).forEach((child) => client.append(child));
}

// Two buttons of one caption ("Очистить") are told apart by what they
// clear: the field of their frame, named by the frame's caption.
function describeSameCaptions(form, elements) {
  const buttons = form.controls.filter((control) => control.kind === 'Button');
  for (const button of buttons) {
    if (buttons.filter((other) => other.caption === button.caption).length < 2) continue;
    const frame = form.controls.find((control) => control.name === button.parent);
    if (frame === undefined) continue;
    const description = document.createElement('span');
    description.id = `${button.name}-description`;
    description.className = 'visually-hidden';
    description.textContent = `поле «${frame.caption}»`;
    const element = elements.get(button.name);
    element.after(description);
    element.setAttribute('aria-describedby', description.id);
  }
}

// The error box is modal by the page's own means: the browser's modal
// dialogue takes the rest of the page out of the accessibility tree the
// moment it opens, the focused button with it, and a screen reader that has
// lost its place then moves silently into the box and never reads it. Here
// the focus goes to OK while the window is still in the tree, so the box is
// met as a new dialogue and read (caption, message, OK); while it is open a
// backdrop takes the clicks, and the focus cannot leave it, by Tab or by any
// other way.
class ErrorBox {
  constructor() {
    this.box = document.getElementById('error-box');
    this.backdrop = document.getElementById('error-backdrop');
    this.ok = document.getElementById('error-ok');
    this.ok.addEventListener('click', () => this.box.close());
    this.box.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        this.box.close();
      } else if (event.key === 'Tab') {
        // Round the box's own controls, as in the system's message boxes:
        // the browser would take the focus on to its toolbar.
        event.preventDefault();
        const controls = [...this.box.querySelectorAll('button')];
        const at = Math.max(controls.indexOf(document.activeElement), 0);
        controls[(at + (event.shiftKey ? controls.length - 1 : 1)) % controls.length].focus();
      }
    });
    // A click on the window, which takes no input while the box is open,
    // leaves the focus in the box.
    this.backdrop.addEventListener('mousedown', (event) => event.preventDefault());
    document.addEventListener('focusin', (event) => {
      if (this.box.open && !this.box.contains(event.target)) this.ok.focus();
    });
  }

  get open() {
    return this.box.open;
  }

  // Shows the box; when it closes the focus goes back where it was, then closed() runs.
  show(caption, text, closed) {
    const focus = document.activeElement;
    document.getElementById('error-caption').textContent = caption;
    document.getElementById('error-text').textContent = text;
    this.box.addEventListener('close', () => {
      this.backdrop.hidden = true;
      focus?.focus();
      closed();
    }, { once: true });
    this.backdrop.hidden = false;
    this.box.show();
    this.ok.focus();
  }
}

// What a screen reader says after a click, from the status region, a new
// paragraph each time. Orca passes over a text put into a live region that
// is the same as the one it was given last, so every other saying ends in a
// no-break space, which is not spoken: the same result twice is heard twice.
let sayings = 0;
function announce(text) {
  const line = document.createElement('p');
  line.textContent = sayings % 2 === 0 ? text : `${text}\u00a0`;
  sayings += 1;
  document.getElementById('announcement').replaceChildren(line);
}

function layOut(form, textops) {
  const frame = document.getElementById('window');
  const client = document.getElementById('client');
  document.title = form.caption;
  document.getElementById('window-caption').textContent = form.caption;
  place(client, { left: 0, top: 0, width: form.clientWidth, height: form.clientHeight });
  client.style.fontFamily = `"${form.font.name}", var(--form-font-fallback)`;
  // The stored height counts pixels at 96 DPI.
  client.style.setProperty('--font-size', px(-form.font.height));
  const elements = new Map([['', client]]);
  for (const control of form.controls) {
    const element = createControl(control);
    place(element, control);
    elements.get(control.parent).append(element);
    elements.set(control.name, element);
    // A field is named by the caption of the frame it stands in.
    const parent = form.controls.find((other) => other.name === control.parent);
    if (control.kind === 'Edit' && parent !== undefined) {
      element.setAttribute('aria-labelledby', `${parent.name}-caption`);
    }
  }
  arrange(form, elements);
  describeSameCaptions(form, elements);
  const [edit1, edit2] = [elements.get('Edit1'), elements.get('Edit2')];
  // A field is spoken by its frame's caption and its new text.
  const spoken = (edit) => {
    const caption = document.getElementById(edit.getAttribute('aria-labelledby')).textContent;
    return `${caption}: ${edit.value === '' ? 'пусто' : edit.value}`;
  };
  const errorBox = new ErrorBox();
  form.controls.forEach((control, index) => {
    if (control.onClick === '') return;
    elements.get(control.name).addEventListener('click', () => {
      if (errorBox.open) return; // a screen reader's click on the window behind the box
      const result = textops.click(index, edit1.value, edit2.value);
      if (result.edit1 !== null) edit1.value = result.edit1;
      if (result.edit2 !== null) edit2.value = result.edit2;
      // The field the handler set is spoken; an operation that set none
      // (no number in the input) leaves the result as it was, spoken all
      // the same. After a failure, once the error box has been read and closed.
      const saying = spoken(result.edit1 !== null && result.edit2 === null ? edit1 : edit2);
      if (result.errorBoxText !== null) {
        errorBox.show(form.applicationTitle, result.errorBoxText, () => announce(saying));
      } else {
        announce(saying);
      }
    });
  });
  const sequence = form.tabSequence.map((name) => elements.get(name));
  frame.hidden = false;
  sequence[0].focus(); // the first control in tab order has the focus when the window opens
}

async function main() {
  if (document.documentElement.classList.contains('unsupported')) return;
  // Loaded here, not imported above: a module that cannot load is then
  // told on the page.
  const { default: createTextops } = await import('../programs/textops.js');
  const textops = new TextopsModule(await createTextops());
  await formFontSettled();
  layOut(textops.formDescription(kProgramFile), textops);
  document.getElementById('status').textContent = '';
  performance.mark('labs-window-ready'); // for the first-prompt benchmark
  document.body.dataset.ready = 'true';
}

main().catch((failure) => {
  document.getElementById('status').textContent = `Окно не открылось: ${failure.message ?? failure}. ` +
    'Проверьте соединение с сервером и обновите страницу (F5).';
});
