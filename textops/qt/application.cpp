#include "application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "cp1251.h"
#include "form_logic.h"

namespace {

// A message Qt gives while the application object is being created, held
// back until it is clear whether the program can start at all.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMessagesLock;
std::vector<HeldMessage> heldMessages;
std::string programName;

// Qt reports a window system it cannot reach with a few warnings and then a
// fatal message, after which it aborts. In the creation of the application
// object that is the one thing that is fatal: the program says in one line
// that there is no display, and ends as a failed program does.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = programName + ": no display is available\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::_Exit(1);  // the half-made application object must not be torn down
  }
  const std::lock_guard lock(heldMessagesLock);
  heldMessages.push_back({type, context.category != nullptr ? context.category : "", text});
}

// Gives the held messages to Qt's output as if they came now.
void ReleaseStartupMessages() {
  const std::lock_guard lock(heldMessagesLock);
  for (const HeldMessage& message : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages.clear();
}

// A mouse capture held while the box opens would keep the input from the box.
void CancelMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

}  // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv) {
  programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString()
                         : std::string();
  if (programName.empty()) programName = "textops";
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  ReleaseStartupMessages();
  TranslateToolkit(QLocale::system());
  return application;
}

void TranslateToolkit(const QLocale& locale) {
  static QTranslator translator;
  QCoreApplication::removeTranslator(&translator);
  if (locale.language() != QLocale::Russian) return;
  // qtbase_ru holds the texts of the widgets and the standard buttons.
  if (translator.load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

QString ProgramFilePath() {
  // applicationFilePath() follows symbolic links to the file they lead to.
  const QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty() && !arguments.front().isEmpty()) return arguments.front();
  return QCoreApplication::applicationFilePath();
}

QString ApplicationTitle(const QString& programPath) {
  return FromWin1251(form::ApplicationTitle(ToWin1251(QFileInfo(programPath).fileName())));
}

void ShowException(const std::exception& failure) {
  CancelMouseCapture();
  const QPointer<QWidget> activeWindow = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();

  QMessageBox box(QMessageBox::Critical, ApplicationTitle(ProgramFilePath()),
                  FromWin1251(form::ErrorBoxText(failure.what())), QMessageBox::Ok);
  // The message holds the user's text, which must show as typed, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();  // without a parent the box is modal to the whole application

  if (activeWindow) activeWindow->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void RunEventHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowException(failure);
  }
}
