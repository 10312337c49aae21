#include "application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "cp1251.h"
#include "form_logic.h"

namespace {

// A mouse capture held while the box opens would keep the input from the box.
void CancelMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

}  // namespace

QString ApplicationTitle(const QString& programPath) {
  return FromWin1251(form::ApplicationTitle(ToWin1251(QFileInfo(programPath).fileName())));
}

void ShowException(const std::exception& failure) {
  CancelMouseCapture();
  const QPointer<QWidget> activeWindow = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();

  QMessageBox box(QMessageBox::Critical,
                  ApplicationTitle(QCoreApplication::applicationFilePath()),
                  FromWin1251(form::ErrorBoxText(failure.what())), QMessageBox::Ok);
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
