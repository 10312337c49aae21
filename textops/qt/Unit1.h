// The main window of textops: an input field, three operation buttons and a
// result field, each field with a button that empties it.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QWidget>

// The window is built from its stored form description (form.h). The handlers
// only move text: the input field as Windows-1251 bytes into a text operation,
// its result back into the result field; that work is form_logic.h's, shared
// with the native Windows window.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // The controls, each set to its widget of the same name when the window is
  // created. RadioGroup1 has no items and is only the frame of Button2..Button4.
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;
  QGroupBox* RadioGroup1;
  QGroupBox* GroupBox2;
  QLineEdit* Edit2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;

  // The click handlers by the form description's names; Sender is the button
  // that was clicked. Each runs form_logic.h's handler of the same name on
  // Edit1 and Edit2, which is what a click on the button runs; the click then
  // tells a screen reader the field it set (screen_reader.h).
  void Button1Click(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void Button5Click(QObject* Sender);
};

// The program's main window.
extern TForm1* Form1;
