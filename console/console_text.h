// The recoding of message texts for the console, byte by byte, inline for the
// output channel that recodes every byte it buffers.
#pragma once

namespace console {

// Windows-1251 to code page 866 for the letters А to я: А..п (C0..EF) move to
// 80..AF, р..я (F0..FF) to E0..EF. Ё, ё and № have no place in this recoding
// and stay as they are, like every other byte.
inline unsigned char ToConsole(unsigned char byte) {
  if (byte >= 0xC0 && byte <= 0xEF) return static_cast<unsigned char>(byte - 0x40);
  if (byte >= 0xF0) return static_cast<unsigned char>(byte - 0x10);
  return byte;
}

}  // namespace console
