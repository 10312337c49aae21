#include "cp1251.h"

#include <QList>

#include "win1251.h"

std::string ToWin1251(QStringView text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Whole code points, so that a character beyond the 16-bit range (a
  // surrogate pair) becomes one '?'; a lone surrogate reads as U+FFFD.
  for (const char32_t character : text.toUcs4()) bytes.push_back(win1251::ByteOf(character));
  return bytes;
}

QString FromWin1251(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char byte : bytes) {
    const char32_t character = win1251::CharacterOf(static_cast<unsigned char>(byte));
    text.append(QChar(static_cast<char16_t>(character)));  // the code page stays in 16 bits
  }
  return text;
}
