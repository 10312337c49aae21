#include "terminal_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace console {
namespace {

// "Матрица C:" in code page 866, the C a Latin letter, with the line end.
const std::string kMatrixTitle = "\x8C\xA0\xE2\xE0\xA8\xE6\xA0 C:\r\n";

struct Case {
  const char* name;
  const char* charset;
  std::string input;
  std::string expected;
};

TEST(Recoder, CodePage866ForATerminal) {
  const Case cases[] = {
      {"utf8", "UTF-8", kMatrixTitle, "Матрица C:\r\n"},
      {"koi8r", "KOI8-R", kMatrixTitle, "\xED\xC1\xD4\xD2\xC9\xC3\xC1 C:\r\n"},
      {"cp1251", "CP1251", kMatrixTitle, "\xCC\xE0\xF2\xF0\xE8\xF6\xE0 C:\r\n"},
      // ASCII holds no Cyrillic letter: one sign for each.
      {"ascii", "ASCII", kMatrixTitle, "??????? C:\r\n"},
      // Box drawing (C9), which KOI8-R has at 0xA5 and ISO 8859-5 lacks.
      {"box_koi8r", "KOI8-R", "\xC9", "\xA5"},
      {"box_latin_cyrillic", "ISO-8859-5", "a\xC9z", "a?z"},
      {"controls", "UTF-8", std::string("\0\t\x1A\x7F", 4), std::string("\0\t\x1A\x7F", 4)},
      {"empty", "UTF-8", "", ""},
  };
  for (const Case& c : cases) {
    Recoder recoder("CP866", c.charset);
    ASSERT_TRUE(recoder.Ready()) << c.name;
    EXPECT_EQ(recoder.Convert(c.input), c.expected) << c.name;
  }
}

TEST(Recoder, ConvertsPieceByPieceAsTheChannelWritesThem) {
  // The channel writes out 128 bytes at a time; code page 866 has one byte a
  // character, so no character is ever split between two pieces.
  Recoder recoder("CP866", "UTF-8");
  std::string all(300, '\xA0');  // а
  std::string joined = recoder.Convert(all.substr(0, 128)) + recoder.Convert(all.substr(128));
  EXPECT_EQ(joined, recoder.Convert(all));
  EXPECT_EQ(joined.size(), 600u);
}

TEST(Recoder, FileNameIntoCodePage866) {
  Recoder recoder("UTF-8", "CP866");
  // A letter the code page lacks and a byte that is no UTF-8 give one sign each.
  EXPECT_EQ(recoder.Convert("поиск.exe"), "\xAF\xAE\xA8\xE1\xAA.exe");
  EXPECT_EQ(recoder.Convert("a€b\xFFz"), "a?b?z");
}

TEST(Recoder, UnknownSetIsNotReady) {
  Recoder recoder("CP866", "NO-SUCH-CHARSET");
  EXPECT_FALSE(recoder.Ready());
}

TEST(Charset, CodePage866ByEveryName) {
  for (const char* name : {"CP866", "cp866", "IBM866", "ibm-866", "866", "csIBM866"}) {
    EXPECT_TRUE(IsCodePage866(name)) << name;
  }
  for (const char* name : {"UTF-8", "KOI8-R", "CP1251", "IBM8660", ""}) {
    EXPECT_FALSE(IsCodePage866(name)) << name;
  }
}

TEST(Charset, PlainLocaleGetsUtf8) {
  for (const char* locale : {"C", "POSIX", "xx_NO.SUCH-LOCALE"}) {
    setenv("LC_ALL", locale, 1);
    EXPECT_EQ(LocaleCharset(), "UTF-8") << locale;
  }
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(LocaleCharset(), "UTF-8");
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace console
