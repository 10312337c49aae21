// textops: one window that removes vowels, repeated words or collects the
// numbers of a line of text.
#include <QApplication>

#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  TForm1 window;
  Form1 = &window;
  window.show();
  return QApplication::exec();
}
