// A single-byte code page both ways, as the browser's own decoder reads it:
// the programs speak code page 866 on the console and the window's fields
// cross as Windows-1251.

const kNotHeld = 0x3f; // '?': what a character the code page lacks becomes

export class CodePage {
  // label: a WHATWG encoding label of a single-byte code page ('ibm866',
  // 'windows-1251').
  constructor(label) {
    this.decoder = new TextDecoder(label);
    this.bytes = new Map();
    const all = Uint8Array.from({ length: 256 }, (_, byte) => byte);
    this.characters = [...this.decoder.decode(all)];
    this.characters.forEach((character, byte) => {
      if (!this.bytes.has(character)) this.bytes.set(character, byte);
    });
  }

  // The character of one byte.
  characterOf(byte) {
    return this.characters[byte];
  }

  decode(bytes) {
    return this.decoder.decode(bytes);
  }

  // The byte of one character (a whole code point), or '?' for one the code
  // page lacks.
  byteOf(character) {
    return this.bytes.get(character) ?? kNotHeld;
  }

  // Each code point as its byte; a surrogate pair is one character and so
  // one '?'.
  encode(text) {
    return Uint8Array.from(text, (character) => this.byteOf(character));
  }
}
