/*
 * Holds the textops window as a constant table of controls and answers questions about it: which
 * control has a given name, and in what order Tab visits them. The hierarchy exists only as parent
 * names, so each walk finds a frame's children by comparing names. The pointers handed out point
 * into the table itself and stay valid as long as it does.
 */
#include "form.h"

#include <algorithm>

#include "message_text.h"

namespace form {

namespace {

using console::Win1251;
using enum ControlKind;

constexpr auto kInput = Win1251(u8"Ввод");
constexpr auto kClear = Win1251(u8"Очистить");
constexpr auto kOperation = Win1251(u8"Операция");
constexpr auto kResult = Win1251(u8"Результат");
constexpr auto kRemoveVowels = Win1251(u8"Удалить гласные");
constexpr auto kRemoveRepeatedWords = Win1251(u8"Удалить повторяющиеся слова");
constexpr auto kCollectNumbers = Win1251(u8"Сформировать массив из чисел");
constexpr auto kCaption = Win1251(u8"Лабораторная 8");

// Positions count from the parent, so Edit2 at top 16 in GroupBox2 (top 144) lies at 160 in the
// window. Each handler name must be one that form::FindClickHandler knows, which throws for any
// other.
constexpr ControlDescription kForm1Controls[] = {
    // name, kind, parent, left, top, width, height, caption, tab order, click handler
    {"GroupBox1", GroupBox, "", 0, 0, 313, 65, kInput, 0, ""},
    {"Edit1", Edit, "GroupBox1", 8, 16, 297, 21, "", 0, ""},
    {"Button1", Button, "GroupBox1", 8, 40, 297, 17, kClear, 1, "Button1Click"},
    {"RadioGroup1", RadioGroup, "", 0, 64, 313, 73, kOperation, 1, ""},
    {"GroupBox2", GroupBox, "", 0, 144, 313, 65, kResult, 2, ""},
    {"Edit2", Edit, "GroupBox2", 8, 16, 297, 21, "", 0, ""},
    {"Button5", Button, "GroupBox2", 8, 40, 297, 17, kClear, 1, "Button5Click"},
    // The three operation buttons lie inside the frame of RadioGroup1 but
    // belong to the window: the radio group is only their captioned frame.
    {"Button2", Button, "", 8, 80, 297, 17, kRemoveVowels, 3, "Button2Click"},
    {"Button3", Button, "", 8, 96, 297, 17, kRemoveRepeatedWords, 4, "Button3Click"},
    {"Button4", Button, "", 8, 112, 297, 17, kCollectNumbers, 5, "Button4Click"},
};

// The controls whose parent is named parent, by tab order.
std::vector<const ControlDescription*> ChildrenByTabOrder(const FormDescription& form,
                                                          std::string_view parent) {
  std::vector<const ControlDescription*> children;
  for (const ControlDescription& control : form.controls) {
    if (control.parent == parent) children.push_back(&control);
  }
  // The classic algorithms, not their std::ranges forms, which the WebAssembly
  // build's standard library (libc++ 14) lacks.
  std::stable_sort(children.begin(), children.end(),
                   [](const ControlDescription* a, const ControlDescription* b) {
                     return a->tabOrder < b->tabOrder;
                   });
  return children;
}

// Walks depth first: a control that takes the focus is added, a frame is replaced by its contents.
// A frame needs a name of its own, since an empty one stands for the window and the recursion
// would not end.
void AppendTabSequence(const FormDescription& form, std::string_view parent,
                       std::vector<const ControlDescription*>& sequence) {
  for (const ControlDescription* control : ChildrenByTabOrder(form, parent)) {
    if (TakesFocus(control->kind)) {
      sequence.push_back(control);
    } else {
      AppendTabSequence(form, control->name, sequence);
    }
  }
}

}  // namespace

// The extern declaration in form.h gives this constant external linkage; a namespace-scope const
// would otherwise be visible here only. The client size matches the table: GroupBox2 ends at 144 +
// 65 = 209.
const FormDescription kForm1 = {
    .name = "Form1",
    .className = "TForm1",
    .caption = kCaption,
    .left = 235,
    .top = 162,
    .width = 321,
    .height = 243,
    .clientWidth = 313,
    .clientHeight = 209,
    .font = {.name = "MS Sans Serif", .height = -11, .points = 8},
    .controls = kForm1Controls,
};

bool TakesFocus(ControlKind kind) { return kind == Edit || kind == Button; }

// Compares names exactly, case included, and returns the first match. An empty name, the parent of
// a control directly on the window, gives nullptr as long as no control is unnamed.
const ControlDescription* FindControl(const FormDescription& form, std::string_view name) {
  const auto found =
      std::find_if(form.controls.begin(), form.controls.end(),
                   [name](const ControlDescription& control) { return control.name == name; });
  return found == form.controls.end() ? nullptr : &*found;
}

// For kForm1 this gives Edit1, Button1, Edit2, Button5, Button2, Button3, Button4: RadioGroup1 has
// no children and adds nothing, and the operation buttons follow GroupBox2 with tab orders 3 to 5.
std::vector<const ControlDescription*> TabSequence(const FormDescription& form) {
  std::vector<const ControlDescription*> sequence;
  AppendTabSequence(form, "", sequence);
  return sequence;
}

}  // namespace form
