// What the textops window does, written once for every toolkit: the work of
// TForm1's click handlers on its two fields, the handlers by the names the
// form description gives them, and the application's rules for the error
// box's text and caption. Each window (Qt, Win32, the web page's) gives the
// handlers its fields and shows the error box its own way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "form.h"

namespace form {

// A single-line edit field as the handlers see it: its whole text as
// Windows-1251 bytes. A toolkit converts at this boundary; a character that
// Windows-1251 cannot hold reads as '?'.
class TextField {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;

 protected:
  ~TextField() = default;
};

// The fields the handlers move text between: the input and the result field.
struct Fields {
  TextField& Edit1;
  TextField& Edit2;
};

void Button1Click(const Fields& fields);  // empties Edit1
void Button2Click(const Fields& fields);  // Edit2 := RemoveVowels(Edit1)
void Button3Click(const Fields& fields);  // Edit2 := RemoveRepeatedWords(Edit1)
// Appends each number of Edit1 and one blank to Edit2, setting Edit2 once
// (not at all when Edit1 holds no number); a failure (EConvertError) leaves
// the numbers read before it in Edit2.
void Button4Click(const Fields& fields);
void Button5Click(const Fields& fields);  // empties Edit2

// A click handler: the work of a button of TForm1 on the two fields.
using ClickHandler = void (*)(const Fields& fields);

// The click handler that a form description names (its controls' onClick);
// throws std::logic_error for a name that no handler has.
ClickHandler FindClickHandler(std::string_view name);

// How much of a text inserted into a single-line edit the edit keeps (typed,
// pasted or dropped): what stands before its first line break (CR or LF),
// which such an edit cannot show. Char is a UTF-16 code unit of a toolkit.
template <typename Char>
std::size_t FirstLineLength(std::basic_string_view<Char> text) {
  const Char lineBreaks[] = {Char('\r'), Char('\n')};
  return std::min(text.find_first_of(lineBreaks, 0, 2), text.size());
}

// What a screen reader says of a field after a click has set its text: the
// field's caption, a colon and the text, or the word «пусто» for an empty
// field (Windows-1251 in and out): «Результат: мм мл», «Ввод: пусто».
std::string FieldAnnouncement(std::string_view caption, std::string_view text);

// The field that is announced after a click runs the named handler, by the
// form description's name: Edit1 after Button1Click, which empties it, and
// Edit2 after the others, which set it. Throws std::logic_error for a name
// that no handler has.
std::string_view AnnouncedField(std::string_view handlerName);

// The accessible description that tells a button from another of the same
// caption: the field of the frame it stands in, named by the frame's caption
// («поле «Ввод»»); empty for a button whose caption is its own or that stands
// in no frame (Windows-1251).
std::string ButtonDescription(const FormDescription& form, const ControlDescription& button);

// The application title for a program file's name (without its folder), in
// Windows-1251: cut at the first full stop, the first character unchanged and
// the rest in lower case.
std::string ApplicationTitle(std::string_view fileName);

// The text of the error box for a Windows-1251 message: a full stop is
// appended when the last byte is above that of the full stop (2E hex).
std::string ErrorBoxText(std::string_view message);

}  // namespace form
