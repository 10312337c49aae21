#include "Unit1.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>

#include "application.h"
#include "form.h"
#include "form_logic.h"

TForm1* Form1 = nullptr;

namespace {

// Control ids start above IDOK and IDCANCEL, which IsDialogMessage sends for
// Enter and Escape when no button is to be clicked.
constexpr int kFirstControlId = 100;
constexpr int kDesignDpi = 96;  // positions, sizes and the font height are stored at 96 DPI
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;  // sizeable, system menu, minimise, maximise

// The system's procedure for BUTTON windows, which the frames pass messages on to.
WNDPROC buttonProcedure = nullptr;

// A frame's buttons report their clicks to the frame, their parent; the form
// is the one to hear them.
LRESULT CALLBACK FrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return SendMessageA(GetParent(frame), message, wParam, lParam);
  return CallWindowProcA(buttonProcedure, frame, message, wParam, lParam);
}

// The system's procedure for EDIT windows, which the fields pass messages on to.
WNDPROC editProcedure = nullptr;

// Pastes into the edit what stands on the clipboard before its first line
// break (form::FirstLineLength), in place of the selection, as one step that
// Undo takes back.
void PasteFirstLine(HWND edit) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit)) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  text.resize(form::FirstLineLength(std::wstring_view(text)));
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// A field keeps of a pasted text only its first line, which is what a
// single-line edit can show. Systems differ over a lone CR, so the rule is
// the window's own, the same as in the Qt window. Ctrl+V, Shift+Insert and
// the context menu all paste by this message.
LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PASTE) {
    PasteFirstLine(edit);
    return 0;
  }
  return CallWindowProcA(editProcedure, edit, message, wParam, lParam);
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Scale(int pixels, int dpi) { return MulDiv(pixels, dpi, kDesignDpi); }

const char* RegisterFormClass(const char* className, WNDPROC procedure) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &windowClass)) return className;
  windowClass.style = CS_DBLCLKS;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpfnWndProc = procedure;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  if (!RegisterClassExA(&windowClass)) throw std::runtime_error("cannot register the form's class");
  return className;
}

HFONT CreateFace(std::string_view face, int height) {
  const std::string name(face);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, name.c_str());
}

// The height of the characters (without internal leading) that the system
// draws the font at on the screen.
int DrawnCharacterHeight(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight - metrics.tmInternalLeading;
}

// The form's face at its height scaled to the screen. The form's face is a
// bitmap face, which the system draws at a size it holds (fonts-wine's
// "MS Sans Serif" has characters of 11, 13 and 16 pixels): where that lies
// more than a pixel from the height asked for, as at 192 DPI (22 pixels), the
// letters would stay small in a larger window, so the scalable face takes its
// place.
HFONT CreateFormFont(const form::FontDescription& description, int dpi) {
  const int height = Scale(description.height, dpi);  // negative: the characters' height
  HFONT font = CreateFace(description.name, height);
  if (std::abs(DrawnCharacterHeight(font) + height) <= 1) return font;
  DeleteObject(font);
  return CreateFace(form::kScalableFace, height);
}

struct ControlClass {
  const char* className;
  DWORD style;
  DWORD extendedStyle;
};

ControlClass ClassOf(form::ControlKind kind) {
  switch (kind) {
    case form::ControlKind::GroupBox:
    case form::ControlKind::RadioGroup:
      // A frame takes no focus itself; the Tab key goes into its controls.
      return {"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT};
    case form::ControlKind::Edit:
      return {"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case form::ControlKind::Button:
      return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
  }
  throw std::logic_error("unknown control kind");
}

std::size_t IndexOf(const form::FormDescription& description, std::string_view name) {
  const form::ControlDescription* control = form::FindControl(description, name);
  if (control == nullptr) throw std::logic_error("the form has no control " + std::string(name));
  return static_cast<std::size_t>(control - description.controls.data());
}

// GetNextDlgTabItem, which moves the focus for Tab and Shift+Tab, follows the
// stacking order of sibling windows and goes into frames: so the siblings are
// stacked by their tab order.
void StackByTabOrder(const form::FormDescription& description, const std::vector<HWND>& controls) {
  std::vector<std::size_t> order(controls.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order, {},
                           [&](std::size_t i) { return description.controls[i].tabOrder; });
  std::map<std::string_view, HWND> lastOfParent;
  for (const std::size_t i : order) {
    HWND& last = lastOfParent[description.controls[i].parent];
    SetWindowPos(controls[i], last != nullptr ? last : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    last = controls[i];
  }
}

// An edit field seen by the handlers. The ANSI calls hand its text over in the
// system's ANSI code page, Windows-1251 for this program; the system puts '?'
// for a character that the code page cannot hold.
class EditField final : public form::TextField {
 public:
  explicit EditField(HWND edit) : edit_(edit) {}

  std::string Text() const override {
    const int length = GetWindowTextLengthA(edit_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit_, text.data(), length + 1)));
    return text;
  }

  void SetText(std::string_view text) override { SetWindowTextA(edit_, std::string(text).c_str()); }

 private:
  HWND edit_;
};

// Runs a handler's work on the window's two fields.
void OnFields(const TForm1& window, form::ClickHandler work) {
  EditField edit1(window.Edit1);
  EditField edit2(window.Edit2);
  work({edit1, edit2});
}

}  // namespace

