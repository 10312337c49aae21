// textops: one window that removes vowels, repeated words or collects the
// numbers of a line of text.
#include <QApplication>

#include "Unit1.h"
#include "application.h"

int main(int argc, char* argv[]) {
  const auto application = CreateApplication(argc, argv);
  TForm1 window;
  Form1 = &window;
  window.show();
  return QApplication::exec();
}
