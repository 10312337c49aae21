#include "application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "cp1251.h"

namespace {

constexpr unsigned char kFullStop = 0x2E;

// A mouse capture held while the box opens would keep the input from the box.
void CancelMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

}  // namespace

QString ApplicationTitle(const QString& programPath) {
  const QString name = QFileInfo(programPath).fileName();
  const QString stem = name.left(name.indexOf(u'.'));  // the whole name when it has no '.'
  return stem.left(1) + stem.mid(1).toLower();
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop) text.push_back('.');
  return text;
}

void ShowException(const std::exception& failure) {
  CancelMouseCapture();
  const QPointer<QWidget> activeWindow = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();

  QMessageBox box(QMessageBox::Critical,
                  ApplicationTitle(QCoreApplication::applicationFilePath()),
                  FromWin1251(ErrorBoxText(failure.what())), QMessageBox::Ok);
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
