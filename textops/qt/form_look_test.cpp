// The form's font on screens of different device pixel ratios: an offscreen
// display with two screens, one at a ratio of 1 and one at 2, between which
// the window moves.
#include "form_look.h"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include "Unit1.h"

class TestFormLook : public QObject {
  Q_OBJECT

 private slots:
  void fontFollowsTheScreensRatio();
};

// The window takes the bitmap face on the screen at 1 and the scalable face
// on the screen at 2, and the bitmap face again when it comes back.
void TestFormLook::fontFollowsTheScreensRatio() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QCOMPARE(screens.size(), 2);
  QCOMPARE(screens[0]->devicePixelRatio(), 1.0);
  QCOMPARE(screens[1]->devicePixelRatio(), 2.0);

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.devicePixelRatioF(), 1.0);
  QCOMPARE(form.font().family(), QString("MS Sans Serif"));

  QStringList seen;  // the window's family and a button's, on each screen in turn
  for (QScreen* screen : {screens[1], screens[0]}) {
    form.windowHandle()->setScreen(screen);
    QTRY_COMPARE(form.devicePixelRatioF(), screen->devicePixelRatio());
    seen << form.font().family() + " / " + form.Button3->font().family();
  }
  QCOMPARE(seen, QStringList({"Tahoma / Tahoma", "MS Sans Serif / MS Sans Serif"}));
  QCOMPARE(form.font().pixelSize(), 11);
}

int main(int argc, char* argv[]) {
  // Two screens side by side, the second at twice the pixels.
  QTemporaryFile config;
  if (!config.open()) return 2;
  config.write(R"({"screens": [
      {"name": "one", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1},
      {"name": "two", "x": 1024, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 2}
  ]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
  QApplication application(argc, argv);
  TestFormLook test;
  return QTest::qExec(&test, argc, argv);
}

#include "form_look_test.moc"