TForm1::TForm1() {
  const form::FormDescription& description = form::kForm1;
  const int dpi = ScreenDpi();
  // The client area is fitted to the controls; the frame goes around it.
  RECT outer = {0, 0, Scale(description.clientWidth, dpi), Scale(description.clientHeight, dpi)};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
  const std::string className(description.className);
  const std::string caption(description.caption);
  CreateWindowExA(0, RegisterFormClass(className.c_str(), &WindowProcedure), caption.c_str(),
                  kWindowStyle, description.left, description.top, outer.right - outer.left,
                  outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), this);
  if (Handle == nullptr) throw std::runtime_error("cannot create the window");
  font_ = CreateFormFont(description.font, dpi);
  CreateControls(dpi);

  GroupBox1 = Control("GroupBox1");
  Edit1 = Control("Edit1");
  RadioGroup1 = Control("RadioGroup1");
  GroupBox2 = Control("GroupBox2");
  Edit2 = Control("Edit2");
  Button1 = Control("Button1");
  Button2 = Control("Button2");
  Button3 = Control("Button3");
  Button4 = Control("Button4");
  Button5 = Control("Button5");

  focus_ = Control(form::TabSequence(description).front()->name);
}

TForm1::~TForm1() {
  if (Handle != nullptr) DestroyWindow(Handle);
  DeleteObject(font_);  // after the controls that use it are gone
}

void TForm1::CreateControls(int dpi) {
  const form::FormDescription& description = form::kForm1;
  for (const form::ControlDescription& control : description.controls) {
    const ControlClass kind = ClassOf(control.kind);
    HWND parent = control.parent.empty() ? Handle : controls_[IndexOf(description, control.parent)];
    const int id = kFirstControlId + static_cast<int>(controls_.size());
    const std::string caption(control.caption);
    HWND window = CreateWindowExA(
        kind.extendedStyle, kind.className, caption.c_str(), WS_CHILD | WS_VISIBLE | kind.style,
        Scale(control.left, dpi), Scale(control.top, dpi), Scale(control.width, dpi),
        Scale(control.height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) throw std::runtime_error("cannot create " + std::string(control.name));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (control.kind == form::ControlKind::Edit) {
      SendMessageA(window, EM_SETLIMITTEXT, 0, 0);  // no limit on the length of the text
      editProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProcedure)));
    }
    if (kind.extendedStyle & WS_EX_CONTROLPARENT) {
      buttonProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProcedure)));
    }
    controls_.push_back(window);
    clickHandlers_.push_back(
        control.onClick.empty() ? nullptr : form::FindClickHandler(control.onClick));
  }
  StackByTabOrder(description, controls_);
}

HWND TForm1::Control(std::string_view name) const { return controls_[IndexOf(form::kForm1, name)]; }

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    form->Handle = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Click(LOWORD(wParam));
      return 0;
    case DM_GETDEFID: {
      // Enter clicks the focused button: IsDialogMessage asks the window for
      // its default button and sends that one's click.
      const auto focused = std::ranges::find(controls_, GetFocus());
      const auto index = focused - controls_.begin();
      if (focused == controls_.end() || clickHandlers_[index] == nullptr) return 0;
      return MAKELRESULT(kFirstControlId + index, DC_HASDEFID);
    }
    case WM_ACTIVATE:
      // The window is no dialog, so the system does not keep its focus for
      // it: the control that has it is noted when the window is deactivated,
      // and gets it back when the window takes the focus again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(Handle, focus)) focus_ = focus;
      }
      return DefWindowProcA(Handle, message, wParam, lParam);
    case WM_SETFOCUS:
      if (focus_ != nullptr) SetFocus(focus_);
      return 0;
    case WM_GETFONT:  // the window's font, which every control takes
      return reinterpret_cast<LRESULT>(font_);
    case WM_DESTROY:
      if (Form1 == this) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = Handle;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      Handle = nullptr;
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      return DefWindowProcA(Handle, message, wParam, lParam);
  }
}

void TForm1::Click(int controlId) {
  const int index = controlId - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls_.size())) return;
  const form::ClickHandler handler = clickHandlers_[static_cast<std::size_t>(index)];
  if (handler == nullptr) return;
  RunEventHandler(Handle, [&] { OnFields(*this, handler); });
}

void TForm1::Button1Click(HWND /*Sender*/) { OnFields(*this, form::Button1Click); }

void TForm1::Button2Click(HWND /*Sender*/) { OnFields(*this, form::Button2Click); }

void TForm1::Button3Click(HWND /*Sender*/) { OnFields(*this, form::Button3Click); }

void TForm1::Button4Click(HWND /*Sender*/) { OnFields(*this, form::Button4Click); }

void TForm1::Button5Click(HWND /*Sender*/) { OnFields(*this, form::Button5Click); }
