#include "application.h"

#include <QTest>
#include <string>

#include "cp1251.h"

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  void title_data();
  void title();
  void titleLowersEachCharacterAsUnicodeDoes();
};

void TestApplication::title_data() {
  QTest::addColumn<QString>("programPath");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain name") << "/usr/local/bin/textops" << "textops";
  QTest::newRow("rest lowered, first kept") << "/opt/labs/TextOps" << "Textops";
  QTest::newRow("first kept lower") << "/opt/labs/tEXTOPS" << "textops";
  QTest::newRow("extension cut") << "/labs/Project1.exe" << "Project1";
  QTest::newRow("cut at the first full stop") << "/labs/LAB.8.EXE" << "Lab";
  QTest::newRow("full stop in a folder") << "/labs.d/v1.2/prog" << "prog";
  QTest::newRow("relative path") << "build/Textops" << "Textops";
  QTest::newRow("Cyrillic lowered") << QString::fromUtf8("/labs/ЛАБА8.exe")
                                    << QString::fromUtf8("Лаба8");
  QTest::newRow("name begins with a full stop") << "/labs/.hidden" << "";
}

void TestApplication::title() {
  QFETCH(QString, programPath);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(programPath), title);
}

// The title is lowered byte by byte in Windows-1251; every character of the
// code page must come out as Unicode lowers it, the capitals of the upper
// half (Ё, Ђ, Ї, Ґ ...) as well as А..Я.
void TestApplication::titleLowersEachCharacterAsUnicodeDoes() {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '.' || byte == '/' || byte == 0) continue;  // these end the name
    const QString character = FromWin1251(std::string(1, static_cast<char>(byte)));
    const QString lowered = character.toLower();
    // A lower case that the code page cannot hold leaves the character as it is.
    const QString expected = ToWin1251(lowered) == "?" && character != "?" ? character : lowered;
    QCOMPARE(ApplicationTitle("/labs/X" + character), "X" + expected);
  }
}

QTEST_GUILESS_MAIN(TestApplication)
#include "application_test.moc"
