// textops on Windows: one window that removes vowels, repeated words or
// collects the numbers of a line of text.
#include "Unit1.h"
#include "application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int show) {
  TForm1 window;
  Form1 = &window;
  ShowWindow(window.Handle, show);
  return RunMessageLoop();
}
