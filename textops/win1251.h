// The Windows-1251 code page without any toolkit: the character of each byte,
// the byte of each character, UTF-8 texts to bytes, and the lower case of a
// byte. The Qt window converts its fields with it, the Win32 window its
// captions; the application title is lowered with it.
#pragma once

#include <string>
#include <string_view>

namespace win1251 {

// The character a byte stands for. Bytes below 80 hex are ASCII; byte 98 hex,
// which has no character, stands for U+0098.
char32_t CharacterOf(unsigned char byte);

// The byte of a character; '?' for a character that Windows-1251 cannot hold.
char ByteOf(char32_t character);

// A UTF-8 text as Windows-1251 bytes, one byte a character. A byte that does
// not begin or continue a well-formed sequence reads as one '?'.
std::string FromUtf8(std::string_view text);

// The lower-case letter of a capital (Latin, Cyrillic and the other Cyrillic
// capitals of the upper half); every other byte as it is.
char ToLower(char byte);

}  // namespace win1251
