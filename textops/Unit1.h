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

  // Click handlers; Sender is the button that was clicked.
  void Button1Click(QObject* Sender);  // empties Edit1
  void Button2Click(QObject* Sender);  // Edit2 := RemoveVowels(Edit1)
  void Button3Click(QObject* Sender);  // Edit2 := RemoveRepeatedWords(Edit1)
  void Button4Click(QObject* Sender);  // appends each number of Edit1 to Edit2
  void Button5Click(QObject* Sender);  // empties Edit2
};

// The program's main window.
extern TForm1* Form1;
