/*
 * Checks the Windows-1251 conversions by round trip and against fixed bytes. The tests share no
 * state, but the lower-case test builds its inputs with FromUtf8, so a broken decoder fails there
 * too.
 */
#include "win1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Win1251, EveryByteComesBackThroughItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = win1251::CharacterOf(static_cast<unsigned char>(byte));
    // ByteOf takes the first match in its table, so two bytes sharing a character would fail here
    // at the later one.
    EXPECT_EQ(win1251::ByteOf(character), static_cast<char>(byte)) << byte;
  }
  EXPECT_EQ(win1251::CharacterOf(0xC0), U'А');
  EXPECT_EQ(win1251::CharacterOf(0xFF), U'я');
  EXPECT_EQ(win1251::CharacterOf(0xB9), U'№');
  EXPECT_EQ(win1251::ByteOf(U'★'), '?');
}

TEST(Win1251, FromUtf8) {
  EXPECT_EQ(win1251::FromUtf8("Лабораторная 8"),
            "\xCB\xE0\xE1\xEE\xF0\xE0\xF2\xEE\xF0\xED\xE0\xFF\x20\x38");
  EXPECT_EQ(win1251::FromUtf8("ёЁ№€"), "\xB8\xA8\xB9\x88");
  EXPECT_EQ(win1251::FromUtf8(""), "");
  // Characters outside the code page, of two, three and four bytes.
  EXPECT_EQ(win1251::FromUtf8("caf\xC3\xA9"), "caf?");
  EXPECT_EQ(win1251::FromUtf8("a★b"), "a?b");
  EXPECT_EQ(win1251::FromUtf8("a😀b"), "a?b");
}

TEST(Win1251, MalformedUtf8ReadsAsOneQuestionMarkAByte) {
  EXPECT_EQ(win1251::FromUtf8("a\x80z"), "a?z");             // a lone continuation byte
  EXPECT_EQ(win1251::FromUtf8("a\xD0"), "a?");               // cut short at the end
  EXPECT_EQ(win1251::FromUtf8("\xD0z"), "?z");               // cut short by a letter
  EXPECT_EQ(win1251::FromUtf8("\xC0\xB0"), "??");            // overlong
  // The three bytes decode to D800 hex, which is refused with length 1; A0 and 80 are then read
  // alone as stray continuation bytes.
  EXPECT_EQ(win1251::FromUtf8("\xED\xA0\x80"), "???");       // a surrogate
  // Decodes to 110000 hex, one past the largest character.
  EXPECT_EQ(win1251::FromUtf8("\xF4\x90\x80\x80"), "????");  // beyond U+10FFFF
}

TEST(Win1251, ToLower) {
  const std::string capitals = win1251::FromUtf8("AZАЯЁЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
  const std::string smalls = win1251::FromUtf8("azаяёђѓљњќћџўјґєїіѕ");
  // Stops the test here on a mismatch, since the loop indexes smalls by the size of capitals.
  ASSERT_EQ(capitals.size(), smalls.size());
  for (std::size_t i = 0; i < capitals.size(); ++i) {
    EXPECT_EQ(win1251::ToLower(capitals[i]), smalls[i]) << i;
  }
  // Everything that is no capital stays.
  for (const char byte : smalls + win1251::FromUtf8("09 .№€µ@[`{")) {
    EXPECT_EQ(win1251::ToLower(byte), byte) << static_cast<int>(static_cast<unsigned char>(byte));
  }
}

}  // namespace
