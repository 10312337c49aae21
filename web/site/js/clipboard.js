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
