/*
 * Checks the two conversions against a table of known pairs, against each other over all 256
 * bytes, and over the 16-bit range, where a character without a byte must come out as '?'. The
 * slots share no state: each _data slot fills the rows that the slot of the same name fetches. No
 * display is needed, so the main function creates no GUI application.
 */
#include "cp1251.h"

#include <QTest>
#include <string>

class TestCp1251 : public QObject {
  Q_OBJECT

 private slots:
  void knownCharacters_data();
  void knownCharacters();
  void everyByteComesBackAsItself();
  void exactlyTheWindows1251CharactersAreHeld();
  void characterNotHeld_data();
  void characterNotHeld();
};

void TestCp1251::knownCharacters_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("character");
  QTest::newRow("NUL") << 0x00 << 0x0000;
  QTest::newRow("blank") << 0x20 << 0x0020;
  QTest::newRow("question mark") << 0x3F << 0x003F;
  QTest::newRow("DEL, the last ASCII") << 0x7F << 0x007F;
  QTest::newRow("Ђ, the first of the upper half") << 0x80 << 0x0402;
  QTest::newRow("euro sign") << 0x88 << 0x20AC;
  QTest::newRow("byte 98 without a character") << 0x98 << 0x0098;
  QTest::newRow("no-break space") << 0xA0 << 0x00A0;
  QTest::newRow("Ё") << 0xA8 << 0x0401;
  QTest::newRow("ё") << 0xB8 << 0x0451;
  QTest::newRow("numero sign") << 0xB9 << 0x2116;
  QTest::newRow("А") << 0xC0 << 0x0410;
  QTest::newRow("Я") << 0xDF << 0x042F;
  QTest::newRow("а") << 0xE0 << 0x0430;
  QTest::newRow("я, the last") << 0xFF << 0x044F;
}

void TestCp1251::knownCharacters() {
  QFETCH(int, byte);
  QFETCH(int, character);
  const std::string bytes(1, static_cast<char>(byte));
  // Made from a QChar, the text has one character even in the NUL row, where a zero-terminated
  // string would be empty.
  const QString text(QChar(static_cast<char16_t>(character)));
  QCOMPARE(FromWin1251(bytes), text);
  QCOMPARE(ToWin1251(text), bytes);
}

void TestCp1251::everyByteComesBackAsItself() {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const QString text = FromWin1251(all);
  QCOMPARE(text.size(), 256);
  QCOMPARE(ToWin1251(text), all);
}

// Of all 16-bit characters outside the surrogate range, the 256 that a byte
// stands for go to that byte; every other one goes to '?'.
void TestCp1251::exactlyTheWindows1251CharactersAreHeld() {
  int held = 0;
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const QString text(QChar(static_cast<char16_t>(code)));
    const std::string bytes = ToWin1251(text);
    QCOMPARE(bytes.size(), std::size_t{1});
    // The '?' itself comes back equal and counts as held; U+2605 also yields '?', which reads back
    // as U+003F, so it takes the other branch.
    if (FromWin1251(bytes) == text) {
      ++held;
    } else {
      QCOMPARE(bytes, std::string("?"));
    }
  }
  // A byte reads back as one character, so no two held characters share a byte, and 256 of them
  // use up every byte.
  QCOMPARE(held, 256);
}

void TestCp1251::characterNotHeld_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("bytes");  // as Latin-1, one character a byte
  QTest::newRow("star between letters") << QString::fromUtf8("ма★ма") << QString::fromLatin1("\xEC\xE0?\xEC\xE0");
  QTest::newRow("Latin é") << QString::fromUtf8("café") << QString::fromLatin1("caf?");
  QTest::newRow("emoji is one character") << QString::fromUtf8("a😀b") << QString::fromLatin1("a?b");
  // The literal is split because b is a hexadecimal digit and would be read as part of the escape.
  QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD83D" "b") << QString::fromLatin1("a?b");
  QTest::newRow("lone low surrogate at end") << QString::fromUtf16(u"a\xDE00") << QString::fromLatin1("a?");
  QTest::newRow("empty") << QString() << QString();
}

void TestCp1251::characterNotHeld() {
  QFETCH(QString, text);
  QFETCH(QString, bytes);
  // Latin-1 gives U+0000..U+00FF the byte of the same value, so EC hex in the column becomes the
  // byte EC.
  QCOMPARE(ToWin1251(text), bytes.toLatin1().toStdString());
}

QTEST_GUILESS_MAIN(TestCp1251)
#include "cp1251_test.moc"
