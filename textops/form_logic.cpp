#include "form_logic.h"

#include <cstddef>
#include <cstdint>

#include "textops.h"
#include "win1251.h"

namespace form {

namespace {

constexpr char kFullStop = '.';

}  // namespace

void Button1Click(const Fields& fields) { fields.Edit1.SetText({}); }

void Button2Click(const Fields& fields) {
  fields.Edit2.SetText(textops::RemoveVowels(fields.Edit1.Text()));
}

void Button3Click(const Fields& fields) {
  fields.Edit2.SetText(textops::RemoveRepeatedWords(fields.Edit1.Text()));
}

// Edit2's new text is built aside and set once: reading and setting a field
// per number costs time with the square of the line. The window repaints only
// after the handler, so the user sees what setting it number by number shows.
// A failure sets what was built so far before it goes on, so the numbers read
// before the bad one stay.
void Button4Click(const Fields& fields) {
  std::string text = fields.Edit2.Text();
  const std::size_t held = text.size();
  const auto setAppended = [&] {
    if (text.size() != held) fields.Edit2.SetText(text);
  };
  try {
    textops::CollectNumbers(fields.Edit1.Text(), [&text](std::int32_t number) {
      text += std::to_string(number);
      text += ' ';
    });
  } catch (...) {
    setAppended();
    throw;
  }
  setAppended();
}

void Button5Click(const Fields& fields) { fields.Edit2.SetText({}); }

std::string ApplicationTitle(std::string_view fileName) {
  std::string title(fileName.substr(0, fileName.find(kFullStop)));  // whole when there is none
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = win1251::ToLower(title[i]);
  return title;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop)
    text.push_back(kFullStop);
  return text;
}

}  // namespace form
