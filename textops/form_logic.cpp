#include "form_logic.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "message_text.h"
#include "textops.h"

namespace form {

namespace {

constexpr char kFullStop = '.';
constexpr auto kEmpty = console::Win1251(u8"пусто");
constexpr auto kField = console::Win1251(u8"поле «");
constexpr auto kClosingQuote = console::Win1251(u8"»");

// The capitals of Windows-1251's upper half outside А..Я (C0..DF, lowered by
// adding 20 hex), each with its small letter: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
// Neither Qt's converter nor the system's lowers bytes, and a locale's would
// make the title depend on the user's settings.
constexpr std::array<std::array<unsigned char, 2>, 15> kOtherCapitals = {{
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}}};

// The small letter of a Windows-1251 capital (Latin or Cyrillic); every other
// byte as it is.
char ToLower(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDF)) {
    return static_cast<char>(code + 0x20);
  }
  for (const auto& [capital, small] : kOtherCapitals) {
    if (code == capital) return static_cast<char>(small);
  }
  return byte;
}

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

namespace {

// Each handler by its name, with the field that is announced after it.
struct NamedHandler {
  std::string_view name;
  ClickHandler handler;
  std::string_view announcedField;
};

constexpr NamedHandler kHandlers[] = {
    {"Button1Click", Button1Click, "Edit1"}, {"Button2Click", Button2Click, "Edit2"},
    {"Button3Click", Button3Click, "Edit2"}, {"Button4Click", Button4Click, "Edit2"},
    {"Button5Click", Button5Click, "Edit2"},
};

const NamedHandler& FindNamedHandler(std::string_view name) {
  for (const NamedHandler& named : kHandlers) {
    if (named.name == name) return named;
  }
  throw std::logic_error("TForm1 has no click handler " + std::string(name));
}

}  // namespace

ClickHandler FindClickHandler(std::string_view name) { return FindNamedHandler(name).handler; }

std::string_view AnnouncedField(std::string_view handlerName) {
  return FindNamedHandler(handlerName).announcedField;
}

std::string FieldAnnouncement(std::string_view caption, std::string_view text) {
  std::string announcement(caption);
  announcement += ": ";
  announcement += text.empty() ? std::string_view(kEmpty) : text;
  return announcement;
}

std::string ButtonDescription(const FormDescription& form, const ControlDescription& button) {
  const ControlDescription* frame = FindControl(form, button.parent);
  const bool shared = std::any_of(form.controls.begin(), form.controls.end(), [&](const auto& other) {
    return &other != &button && other.kind == ControlKind::Button && other.caption == button.caption;
  });
  if (frame == nullptr || !shared) return {};
  return std::string(kField) + std::string(frame->caption) + std::string(kClosingQuote);
}

std::string ApplicationTitle(std::string_view fileName) {
  std::string title(fileName.substr(0, fileName.find(kFullStop)));  // whole when there is none
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToLower(title[i]);
  return title;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop)
    text.push_back(kFullStop);
  return text;
}

}  // namespace form
