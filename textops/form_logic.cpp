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

void Button4Click(const Fields& fields) {
  // Edit2 grows number by number, so the numbers read before a failure stay.
  textops::CollectNumbers(fields.Edit1.Text(), [&fields](std::int32_t number) {
    fields.Edit2.SetText(fields.Edit2.Text() + std::to_string(number) + ' ');
  });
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
