#include "win1251.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace win1251 {

namespace {

// The characters of bytes 80 to FF hex.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The capitals of the upper half outside А..Я (C0..DF, lowered by adding
// 20 hex), each with its small letter: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
constexpr std::array<std::array<unsigned char, 2>, 15> kOtherCapitals = {{
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}}};

// How many bytes a UTF-8 sequence takes that begins with this byte, and the
// bits of the character that the first byte carries; 0 bytes: no beginning.
struct Lead {
  std::size_t length;
  char32_t bits;
};

Lead LeadOf(unsigned char byte) {
  if (byte < 0x80) return {1, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0Fu};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07u};
  return {0, 0};
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character of the sequence at the front of text, and its length; a
// malformed sequence (overlong, surrogate, beyond U+10FFFF, cut short) gives
// U+FFFD for its first byte alone.
char32_t NextCharacter(std::string_view text, std::size_t& length) {
  constexpr char32_t kMalformed = 0xFFFD;
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const Lead lead = LeadOf(static_cast<unsigned char>(text.front()));
  length = 1;
  if (lead.length == 0 || lead.length > text.size()) return kMalformed;
  char32_t character = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte)) return kMalformed;
    character = (character << 6) | (byte & 0x3Fu);
  }
  if (character < kSmallest[lead.length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return kMalformed;
  }
  length = lead.length;
  return character;
}

}  // namespace

char32_t CharacterOf(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

char ByteOf(char32_t character) {
  if (character < 0x80) return static_cast<char>(character);
  const auto found = std::ranges::find(kUpperHalf, character);
  if (found == kUpperHalf.end()) return '?';
  return static_cast<char>(0x80 + (found - kUpperHalf.begin()));
}

std::string FromUtf8(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = 0;
    bytes.push_back(ByteOf(NextCharacter(text, length)));
    text.remove_prefix(length);
  }
  return bytes;
}

char ToLower(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDF)) {
    return static_cast<char>(code + 0x20);
  }
  for (const auto& [capital, small] : kOtherCapitals) {
    if (code == capital) return static_cast<char>(small);
  }
  return byte;
}

}  // namespace win1251
