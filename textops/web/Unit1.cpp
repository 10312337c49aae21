#include "Unit1.h"

#include <cstdio>
#include <exception>
#include <stdexcept>


namespace {

// An edit field seen by the handlers; notes that the handler set it, so that
// the page gives a new text only to the fields that got one.
class Field final : public form::TextField {
 public:
  Field(std::string& text, bool& set) : text_(text), set_(set) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override {
    text_ = text;
    set_ = true;
  }

 private:
  std::string& text_;
  bool& set_;
};

std::string_view KindName(form::ControlKind kind) {
  switch (kind) {
    case form::ControlKind::GroupBox: return "GroupBox";
    case form::ControlKind::RadioGroup: return "RadioGroup";
    case form::ControlKind::Edit: return "Edit";
    case form::ControlKind::Button: return "Button";
  }
  throw std::logic_error("a control kind without a name");
}

// A JSON string of Windows-1251 bytes: the bytes above 7F stand as they are
// (the page decodes the whole text as Windows-1251 before it parses it).
void AppendString(std::string& json, std::string_view text) {
  json += '"';
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += byte;
    } else if (code < 0x20 || code == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      json += escaped;
    } else {
      json += byte;
    }
  }
  json += '"';
}

void AppendMember(std::string& json, std::string_view name, std::string_view text) {
  AppendString(json, name);
  json += ':';
  AppendString(json, text);
  json += ',';
}

void AppendMember(std::string& json, std::string_view name, int number) {
  AppendString(json, name);
  json += ':';
  json += std::to_string(number);
  json += ',';
}

// Replaces the comma after the last member or element with the closing bracket.
void Close(std::string& json, char bracket) {
  if (json.back() == ',') {
    json.back() = bracket;
  } else {
    json += bracket;
  }
}

void AppendControl(std::string& json, const form::ControlDescription& control) {
  json += '{';
  AppendMember(json, "name", control.name);
  AppendMember(json, "kind", KindName(control.kind));
  AppendMember(json, "parent", control.parent);
  AppendMember(json, "left", control.left);
  AppendMember(json, "top", control.top);
  AppendMember(json, "width", control.width);
  AppendMember(json, "height", control.height);
  AppendMember(json, "caption", control.caption);
  AppendMember(json, "tabOrder", control.tabOrder);
  AppendMember(json, "onClick", control.onClick);
  Close(json, '}');
  json += ',';
}

}  // namespace

void TForm1::OnFields(form::ClickHandler work) {
  Field edit1(Edit1, click_->edit1Set);
  Field edit2(Edit2, click_->edit2Set);
  work({edit1, edit2});
}

void TForm1::Button1Click(std::string_view /*Sender*/) { OnFields(form::Button1Click); }

void TForm1::Button2Click(std::string_view /*Sender*/) { OnFields(form::Button2Click); }

void TForm1::Button3Click(std::string_view /*Sender*/) { OnFields(form::Button3Click); }

void TForm1::Button4Click(std::string_view /*Sender*/) { OnFields(form::Button4Click); }

void TForm1::Button5Click(std::string_view /*Sender*/) { OnFields(form::Button5Click); }

// A failure leaving the handler becomes the error box's text, as the
// application's default error display words it; the page shows the box.
TForm1::ClickResult TForm1::Click(std::size_t control) {
  const form::FormDescription& description = form::kForm1;
  if (control >= description.controls.size() || description.controls[control].onClick.empty()) {
    throw std::logic_error("the form has no button with a click handler at this index");
  }
  const form::ControlDescription& button = description.controls[control];
  const form::ClickHandler handler = form::FindClickHandler(button.onClick);
  ClickResult result;
  click_ = &result;
  try {
    OnFields(handler);
  } catch (const std::exception& failure) {
    result.failed = true;
    result.errorBoxText = form::ErrorBoxText(failure.what());
  }
  click_ = nullptr;
  return result;
}

std::string FormDescriptionJson(const form::FormDescription& form,
                                std::string_view programFileName) {
  std::string json = "{";
  AppendMember(json, "name", form.name);
  AppendMember(json, "className", form.className);
  AppendMember(json, "caption", form.caption);
  AppendMember(json, "left", form.left);
  AppendMember(json, "top", form.top);
  AppendMember(json, "width", form.width);
  AppendMember(json, "height", form.height);
  AppendMember(json, "clientWidth", form.clientWidth);
  AppendMember(json, "clientHeight", form.clientHeight);
  json += "\"font\":{";
  AppendMember(json, "name", form.font.name);
  AppendMember(json, "height", form.font.height);
  AppendMember(json, "points", form.font.points);
  Close(json, '}');
  json += ",\"controls\":[";
  for (const form::ControlDescription& control : form.controls) AppendControl(json, control);
  Close(json, ']');
  json += ",\"tabSequence\":[";
  for (const form::ControlDescription* control : form::TabSequence(form)) {
    AppendString(json, control->name);
    json += ',';
  }
  Close(json, ']');
  json += ',';
  AppendMember(json, "applicationTitle", form::ApplicationTitle(programFileName));
  Close(json, '}');
  return json;
}
