// Text that reaches the terminal's input element without keys of its own:
// from an input method, a phone's on-screen keyboard, dictation, or a text
// inserted in one event. The terminal widget takes typed characters and
// finished compositions itself; what it would lose is handed to type() as
// the keys it stands for:
//   - a text with line breaks inserted at once: its line breaks are Enter
//     keys, as in a paste (the widget would drop them);
//   - Enter and Backspace that a phone keyboard sends as editing commands
//     (beforeinput insertLineBreak / insertParagraph / deleteContentBackward
//     after a keydown with no key of its own, code 229), outside a
//     composition; inside one the composition itself takes them;
//   - a text dropped on the terminal.
// A paste the widget has already taken from its paste event is kept out of
// the input element: laying out a pasted text of 10^4 lines there would
// hold up the page for a second.

const kLineBreak = /[\r\n]/;

export function attachTextInput(textarea, type) {
  textarea.addEventListener('beforeinput', (event) => {
    let keys = null;
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        if (event.data != null && kLineBreak.test(event.data)) keys = event.data;
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        keys = '\r';
        break;
      case 'deleteContentBackward':
        if (!event.isComposing) keys = '\x7f';
        break;
      case 'insertFromDrop':
        keys = event.dataTransfer?.getData('text/plain') ?? null;
        break;
      case 'insertFromPaste':
        event.preventDefault();
        return;
      default:
    }
    if (keys === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    type(keys);
  }, { capture: true });
}
