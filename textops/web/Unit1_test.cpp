#include "Unit1.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "form.h"
#include "test_cp1251.h"

namespace {

using test_text::Cp1251;

// The index of a control in the stored form description.
std::size_t Index(std::string_view name) {
  return static_cast<std::size_t>(form::FindControl(form::kForm1, name) - form::kForm1.controls.data());
}

struct ClickRow {
  std::string_view name;
  std::string_view button;
  std::string_view edit1, edit2;  // before, UTF-8
  std::string_view newEdit1, newEdit2;
  bool edit1Set, edit2Set, failed;
  std::string_view errorBoxText;
};

const ClickRow kClicks[] = {
    {"Button1 empties Edit1 alone", "Button1", "12 ab", "xy", "", "xy", true, false, false, ""},
    {"Button5 empties Edit2 alone", "Button5", "12 ab", "xy", "12 ab", "", false, true, false, ""},
    {"Button2 replaces Edit2", "Button2", "мама", "xy", "мама", "мм", false, true, false, ""},
    {"Button2 with an empty result", "Button2", "аеи", "xy", "аеи", "", false, true, false, ""},
    {"Button3 replaces Edit2", "Button3", "мама мыла раму мама.", "x", "мама мыла раму мама.",
     "мама мыла раму ", false, true, false, ""},
    {"Button4 appends", "Button4", "7", "мм", "7", "мм7 ", false, true, false, ""},
    {"Button4 without numbers sets nothing", "Button4", "", "мм", "", "мм", false, false, false, ""},
    {"Button4 keeps the numbers before a failure", "Button4", "12 5abc 7", "", "12 5abc 7", "12 ",
     false, true, true, "'5abc' is not a valid integer value."},
};

TEST(WebTForm1, ClickRunsTheButtonsHandlerOnTheFields) {
  for (const ClickRow& row : kClicks) {
    SCOPED_TRACE(row.name);
    TForm1 window;
    window.Edit1 = Cp1251(row.edit1);
    window.Edit2 = Cp1251(row.edit2);
    const TForm1::ClickResult result = window.Click(Index(row.button));
    EXPECT_EQ(window.Edit1, Cp1251(row.newEdit1));
    EXPECT_EQ(window.Edit2, Cp1251(row.newEdit2));
    EXPECT_EQ(result.edit1Set, row.edit1Set);
    EXPECT_EQ(result.edit2Set, row.edit2Set);
    EXPECT_EQ(result.failed, row.failed);
    EXPECT_EQ(result.errorBoxText, row.errorBoxText);
  }
}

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

TEST(WebFormDescriptionJson, AnEmptyListIsAnEmptyArray) {
  form::FormDescription description = form::kForm1;
  description.controls = {};
  const std::string json = FormDescriptionJson(description, "TEXTOPS.JS");
  EXPECT_NE(json.find("\"controls\":[],\"tabSequence\":[],\"applicationTitle\":\"Textops\"}"),
            std::string::npos)
      << json;
}

}  // namespace
