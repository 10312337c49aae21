/*
 * Checks the constant description of the window, kForm1, without creating a window. Its values are
 * compared with literals and with a table of expected controls. Further tests check how the
 * entries relate: children fit their parents, siblings have gapless tab orders, and the client
 * area matches what lies on it. The last tests run the lookup and tab sequence functions on the
 * same data, and once on a copy with the controls reversed.
 */
#include "form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "test_cp1251.h"

namespace {

using form::ControlDescription;
using form::ControlKind;
using form::kForm1;

// One row of the expected table. An empty parent means the control stands directly on the window,
// and an empty onClick that it has no handler. Positions count from the parent's corner. The
// caption is written here as ordinary source text and converted to Windows-1251 only when
// compared.
struct ExpectedControl {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;
  int left, top, width, height;
  std::string_view caption;
  int tabOrder;
  std::string_view onClick;
};

// The window's controls as the program is meant to show them, in the order of creation.
const ExpectedControl kExpected[] = {
    {"GroupBox1", ControlKind::GroupBox, "", 0, 0, 313, 65, "Ввод", 0, ""},
    {"Edit1", ControlKind::Edit, "GroupBox1", 8, 16, 297, 21, "", 0, ""},
    {"Button1", ControlKind::Button, "GroupBox1", 8, 40, 297, 17, "Очистить", 1, "Button1Click"},
    {"RadioGroup1", ControlKind::RadioGroup, "", 0, 64, 313, 73, "Операция", 1, ""},
    {"GroupBox2", ControlKind::GroupBox, "", 0, 144, 313, 65, "Результат", 2, ""},
    {"Edit2", ControlKind::Edit, "GroupBox2", 8, 16, 297, 21, "", 0, ""},
    {"Button5", ControlKind::Button, "GroupBox2", 8, 40, 297, 17, "Очистить", 1, "Button5Click"},
    {"Button2", ControlKind::Button, "", 8, 80, 297, 17, "Удалить гласные", 3, "Button2Click"},
    {"Button3", ControlKind::Button, "", 8, 96, 297, 17, "Удалить повторяющиеся слова", 4,
     "Button3Click"},
    {"Button4", ControlKind::Button, "", 8, 112, 297, 17, "Сформировать массив из чисел", 5,
     "Button4Click"},
};

TEST(Form1Description, Window) {
  EXPECT_EQ(kForm1.name, "Form1");
  EXPECT_EQ(kForm1.className, "TForm1");
  EXPECT_EQ(kForm1.caption, test_text::Cp1251("Лабораторная 8"));
  EXPECT_EQ(kForm1.left, 235);
  EXPECT_EQ(kForm1.top, 162);
  EXPECT_EQ(kForm1.width, 321);
  EXPECT_EQ(kForm1.height, 243);
  EXPECT_EQ(kForm1.clientWidth, 313);
  EXPECT_EQ(kForm1.clientHeight, 209);
  EXPECT_EQ(kForm1.font.name, "MS Sans Serif");
  // A negative height gives the character height in pixels, here 11; the Qt window negates it to
  // get its pixel size.
  EXPECT_EQ(kForm1.font.height, -11);
  EXPECT_EQ(kForm1.font.points, 8);
}

TEST(Form1Description, EveryControlInTheOrderOfCreation) {
  // Stops the test on a mismatch, because the loop indexes both lists by the table's length and
  // would read past the end of a shorter description.
  ASSERT_EQ(kForm1.controls.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const ExpectedControl& expected = kExpected[i];
    const ControlDescription& control = kForm1.controls[i];
    SCOPED_TRACE(std::string(expected.name));
    EXPECT_EQ(control.name, expected.name);
    EXPECT_EQ(control.kind, expected.kind);
    EXPECT_EQ(control.parent, expected.parent);
    EXPECT_EQ(control.left, expected.left);
    EXPECT_EQ(control.top, expected.top);
    EXPECT_EQ(control.width, expected.width);
    EXPECT_EQ(control.height, expected.height);
    EXPECT_EQ(control.caption, test_text::Cp1251(expected.caption));
    EXPECT_EQ(control.tabOrder, expected.tabOrder);
    EXPECT_EQ(control.onClick, expected.onClick);
  }
}

// The window sizes itself to its controls: the client area is the smallest
// that holds every control placed directly on it.
TEST(Form1Description, ClientAreaFitsTheControls) {
  int right = 0;
  int bottom = 0;
  for (const ControlDescription& control : kForm1.controls) {
    // A child's position counts from its frame, so it says nothing about the window's extent.
    if (!control.parent.empty()) continue;
    right = std::max(right, control.left + control.width);
    bottom = std::max(bottom, control.top + control.height);
  }
  // Equality, not a bound: GroupBox1 gives 0 + 313 = 313, and GroupBox2 gives 144 + 65 = 209 for
  // the bottom. Moving or resizing an outermost frame therefore means changing the client size
  // too.
  EXPECT_EQ(right, kForm1.clientWidth);
  EXPECT_EQ(bottom, kForm1.clientHeight);
}

// A control is created after its parent and lies inside it.
TEST(Form1Description, ParentsComeFirstAndHoldTheirControls) {
  for (std::size_t i = 0; i < kForm1.controls.size(); ++i) {
    const ControlDescription& control = kForm1.controls[i];
    SCOPED_TRACE(std::string(control.name));
    if (control.parent.empty()) continue;
    const ControlDescription* parent = form::FindControl(kForm1, control.parent);
    ASSERT_NE(parent, nullptr);
    // The found pointer minus the start of the list is the parent's index: 4 for GroupBox2, below
    // Edit2's 5. The Qt window looks each parent up by name while creating the controls, and
    // throws if it does not exist yet.
    EXPECT_LT(parent - kForm1.controls.data(), static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(form::TakesFocus(parent->kind));
    EXPECT_GE(control.left, 0);
    EXPECT_GE(control.top, 0);
    EXPECT_LE(control.left + control.width, parent->width);
    EXPECT_LE(control.top + control.height, parent->height);
  }
}

// Within one parent the tab orders must run 0, 1, 2 and so on, with no gap or repeat. The controls
// directly on the window, frames included, use 0 to 5; those in each group box start again at 0.
TEST(Form1Description, TabOrdersOfSiblingsAreDistinctFromZero) {
  // The empty name stands for the window itself. Controls without children give an empty list,
  // which passes.
  std::vector<std::string_view> parents = {""};
  for (const ControlDescription& control : kForm1.controls) parents.push_back(control.name);
  for (std::string_view parent : parents) {
    std::vector<int> orders;
    for (const ControlDescription& control : kForm1.controls) {
      if (control.parent == parent) orders.push_back(control.tabOrder);
    }
    // Once sorted, each order must equal its index: 0, 1, 1 would fail at index 2, and 0, 2 at
    // index 1.
    std::ranges::sort(orders);
    for (std::size_t i = 0; i < orders.size(); ++i) {
      EXPECT_EQ(orders[i], static_cast<int>(i)) << "among the controls of '" << parent << "'";
    }
  }
}

// The three buttons are siblings of RadioGroup1, not its children, so both use window coordinates
// and compare directly. The frame spans 64 to 137 vertically, the buttons 80 to 129.
TEST(Form1Description, OperationButtonsLieInsideTheRadioGroupFrame) {
  const ControlDescription* frame = form::FindControl(kForm1, "RadioGroup1");
  ASSERT_NE(frame, nullptr);
  for (std::string_view name : {"Button2", "Button3", "Button4"}) {
    const ControlDescription* button = form::FindControl(kForm1, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->parent, "") << name;
    EXPECT_GE(button->left, frame->left) << name;
    EXPECT_GE(button->top, frame->top) << name;
    EXPECT_LE(button->left + button->width, frame->left + frame->width) << name;
    EXPECT_LE(button->top + button->height, frame->top + frame->height) << name;
  }
}

TEST(Form1Description, FindControl) {
  const ControlDescription* edit = form::FindControl(kForm1, "Edit2");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->name, "Edit2");
  EXPECT_EQ(form::FindControl(kForm1, "Edit3"), nullptr);
  // The empty name, which as a parent means the window, finds no control, so code following parent
  // names must handle it before the lookup.
  EXPECT_EQ(form::FindControl(kForm1, ""), nullptr);
}

// A frame takes no place of its own; its children appear at its tab position. GroupBox1 at 0
// yields Edit1 and Button1, RadioGroup1 at 1 yields nothing, GroupBox2 at 2 yields Edit2 and
// Button5, then come the buttons at 3 to 5.
TEST(Form1Description, TabSequenceVisitsEachFrameWhereItStands) {
  std::vector<std::string_view> names;
  for (const ControlDescription* control : form::TabSequence(kForm1)) names.push_back(control->name);
  const std::vector<std::string_view> expected = {"Edit1",   "Button1", "Edit2",  "Button5",
                                                  "Button2", "Button3", "Button4"};
  EXPECT_EQ(names, expected);
}

// Tab order, not the order of creation, decides: a description whose
// controls were created in another order yields the same sequence.
TEST(Form1Description, TabSequenceFollowsTabOrderNotCreation) {
  // Reversing also puts children before their frames, so the sequence may not rely on parents
  // coming first.
  std::vector<ControlDescription> reversed(kForm1.controls.rbegin(), kForm1.controls.rend());
  form::FormDescription shuffled = kForm1;
  shuffled.controls = reversed;
  std::vector<std::string_view> names;
  for (const ControlDescription* control : form::TabSequence(shuffled)) names.push_back(control->name);
  const std::vector<std::string_view> expected = {"Edit1",   "Button1", "Edit2",  "Button5",
                                                  "Button2", "Button3", "Button4"};
  EXPECT_EQ(names, expected);
}

}  // namespace
