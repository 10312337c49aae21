// What the textops module gives the page (textops.html): the form
// description, and one call per click. Texts cross as Windows-1251 bytes in
// the module's memory, with explicit sizes; the page encodes and decodes them
// with the browser's own decoder.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "Unit1.h"

namespace {

TForm1 Form1;
std::string description;
std::string errorBoxText;

// Field 0 is the error box's text of the last click, 1 and 2 are Edit1 and Edit2.
const std::string& Text(int field) {
  switch (field) {
    case 1: return Form1.Edit1;
    case 2: return Form1.Edit2;
    default: return errorBoxText;
  }
}

}  // namespace

extern "C" {

// The form description as JSON in Windows-1251, ending in a NUL byte, for
// the program file named fileName (its size bytes; the error box's caption).
EMSCRIPTEN_KEEPALIVE const char* textops_form(const char* fileName, std::size_t size) {
  description = FormDescriptionJson(form::kForm1, std::string_view(fileName, size));
  return description.c_str();
}

// Runs the click handler of the control at index `control` of the form
// description on the two fields' texts. Returns the sum of 1 when Edit1 got a
// new text, 2 when Edit2 did, and 4 when a failure left the handler, the
// error box's text then being field 0.
EMSCRIPTEN_KEEPALIVE int textops_click(int control, const char* edit1, std::size_t edit1Size,
                                       const char* edit2, std::size_t edit2Size) {
  Form1.Edit1.assign(edit1, edit1Size);
  Form1.Edit2.assign(edit2, edit2Size);
  const TForm1::ClickResult result = Form1.Click(static_cast<std::size_t>(control));
  errorBoxText = result.errorBoxText;
  return (result.edit1Set ? 1 : 0) + (result.edit2Set ? 2 : 0) +
         (result.failed ? 4 : 0);
}

// The bytes of field 0, 1 or 2 after the last click, and their count.
EMSCRIPTEN_KEEPALIVE const char* textops_text(int field) { return Text(field).data(); }
EMSCRIPTEN_KEEPALIVE std::size_t textops_text_size(int field) { return Text(field).size(); }

}  // extern "C"
