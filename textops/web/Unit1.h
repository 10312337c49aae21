// The textops window in a web page. The page lays out the controls itself
// from the stored form description, which this side hands over as JSON; a
// click comes here as the index of the button in the description, with the
// texts of both fields as Windows-1251 bytes, and the handlers do the same
// work (form_logic.h) as in the Qt and the Win32 window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "form.h"
#include "form_logic.h"

class TForm1 {
 public:
  // The texts of the two fields, as Windows-1251 bytes: the page's before a
  // click, the handler's after it.
  std::string Edit1;
  std::string Edit2;

  // The click handlers by the form description's names; Sender is the name
  // of the button that was clicked. Each runs form_logic.h's handler of the
  // same name, which is what Click runs for the button.
  void Button1Click(std::string_view Sender);
  void Button2Click(std::string_view Sender);
  void Button3Click(std::string_view Sender);
  void Button4Click(std::string_view Sender);
  void Button5Click(std::string_view Sender);

  // What one click did: which fields the handler set, and whether a failure
  // left the handler, with the error box's text.
  struct ClickResult {
    bool edit1Set = false;
    bool edit2Set = false;
    bool failed = false;
    std::string errorBoxText;
  };

  // Runs the click handler of the control at this index of the form
  // description on Edit1 and Edit2; throws std::logic_error for a control
  // without one.
  ClickResult Click(std::size_t control);

 private:
  ClickResult* click_ = nullptr;  // the click being handled
  void OnFields(form::ClickHandler work);
};

// The form description as a JSON text in Windows-1251 (the bytes of the
// captions as they are), for a page to decode and lay out: the window's
// fields and font as in form.h, "controls" in the stored order with "kind"
// named as in ControlKind, "tabSequence" (the names in the order the Tab key
// visits them) and "applicationTitle", the error box's caption for the
// program file named programFileName.
std::string FormDescriptionJson(const form::FormDescription& form,
                                std::string_view programFileName);
