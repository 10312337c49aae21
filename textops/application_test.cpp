/*
 * Table-driven checks of the title derived from a program's path and of the full stop that ends an
 * error message. Qt Test pairs each test slot with the slot of the same name plus _data, which
 * fills the rows; the test slot then runs once per row and fetches its columns by name.
 */
#include "application.h"

#include <QTest>
#include <string>

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  void title_data();
  void title();
  void errorBoxText_data();
  void errorBoxText();
};

void TestApplication::title_data() {
  QTest::addColumn<QString>("programPath");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain name") << "/usr/local/bin/textops" << "textops";
  QTest::newRow("rest lowered, first kept") << "/opt/labs/TextOps" << "Textops";
  QTest::newRow("first kept lower") << "/opt/labs/tEXTOPS" << "textops";
  QTest::newRow("extension cut") << "/labs/Project1.exe" << "Project1";
  // The first full stop is at index 3, so LAB is left, and lowering all but its first letter gives
  // Lab.
  QTest::newRow("cut at the first full stop") << "/labs/LAB.8.EXE" << "Lab";
  // The folder is dropped before the cut, so the full stops in labs.d and v1.2 do not shorten the
  // name.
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

void TestApplication::errorBoxText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("bad number") << QByteArray("'5abc' is not a valid integer value")
                              << QByteArray("'5abc' is not a valid integer value.");
  QTest::newRow("already a full stop") << QByteArray("done.") << QByteArray("done.");
  QTest::newRow("hyphen 2D stays") << QByteArray("a-") << QByteArray("a-");
  QTest::newRow("exclamation 21 stays") << QByteArray("stop!") << QByteArray("stop!");
  QTest::newRow("blank 20 stays") << QByteArray("a ") << QByteArray("a ");
  QTest::newRow("slash 2F gains one") << QByteArray("a/") << QByteArray("a/.");
  QTest::newRow("digit gains one") << QByteArray("line 7") << QByteArray("line 7.");
  // FF is above 2E only as an unsigned byte; as a signed char it would be -1 and gain nothing.
  QTest::newRow("Cyrillic letter FF gains one") << QByteArray("\xEC\xFF") << QByteArray("\xEC\xFF.");
  QTest::newRow("empty stays empty") << QByteArray() << QByteArray();
}

void TestApplication::errorBoxText() {
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, text);
  QCOMPARE(ErrorBoxText(message.toStdString()), text.toStdString());
}

// A QCoreApplication is enough while no row opens a window; a test of ShowException would need a
// QApplication.
QTEST_GUILESS_MAIN(TestApplication)
#include "application_test.moc"
