#include "form_logic.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"
#include "test_cp1251.h"
#include "textops.h"
#include "window_cases.h"

namespace {

// A field in memory that remembers every text it was given.
class MemoryField final : public form::TextField {
 public:
  explicit MemoryField(std::string_view text) : text_(text) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override {
    text_ = text;
    history_.push_back(text_);
  }
  const std::vector<std::string>& history() const { return history_; }

 private:
  std::string text_;
  std::vector<std::string> history_;
};

// Windows-1251 bytes of a UTF-8 literal.
std::string Cp(std::string_view utf8) { return test_text::Cp1251(utf8); }

// The handler that a click on the named button of the form runs.
form::ClickHandler HandlerOf(std::string_view button) {
  return form::FindClickHandler(form::FindControl(form::kForm1, button)->onClick);
}

TEST(FormLogic, HandlersMoveTextBetweenTheFields) {
  for (const window_cases::ButtonCase& row : window_cases::kButtonCases) {
    SCOPED_TRACE(row.name);
    MemoryField edit1(Cp(row.edit1));
    MemoryField edit2(Cp(row.edit2));
    for (int press = 0; press < row.presses; ++press) HandlerOf(row.button)({edit1, edit2});
    EXPECT_EQ(edit1.Text(), Cp(row.edit1After));
    EXPECT_EQ(edit2.Text(), Cp(row.edit2After));
  }
}

TEST(FormLogic, Button4FailsWithTheErrorBoxText) {
  for (const window_cases::FailureCase& row : window_cases::kFailureCases) {
    SCOPED_TRACE(row.name);
    MemoryField edit1(Cp(row.edit1));
    MemoryField edit2(Cp(row.edit2));
    try {
      form::Button4Click({edit1, edit2});
      ADD_FAILURE() << "no failure";
    } catch (const textops::EConvertError& failure) {
      EXPECT_EQ(form::ErrorBoxText(failure.what()), Cp(row.message));
    }
    EXPECT_EQ(edit1.Text(), Cp(row.edit1));
    EXPECT_EQ(edit2.Text(), Cp(row.edit2After));
  }
}

// Edit2 is set once with all the numbers, also when a failure ends the
// collection: the numbers read before the bad one stay, the rest are never read.
TEST(FormLogic, Button4SetsEdit2OnceAndKeepsTheNumbersBeforeAFailure) {
  const struct {
    const char* name;
    const char* edit1;
    bool fails;
    std::vector<std::string> edit2History;
  } rows[] = {
      {"many numbers", "1 2 3 4 5 6 7 8 9 10 11 12", false, {"x1 2 3 4 5 6 7 8 9 10 11 12 "}},
      {"a failure after two numbers", "12 5 5abc 7", true, {"x12 5 "}},
      {"a failure first", "5abc 7", true, {}},
      {"no number", "ab cd", false, {}},
      {"empty", "", false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryField edit1(row.edit1);
    MemoryField edit2("x");
    if (row.fails) {
      EXPECT_THROW(form::Button4Click({edit1, edit2}), textops::EConvertError);
    } else {
      EXPECT_NO_THROW(form::Button4Click({edit1, edit2}));
    }
    EXPECT_EQ(edit2.history(), row.edit2History);
    EXPECT_TRUE(edit1.history().empty());
  }
}

// The names that are found are those of the form description, run by the
// tables above.
TEST(FormLogic, ANameWithoutAClickHandlerIsALogicError) {
  EXPECT_THROW(form::FindClickHandler("Button6Click"), std::logic_error);
  EXPECT_THROW(form::FindClickHandler("button1click"), std::logic_error);
  EXPECT_THROW(form::FindClickHandler(""), std::logic_error);
}

// After each handler, the field it set is told by its frame's caption.
TEST(FormLogic, AnnouncementOfTheFieldAClickSets) {
  const struct {
    const char* name;
    const char* button;
    const char* edit1;
    const char* edit2;
    const char* announcement;
  } rows[] = {
      {"Button1 empties Edit1", "Button1", "мама", "мм", "Ввод: пусто"},
      {"Button5 empties Edit2", "Button5", "мама", "мм", "Результат: пусто"},
      {"Button2 sets Edit2", "Button2", "мама мыла раму мама.", "", "Результат: мм мл рм мм."},
      {"Button2 with an empty result", "Button2", "аеи", "мм", "Результат: пусто"},
      {"Button3 keeps the blank at the end", "Button3", "мама мыла раму мама.", "",
       "Результат: мама мыла раму "},
      {"Button4 tells the whole field, what stood before too", "Button4", "12 ab 5", "мм",
       "Результат: мм12 5 "},
      {"Button4 without a number tells Edit2 as it was", "Button4", "ab", "мм", "Результат: мм"},
      {"Button4 without a number on an empty Edit2", "Button4", "", "", "Результат: пусто"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryField edit1(Cp(row.edit1));
    MemoryField edit2(Cp(row.edit2));
    const form::ControlDescription* button = form::FindControl(form::kForm1, row.button);
    form::FindClickHandler(button->onClick)({edit1, edit2});
    const std::string_view field = form::AnnouncedField(button->onClick);
    const form::ControlDescription* frame =
        form::FindControl(form::kForm1, form::FindControl(form::kForm1, field)->parent);
    const std::string text = field == "Edit1" ? edit1.Text() : edit2.Text();
    EXPECT_EQ(form::FieldAnnouncement(frame->caption, text), Cp(row.announcement));
  }
  EXPECT_THROW(form::AnnouncedField("Button6Click"), std::logic_error);
}

// The text is told as it stands: a text that reads like the empty word is
// not taken for an empty field.
TEST(FormLogic, FieldAnnouncementKeepsTheText) {
  EXPECT_EQ(form::FieldAnnouncement(Cp("Результат"), Cp("пусто")), Cp("Результат: пусто"));
  EXPECT_EQ(form::FieldAnnouncement(Cp("Результат"), " "), Cp("Результат:  "));
  EXPECT_EQ(form::FieldAnnouncement("", ""), Cp(": пусто"));
}

// Only the two "Очистить" buttons share a caption; each is described by the
// field of its frame.
TEST(FormLogic, ButtonsOfOneCaptionDescribedByTheirField) {
  const struct {
    const char* button;
    const char* description;
  } rows[] = {
      {"Button1", "поле «Ввод»"}, {"Button5", "поле «Результат»"}, {"Button2", ""},
      {"Button3", ""},            {"Button4", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    const form::ControlDescription* button = form::FindControl(form::kForm1, row.button);
    EXPECT_EQ(form::ButtonDescription(form::kForm1, *button), Cp(row.description));
  }
  // A button of its own caption in a frame, and buttons of one caption without a frame.
  const form::ControlDescription controls[] = {
      {"Frame", form::ControlKind::GroupBox, "", 0, 0, 10, 10, "F", 0, ""},
      {"Alone", form::ControlKind::Button, "Frame", 0, 0, 5, 5, "A", 0, ""},
      {"Twin1", form::ControlKind::Button, "", 0, 0, 5, 5, "T", 1, ""},
      {"Twin2", form::ControlKind::Button, "", 0, 0, 5, 5, "T", 2, ""},
      {"Twin3", form::ControlKind::Button, "Frame", 0, 0, 5, 5, "T", 1, ""},
  };
  form::FormDescription other = form::kForm1;
  other.controls = controls;
  EXPECT_EQ(form::ButtonDescription(other, controls[1]), "");
  EXPECT_EQ(form::ButtonDescription(other, controls[2]), "");
  EXPECT_EQ(form::ButtonDescription(other, controls[4]), Cp("поле «F»"));
}

TEST(FormLogic, ApplicationTitle) {
  const struct {
    const char* fileName;
    const char* title;
  } rows[] = {
      {"textops.exe", "textops"},
      {"TEXTOPS.EXE", "Textops"},
      {"tEXTOPS", "textops"},
      {"LAB.8.EXE", "Lab"},
      {"textops_Unit1_test.exe", "textops_unit1_test"},
      {"ЛАБА8.exe", "Лаба8"},
      {"ЁЖИК ЇЖАК ҐАНОК ЎЛАДЗІМІР.exe", "Ёжик їжак ґанок ўладзімір"},
      {"ЂЃЉЊЌЋЏЈЄЅ", "Ђѓљњќћџјєѕ"},
      // Every capital after the first character lowered, and nothing else.
      {"xAZАЯЁЂЃЉЊЌЋЏЎЈҐЄЇІЅ", "xazаяёђѓљњќћџўјґєїіѕ"},
      {"xazаяёђѓљњќћџўјґєїіѕ09 №€µ@[`{", "xazаяёђѓљњќћџўјґєїіѕ09 №€µ@[`{"},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fileName);
    EXPECT_EQ(form::ApplicationTitle(Cp(row.fileName)), Cp(row.title));
  }
}

TEST(FormLogic, AnEditKeepsTheFirstLineOfAnInsertion) {
  const struct {
    std::u16string_view inserted;
    std::size_t kept;
  } rows[] = {
      {u"12\r\n34 ab", 2}, {u"12\n34", 2},   {u"12\r34", 2}, {u"\n12", 0},
      {u"1\t2 3", 5},      {u"", 0},         {u"я\r", 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(form::FirstLineLength(row.inserted), row.kept) << "row " << &row - rows;
  }
  // The Win32 edit hands its text over as wchar_t.
  EXPECT_EQ(form::FirstLineLength(std::wstring_view(L"ab\ncd")), 2u);
}

TEST(FormLogic, ErrorBoxTextEndsWithAFullStop) {
  const struct {
    std::string_view message;
    std::string_view text;
  } rows[] = {
      {"'5abc' is not a valid integer value", "'5abc' is not a valid integer value."},
      {"done.", "done."},
      {"a-", "a-"},               // hyphen 2D stays
      {"stop!", "stop!"},         // exclamation mark 21 stays
      {"a ", "a "},               // blank 20 stays
      {"a/", "a/."},              // slash 2F gains one
      {"line 7", "line 7."},      // a digit gains one
      {"\xEC\xFF", "\xEC\xFF."},  // a Cyrillic letter (FF) gains one
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(form::ErrorBoxText(row.message), row.text) << row.message;
  }
}

}  // namespace
