/*
 * Drives the web window as its page does: texts are put into Edit1 and Edit2, Click gets the index
 * of a control, and then the fields and the ClickResult are checked. The button and failure cases
 * come from the tables in window_cases.h, written in UTF-8 and converted before use. The JSON
 * tests look for fragments of the text that FormDescriptionJson builds, first from the stored form
 * and then from copies with other controls.
 */
#include "Unit1.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "form.h"
#include "test_cp1251.h"
#include "window_cases.h"

namespace {

using test_text::Cp1251;

// The index of a control in the stored form description.
std::size_t Index(std::string_view name) {
  // Subtracting the pointers gives an index only if both point into the same array, so name has to
  // be a control of kForm1.
  return static_cast<std::size_t>(form::FindControl(form::kForm1, name) - form::kForm1.controls.data());
}

// The window with these texts (UTF-8) in its fields.
TForm1 Holding(std::string_view edit1, std::string_view edit2) {
  TForm1 window;
  window.Edit1 = Cp1251(edit1);
  window.Edit2 = Cp1251(edit2);
  return window;
}

TEST(WebTForm1, ClickRunsTheButtonsHandlerOnTheFields) {
  for (const window_cases::ButtonCase& row : window_cases::kButtonCases) {
    SCOPED_TRACE(row.name);
    TForm1 window = Holding(row.edit1, row.edit2);
    // All presses go to the same window, so each one works on the fields as the one before left
    // them.
    for (int press = 0; press < row.presses; ++press) {
      EXPECT_FALSE(window.Click(Index(row.button)).failed);
    }
    EXPECT_EQ(window.Edit1, Cp1251(row.edit1After));
    EXPECT_EQ(window.Edit2, Cp1251(row.edit2After));
  }
}

TEST(WebTForm1, AFailureGivesTheErrorBoxText) {
  for (const window_cases::FailureCase& row : window_cases::kFailureCases) {
    SCOPED_TRACE(row.name);
    TForm1 window = Holding(row.edit1, row.edit2);
    // Click catches the failure and reports it in the result. What the handler had already written
    // stays in the field, so Edit2 is compared with its own expected text while Edit1 must be
    // unchanged.
    const TForm1::ClickResult result = window.Click(Index("Button4"));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.errorBoxText, Cp1251(row.message));
    EXPECT_EQ(window.Edit1, Cp1251(row.edit1));
    EXPECT_EQ(window.Edit2, Cp1251(row.edit2After));
  }
}

// The page gives a new text only to the fields a handler set.
TEST(WebTForm1, ClickTellsWhichFieldsTheHandlerSet) {
  // The flags tell that a field was set, which comparing texts could not show if the same text
  // were written again. For Button4, "12 5abc" sets Edit2 before the failure, while "5abc" fails
  // before anything is set and "ab" holds no number.
  const struct {
    std::string_view button;
    std::string_view edit1;
    bool edit1Set, edit2Set;
  } rows[] = {
      {"Button1", "12 ab", true, false},     {"Button5", "12 ab", false, true},
      {"Button2", "аеи", false, true},       {"Button3", "а а.", false, true},
      {"Button4", "7", false, true},         {"Button4", "ab", false, false},
      {"Button4", "12 5abc", false, true},   {"Button4", "5abc", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.button) + " on " + std::string(row.edit1));
    TForm1 window = Holding(row.edit1, "xy");
    const TForm1::ClickResult result = window.Click(Index(row.button));
    EXPECT_EQ(result.edit1Set, row.edit1Set);
    EXPECT_EQ(result.edit2Set, row.edit2Set);
  }
}

// The last index is one past the end, the first that Click must refuse before it reads the
// control.
TEST(WebTForm1, ClickOnAControlWithoutHandlerIsALogicError) {
  TForm1 window;
  EXPECT_THROW(window.Click(Index("Edit1")), std::logic_error);
  EXPECT_THROW(window.Click(Index("RadioGroup1")), std::logic_error);
  EXPECT_THROW(window.Click(form::kForm1.controls.size()), std::logic_error);
}

TEST(WebFormDescriptionJson, HoldsTheFormTheControlsAndTheTabSequence) {
  const std::string json = FormDescriptionJson(form::kForm1, "textops.js");
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  // The fragments include the commas and brackets around the members, so they also pin the order
  // and the way each object and list is closed.
  for (const std::string& member : {
           "\"caption\":\"" + Cp1251("Лабораторная 8") + "\",",
           std::string("\"clientWidth\":313,\"clientHeight\":209,"),
           std::string("\"font\":{\"name\":\"MS Sans Serif\",\"height\":-11,\"points\":8},"),
           "{\"name\":\"Button3\",\"kind\":\"Button\",\"parent\":\"\",\"left\":8,\"top\":96,"
           "\"width\":297,\"height\":17,\"caption\":\"" +
               Cp1251("Удалить повторяющиеся слова") +
               "\",\"tabOrder\":4,\"onClick\":\"Button3Click\"}",
           std::string("\"kind\":\"RadioGroup\",\"parent\":\"\",\"left\":0,\"top\":64,"),
           std::string("\"tabSequence\":[\"Edit1\",\"Button1\",\"Edit2\",\"Button5\",\"Button2\","
                       "\"Button3\",\"Button4\"],"),
           std::string("\"applicationTitle\":\"textops\"}"),
       }) {
    EXPECT_NE(json.find(member), std::string::npos) << member;
  }
}

TEST(WebFormDescriptionJson, EscapesWhatAJsonStringCannotHoldAsItIs) {
  const form::ControlDescription controls[] = {
      {"Edit1", form::ControlKind::Edit, "", 1, 2, 3, 4, "a\"b\\c\x01\x7f\xe0", 0, ""},
  };
  form::FormDescription description = form::kForm1;
  description.controls = controls;
  const std::string json = FormDescriptionJson(description, "x");
  EXPECT_NE(json.find("\"caption\":\"a\\\"b\\\\c\\u0001\\u007f\xe0\","), std::string::npos) << json;
  EXPECT_NE(json.find("\"controls\":[{"), std::string::npos);
  EXPECT_NE(json.find("}],\"tabSequence\":[\"Edit1\"],"), std::string::npos) << json;
}

// With no element there is no trailing comma to replace, so the closing bracket has to be added
// after the opening one.
TEST(WebFormDescriptionJson, AnEmptyListIsAnEmptyArray) {
  form::FormDescription description = form::kForm1;
  description.controls = {};
  const std::string json = FormDescriptionJson(description, "TEXTOPS.JS");
  EXPECT_NE(json.find("\"controls\":[],\"tabSequence\":[],\"applicationTitle\":\"Textops\"}"),
            std::string::npos)
      << json;
}

}  // namespace
