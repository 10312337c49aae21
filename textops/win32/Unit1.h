// The main window of textops on Windows: the same form as the Qt window, built
// from the stored form description (form.h) with the system's own controls,
// and driven through the ANSI interface of the window system, so that the
// text of the edit fields crosses as Windows-1251.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "form_logic.h"

class TForm1 {
 public:
  // Creates the window and its controls, hidden; ShowWindow shows it. The
  // first control in tab order (Edit1) takes the focus when it is activated.
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle = nullptr;  // the window; nullptr once it is destroyed

  // The controls, each set to its window when the form is created.
  // RadioGroup1 has no items and is only the frame of Button2..Button4.
  HWND GroupBox1 = nullptr;
  HWND Edit1 = nullptr;
  HWND RadioGroup1 = nullptr;
  HWND GroupBox2 = nullptr;
  HWND Edit2 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HWND Button4 = nullptr;
  HWND Button5 = nullptr;

  // The click handlers by the form description's names; Sender is the button
  // that was clicked. Each runs form_logic.h's handler of the same name on
  // Edit1 and Edit2, which is what a click on the button runs.
  void Button1Click(HWND Sender);
  void Button2Click(HWND Sender);
  void Button3Click(HWND Sender);
  void Button4Click(HWND Sender);
  void Button5Click(HWND Sender);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(int dpi);  // dpi: the screen's pixels per inch
  void Click(int controlId);
  HWND Control(std::string_view name) const;

  HFONT font_ = nullptr;
  // The controls in the description's order of creation, with their click
  // handlers (nullptr: none); a control's id is its index plus kFirstControlId.
  std::vector<HWND> controls_;
  std::vector<form::ClickHandler> clickHandlers_;
  // The control that had the focus when the window was last deactivated; it
  // takes the focus again when the window is activated.
  HWND focus_ = nullptr;
};

// The program's main window; its destruction ends the message loop.
extern TForm1* Form1;
