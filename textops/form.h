// The stored description of the textops window: the window's caption, place,
// size and font, and each control's kind, parent, position, size, caption, tab
// order and click handler. Plain data that belongs to no window toolkit: the Qt
// window and a native Windows window both build their controls from it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace form {

enum class ControlKind {
  GroupBox,    // a captioned frame that holds controls
  RadioGroup,  // a captioned frame with a list of items (kept empty here)
  Edit,        // a single-line edit
  Button,      // a push button
};

// One control. Positions and sizes are pixels at 96 DPI, relative to the
// client area of the parent; captions are Windows-1251, names ASCII.
struct ControlDescription {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;  // empty: the window itself
  int left;
  int top;
  int width;
  int height;
  std::string_view caption;  // an edit's initial text
  int tabOrder;              // counted from 0 among the controls of one parent
  std::string_view onClick;  // the click handler's name; empty: none
};

// The character height is negative as Windows fonts are stored: the
// height of the characters alone, without internal leading, in pixels at 96 DPI.
struct FontDescription {
  std::string_view name;
  int height;
  int points;
};

// The scalable face that takes the place of the form's bitmap face where
// that face has no size near the height asked for (a bitmap face is drawn
// only at the sizes it holds): Tahoma, which Windows and Wine put in the
// place of the dialogs' "MS Shell Dlg" once their text became scalable. Its
// letters are as wide as the bitmap face's, to within a few per cent, at the
// same character height.
inline constexpr std::string_view kScalableFace = "Tahoma";

struct FormDescription {
  std::string_view name;
  std::string_view className;
  std::string_view caption;
  int left;  // the outer window's place on the screen
  int top;
  int width;  // the stored outer size; the client size below is what counts
  int height;
  int clientWidth;  // fitted to the controls (the window sizes itself to them)
  int clientHeight;
  FontDescription font;  // every control takes the window's font
  std::span<const ControlDescription> controls;  // in the stored order of creation
};

// The main window of textops, Form1 of class TForm1.
extern const FormDescription kForm1;

// Edits and buttons take the keyboard focus; frames do not.
bool TakesFocus(ControlKind kind);

// The control of the form with this name, or nullptr.
const ControlDescription* FindControl(const FormDescription& form, std::string_view name);

// The controls that take the focus in the order the Tab key visits them: the
// window's controls by tab order, each frame's contents where the frame stands.
std::vector<const ControlDescription*> TabSequence(const FormDescription& form);

}  // namespace form
