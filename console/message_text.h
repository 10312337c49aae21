// The fixed texts of every program, the console messages and the window's
// captions, are stored in Windows-1251. Win1251(u8"...") converts a UTF-8
// literal at compile time, so that the source stays readable and the program
// holds the bytes it shows; a character that Windows-1251 cannot hold, or that
// the programs never show, stops the compilation.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

template <std::size_t N>
struct Win1251Text {
  char bytes[N]{};
  std::size_t length = 0;

  constexpr operator std::string_view() const { return {bytes, length}; }
};

namespace detail {

// The Windows-1251 byte of a code point: the letters А to я, Ё, ё, № and the
// quotation marks « ».
consteval char Win1251Byte(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  if (code >= 0x410 && code <= 0x44F) return static_cast<char>(code - 0x410 + 0xC0);
  if (code == 0x401) return static_cast<char>(0xA8);
  if (code == 0x451) return static_cast<char>(0xB8);
  if (code == 0x2116) return static_cast<char>(0xB9);
  if (code == 0xAB || code == 0xBB) return static_cast<char>(code);  // « and »
  throw "character outside the message alphabet";
}

}  // namespace detail

template <std::size_t N>
consteval Win1251Text<N> Win1251(const char8_t (&utf8)[N]) {
  Win1251Text<N> text;
  for (std::size_t i = 0; i + 1 < N;) {
    char32_t lead = utf8[i];
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    text.bytes[text.length++] = detail::Win1251Byte(code);
    i += 1 + extra;
  }
  return text;
}

}  // namespace console
