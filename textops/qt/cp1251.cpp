#include "cp1251.h"

#include <QList>
#include <QStringDecoder>
#include <QtGlobal>
#include <algorithm>
#include <array>

namespace {

constexpr char kNotHeld = '?';

// The character of every byte, as Qt's own Windows-1251 converter reads it.
// Its encoder serves no character back: for one the code page cannot hold it
// writes SUB (1A hex) instead of '?', and some invisible ones (U+200B..U+200F,
// U+FEFF, the variation selectors) it drops without any byte.
const std::array<char16_t, 256>& Characters() {
  static const std::array<char16_t, 256> characters = [] {
    QByteArray bytes(256, '\0');
    for (int byte = 0; byte < 256; ++byte) bytes[byte] = static_cast<char>(byte);
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(bytes);
    if (!decoder.isValid() || text.size() != 256) qFatal("Qt offers no Windows-1251 converter");
    std::array<char16_t, 256> table{};
    std::copy_n(text.utf16(), 256, table.begin());
    return table;
  }();
  return characters;
}

}  // namespace

std::string ToWin1251(QStringView text) {
  const std::array<char16_t, 256>& characters = Characters();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Whole code points, so that a character beyond the 16-bit range (a
  // surrogate pair) becomes one '?'; a lone surrogate reads as U+FFFD.
  for (const char32_t character : text.toUcs4()) {
    if (character < 0x80) {  // ASCII is itself
      bytes.push_back(static_cast<char>(character));
      continue;
    }
    const auto upperHalf = characters.begin() + 0x80;
    const auto found = std::find(upperHalf, characters.end(), character);
    bytes.push_back(found == characters.end() ? kNotHeld
                                              : static_cast<char>(found - characters.begin()));
  }
  return bytes;
}

QString FromWin1251(std::string_view bytes) {
  QStringDecoder decoder("windows-1251");
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
