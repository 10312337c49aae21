// The textops window in the page. The controls are laid out from the stored
// form description that the module hands over (positions and sizes in CSS
// pixels, which are pixels at 96 DPI; captions; the window's font; the tab
// order); a click runs the handler of the same name in the module, on the
// fields' texts as Windows-1251 bytes. A failure that leaves a handler shows
// in the modal error box.
import createTextops from '../programs/textops.js';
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

function createControl(control) {
  let element;
  switch (control.kind) {
    case 'GroupBox':
    case 'RadioGroup': {
      element = document.createElement('div');
      element.className = 'frame';
      const caption = document.createElement('span');
      caption.className = 'frame-caption';
      caption.textContent = control.caption;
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
  Object.assign(element.style, {
    left: px(control.left), top: px(control.top),
    width: px(control.width), height: px(control.height),
  });
  return element;
}

// Tab and Shift+Tab go round the window's controls in their tab order,
// never out of the window.
function keepTabOrder(client, sequence) {
  client.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const here = sequence.indexOf(document.activeElement);
    const step = event.shiftKey ? -1 : 1;
    const next = here < 0 ? 0 : (here + step + sequence.length) % sequence.length;
    sequence[next].focus();
  });
}

// A click outside the modal box, on the disabled window, leaves the focus in the box.
function keepFocusInBox(box) {
  box.addEventListener('mousedown', (event) => {
    if (event.target === box) event.preventDefault();
  });
}

function showErrorBox(caption, text) {
  const box = document.getElementById('error-box');
  const focus = document.activeElement;
  document.getElementById('error-caption').textContent = caption;
  document.getElementById('error-text').textContent = text;
  box.addEventListener('close', () => focus?.focus(), { once: true });
  box.showModal();
  document.getElementById('error-ok').focus();
}

function layOut(form, textops) {
  const frame = document.getElementById('window');
  const client = document.getElementById('client');
  document.title = form.caption;
  document.getElementById('window-caption').textContent = form.caption;
  Object.assign(client.style, {
    width: px(form.clientWidth), height: px(form.clientHeight),
    fontFamily: `"${form.font.name}", var(--form-font-fallback)`,
    fontSize: px(-form.font.height), // the stored height counts pixels at 96 DPI
  });
  const elements = new Map([['', client]]);
  for (const control of form.controls) {
    const element = createControl(control);
    elements.get(control.parent).append(element);
    elements.set(control.name, element);
  }
  const [edit1, edit2] = [elements.get('Edit1'), elements.get('Edit2')];
  form.controls.forEach((control, index) => {
    if (control.onClick === '') return;
    elements.get(control.name).addEventListener('click', () => {
      const result = textops.click(index, edit1.value, edit2.value);
      if (result.edit1 !== null) edit1.value = result.edit1;
      if (result.edit2 !== null) edit2.value = result.edit2;
      if (result.errorBoxText !== null) showErrorBox(form.applicationTitle, result.errorBoxText);
    });
  });
  keepFocusInBox(document.getElementById('error-box'));
  const sequence = form.tabSequence.map((name) => elements.get(name));
  keepTabOrder(client, sequence);
  frame.hidden = false;
  sequence[0].focus(); // the first control in tab order has the focus when the window opens
}

async function main() {
  if (document.documentElement.classList.contains('unsupported')) return;
  const textops = new TextopsModule(await createTextops());
  layOut(textops.formDescription(kProgramFile), textops);
  performance.mark('labs-window-ready'); // for the first-prompt benchmark
  document.body.dataset.ready = 'true';
}

main().catch((failure) => {
  document.getElementById('status').textContent = `Окно не открылось: ${failure.message ?? failure}`;
});
