// The real Win32 TForm1, created as the program creates it and driven with
// window messages through the application's own message loop: texts set and
// read back through the edit controls, clicks by mouse, Space and Enter, the
// Tab keys, and the error box, read while it is open and closed with its OK
// button. Real input as well, through the system's input queue (SendInput):
// mouse clicks that find their button under RadioGroup1's frame, Ctrl+V and
// Alt+F4. Expects the ANSI code page 1251 (a
// Russian system); elsewhere it reports a skip (exit status 77).
//
//   textops_Unit1_test [--dpi N] [--hold]
//
// With --dpi, the screen must have N pixels per inch (96, 120, 144 or 192),
// and the window its client size and font at that resolution. With --hold, once every check
// has passed, a window with text in both fields stays open until it is
// closed; the line "window shown" on standard output tells when it is there
// (for a screenshot).
#include "Unit1.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application.h"
#include "form.h"
#include "window_cases.h"

namespace {

constexpr int kSkipped = 77;
// The caption of the error box: this program's file name, textops_Unit1_test.exe,
// as the application title.
constexpr std::wstring_view kTestProgramTitle = L"textops_unit1_test";

int failures = 0;
std::string currentTest;

std::wstring Wide(std::string_view utf8) {
  std::wstring text(utf8.size(), L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                          static_cast<int>(text.size()))));
  return text;
}

// The text of Windows-1251 bytes, as the system reads that code page.
std::wstring FromCp1251(std::string_view bytes) {
  std::wstring text(bytes.size(), L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(1251, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                          static_cast<int>(text.size()))));
  return text;
}

std::string Utf8(std::wstring_view text) {
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr)));
  return bytes;
}

void Fail(const std::string& what) {
  ++failures;
  std::printf("FAIL %s: %s\n", currentTest.c_str(), what.c_str());
  std::fflush(stdout);
}

void Check(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

void CheckEqual(long long actual, long long expected, const std::string& what) {
  if (actual != expected) {
    Fail(what + ": " + std::to_string(actual) + ", expected " + std::to_string(expected));
  }
}

void CheckText(std::wstring_view actual, std::wstring_view expected, const std::string& what) {
  if (actual != expected) {
    Fail(what + ": \"" + Utf8(actual) + "\", expected \"" + Utf8(expected) + "\"");
  }
}

// --- the window, seen from outside through messages ---

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void SetText(HWND window, const std::wstring& text) {
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

bool IsClass(HWND window, const wchar_t* name) {
  return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Scale(int pixels) { return MulDiv(pixels, ScreenDpi(), 96); }

// The form as the program shows it.
std::unique_ptr<TForm1> OpenForm() {
  auto form = std::make_unique<TForm1>();
  ShowWindow(form->Handle, SW_SHOWNORMAL);
  UpdateWindow(form->Handle);
  ProcessMessages();
  return form;
}

HWND FieldNamed(const TForm1& form, std::string_view name) {
  const std::map<std::string_view, HWND> fields = {
      {"GroupBox1", form.GroupBox1}, {"Edit1", form.Edit1},     {"RadioGroup1", form.RadioGroup1},
      {"GroupBox2", form.GroupBox2}, {"Edit2", form.Edit2},     {"Button1", form.Button1},
      {"Button2", form.Button2},     {"Button3", form.Button3}, {"Button4", form.Button4},
      {"Button5", form.Button5},
  };
  return fields.at(name);
}

std::string NameOf(const TForm1& form, HWND window) {
  if (window == nullptr) return "(none)";
  for (const form::ControlDescription& control : form::kForm1.controls) {
    if (FieldNamed(form, control.name) == window) return std::string(control.name);
  }
  return window == form.Handle ? "Form1" : "(another window)";
}

// --- input, posted to the window that has the focus and handed out by the loop ---

void SetModifier(int key, bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

void Key(UINT key, bool shift = false) {
  SetModifier(VK_SHIFT, shift);
  HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  ProcessMessages();
  SetModifier(VK_SHIFT, false);
}

// --- real input, through the system's input queue as from the devices ---

// Hands out messages as the loop does until done() holds or the time is up;
// real input reaches the queue by way of the system, not at once.
bool ProcessMessagesUntil(const std::function<bool()>& done, DWORD milliseconds = 3000) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    ProcessMessages();
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Lets the system deliver what was sent, for a short while.
void ProcessMessagesFor(DWORD milliseconds) {
  ProcessMessagesUntil([] { return false; }, milliseconds);
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// Presses the keys in turn, then lets them go in reverse: {VK_MENU, VK_F4} is Alt+F4.
void RealKeys(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  for (const WORD key : chord) inputs.push_back(KeyInput(key, false));
  for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) {
    inputs.push_back(KeyInput(*key, true));
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left click at the centre of the window's place on the screen; the system
// decides which window is under the pointer.
void RealClick(HWND window) {
  RECT place;
  GetWindowRect(window, &place);
  SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void SetClipboardText(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return Fail("cannot open the clipboard");
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(data), text.c_str(), bytes);
  GlobalUnlock(data);
  if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) {
    GlobalFree(data);
    Fail("cannot set the clipboard");
  }
  CloseClipboard();
}

void MouseClick(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
  ProcessMessages();
}

void TabTo(HWND target) {
  for (int step = 0; step < 16 && GetFocus() != target; ++step) Key(VK_TAB);
}

enum class Press { Mouse, Space, Enter };

const char* NameOf(Press how) {
  switch (how) {
    case Press::Mouse:
      return "mouse";
    case Press::Space:
      return "Space";
    case Press::Enter:
      return "Enter";
  }
  return "?";
}

void PressButton(HWND button, Press how) {
  switch (how) {
    case Press::Mouse:
      MouseClick(button);
      break;
    case Press::Space:
      TabTo(button);
      Key(VK_SPACE);
      break;
    case Press::Enter:
      TabTo(button);
      Key(VK_RETURN);
      break;
  }
}

// --- the error box, read while it is open ---

struct ErrorBox {
  int shown = 0;
  std::wstring text;
  std::wstring caption;
  HICON icon = nullptr;
  std::vector<int> buttons;  // the ids of its visible buttons
  HWND owner = nullptr;
  bool ownerEnabled = true;
  std::wstring edit2WhileOpen;
};

struct Watch {
  const TForm1* form = nullptr;
  ErrorBox seen;
  HWND handled = nullptr;
};
Watch* watch = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  if (IsClass(window, L"#32770") && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK NoteBoxControl(HWND control, LPARAM data) {
  ErrorBox& box = *reinterpret_cast<ErrorBox*>(data);
  if (IsClass(control, L"Static")) {
    if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      box.icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
    } else if (const std::wstring text = TextOf(control); !text.empty()) {
      box.text = text;
    }
  } else if (IsClass(control, L"Button") && IsWindowVisible(control)) {
    box.buttons.push_back(GetDlgCtrlID(control));
  }
  return TRUE;
}

// Runs on a timer inside the box's own modal loop: notes what the box shows,
// then presses its OK button.
void CALLBACK WatchForErrorBox(HWND, UINT, UINT_PTR, DWORD) {
  if (watch == nullptr) return;
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr || box == watch->handled) return;
  watch->handled = box;
  ErrorBox& seen = watch->seen;
  ++seen.shown;
  seen.caption = TextOf(box);
  EnumChildWindows(box, NoteBoxControl, reinterpret_cast<LPARAM>(&seen));
  seen.owner = GetWindow(box, GW_OWNER);
  seen.ownerEnabled = IsWindowEnabled(watch->form->Handle) != FALSE;
  seen.edit2WhileOpen = TextOf(watch->form->Edit2);
  if (HWND ok = GetDlgItem(box, IDOK)) PostMessageW(ok, BM_CLICK, 0, 0);
}

ErrorBox PressWatchingForErrorBox(const TForm1& form, HWND button, Press how) {
  Watch watching;
  watching.form = &form;
  watch = &watching;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, WatchForErrorBox);
  PressButton(button, how);
  KillTimer(nullptr, timer);
  watch = nullptr;
  return watching.seen;
}

// --- the tests ---

void OpensWithEmptyFieldsAndFocusInEdit1() {
  auto form = OpenForm();
  CheckText(TextOf(form->Edit1), L"", "Edit1");
  CheckText(TextOf(form->Edit2), L"", "Edit2");
  Check(GetActiveWindow() == form->Handle, "the window is not active");
  Check(GetFocus() == form->Edit1, "the focus is on " + NameOf(*form, GetFocus()));
}

void TabVisitsFieldsAndButtons() {
  for (const window_cases::TabRound& round : window_cases::kTabRounds) {
    auto form = OpenForm();
    std::string seen;
    std::string expected;
    for (const char* name : round.visited) {
      Key(VK_TAB, round.backwards);
      seen += NameOf(*form, GetFocus()) + " ";
      expected += std::string(name) + " ";
    }
    Check(seen == expected, std::string(round.name) + ": " + seen + "instead of " + expected);
  }
}

// The resolution the screen must have (--dpi), 0 when any will do.
int expectedDpi = 0;

// The window's client size, font height and face at a resolution: the
// stored 313 x 209 and -11 at 96 DPI, scaled as the form description's
// pixels are. The form's bitmap face (fonts-wine's "MS Sans Serif") has
// characters of 11, 13 and 16 pixels; where none lies within a pixel of the
// height, the scalable face takes its place.
struct ScaledForm {
  int dpi;
  int clientWidth;
  int clientHeight;
  int fontHeight;
  bool scalableFace;
};
const ScaledForm kScaledForms[] = {
    {96, 313, 209, -11, false},
    {120, 391, 261, -14, false},
    {144, 470, 314, -17, false},
    {192, 626, 418, -22, true},
};

void ScreenAsExpected() {
  if (expectedDpi == 0) return;
  CheckEqual(ScreenDpi(), expectedDpi, "pixels per inch");
  for (const ScaledForm& scaled : kScaledForms) {
    if (scaled.dpi != expectedDpi) continue;
    auto form = OpenForm();
    RECT client;
    GetClientRect(form->Handle, &client);
    CheckEqual(client.right, scaled.clientWidth, "client width");
    CheckEqual(client.bottom, scaled.clientHeight, "client height");
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Handle, WM_GETFONT, 0, 0)),
               sizeof font, &font);
    CheckEqual(font.lfHeight, scaled.fontHeight, "font height");
    CheckText(font.lfFaceName,
              Wide(scaled.scalableFace ? form::kScalableFace : form::kForm1.font.name), "face");
    return;
  }
  Fail("no expected sizes at " + std::to_string(expectedDpi) + " DPI");
}

// The program's manifest declares it DPI-aware, so that the system tells it
// the real resolution instead of 96 and stretching its bitmap: the process
// and the window's thread say so (the thread's context where the system has
// one, Windows 10 and later; looked up, as Windows 7 lacks it).
void DeclaredDpiAware() {
  Check(IsProcessDPIAware() != FALSE, "the process is not DPI-aware");
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using ThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  auto threadContext = reinterpret_cast<ThreadContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto awarenessOf = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (threadContext == nullptr || awarenessOf == nullptr) return;
  auto form = OpenForm();
  // System-aware as declared; Wine gives per-monitor awareness for it.
  const DPI_AWARENESS awareness = awarenessOf(threadContext());
  Check(awareness == DPI_AWARENESS_SYSTEM_AWARE || awareness == DPI_AWARENESS_PER_MONITOR_AWARE,
        "the window's thread is not DPI-aware: " + std::to_string(awareness));
}

void WindowAsDescribed() {
  const form::FormDescription& description = form::kForm1;
  auto form = OpenForm();
  CheckText(TextOf(form->Handle), L"Лабораторная 8", "caption");
  CheckText(ClassOf(form->Handle), Wide(description.className), "window class");
  RECT client;
  GetClientRect(form->Handle, &client);
  CheckEqual(client.right, Scale(description.clientWidth), "client width");
  CheckEqual(client.bottom, Scale(description.clientHeight), "client height");
  RECT outer;
  GetWindowRect(form->Handle, &outer);
  CheckEqual(outer.left, description.left, "left");
  CheckEqual(outer.top, description.top, "top");
  const LONG style = GetWindowLongW(form->Handle, GWL_STYLE);
  Check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
        "not a sizeable window with system menu, minimise and maximise boxes");
  Check(!IsZoomed(form->Handle) && !IsIconic(form->Handle), "not shown in the normal state");
  CheckEqual(static_cast<long long>(GetClassLongPtrW(form->Handle, GCLP_HBRBACKGROUND)),
             COLOR_BTNFACE + 1, "background");
  // The text of the fields crosses in the ANSI code page.
  Check(!IsWindowUnicode(form->Handle) && !IsWindowUnicode(form->Edit1), "not an ANSI window");
}

// The form's font, scaled to the screen, and what the system draws with it:
// the face asked for (the form's, or the scalable one in its place), with the
// Cyrillic letters, its characters within a pixel of the height asked for.
void CheckFont(HWND window, const std::string& name) {
  const form::FontDescription& description = form::kForm1.font;
  auto* font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW asked = {};
  Check(font != nullptr && GetObjectW(font, sizeof asked, &asked) == sizeof asked,
        name + ": no font");
  const std::wstring askedFace = asked.lfFaceName;
  Check(askedFace == Wide(description.name) || askedFace == Wide(form::kScalableFace),
        name + ": font \"" + Utf8(askedFace) + "\"");
  CheckEqual(asked.lfHeight, Scale(description.height), name + ": font height");
  HDC dc = GetDC(window);
  HGDIOBJ previous = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  CheckText(face, askedFace, name + ": the font drawn");
  CheckEqual(metrics.tmCharSet, RUSSIAN_CHARSET, name + ": character set drawn");
  const int drawnHeight = metrics.tmHeight - metrics.tmInternalLeading;
  Check(std::abs(drawnHeight + asked.lfHeight) <= 1,
        name + ": characters drawn " + std::to_string(drawnHeight) + " pixels high for " +
            std::to_string(-asked.lfHeight));
}

void ControlsAsDescribed() {
  auto form = OpenForm();
  CheckFont(form->Handle, "Form1");
  for (const form::ControlDescription& control : form::kForm1.controls) {
    const std::string name(control.name);
    HWND window = FieldNamed(*form, control.name);
    HWND parent = control.parent.empty() ? form->Handle : FieldNamed(*form, control.parent);
    Check(window != nullptr && GetParent(window) == parent, name + ": parent");
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
    CheckEqual(place.left, Scale(control.left), name + ": left");
    CheckEqual(place.top, Scale(control.top), name + ": top");
    CheckEqual(place.right - place.left, Scale(control.width), name + ": width");
    CheckEqual(place.bottom - place.top, Scale(control.height), name + ": height");
    Check(IsWindowVisible(window) && IsWindowEnabled(window), name + ": hidden or disabled");
    CheckText(TextOf(window), FromCp1251(control.caption), name + ": caption");
    CheckFont(window, name);

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    switch (control.kind) {
      case form::ControlKind::GroupBox:
      case form::ControlKind::RadioGroup:
        Check(IsClass(window, L"Button") && (style & BS_TYPEMASK) == BS_GROUPBOX,
              name + ": not a group box");
        Check(!(style & WS_TABSTOP) && (extended & WS_EX_CONTROLPARENT),
              name + ": takes the focus");
        break;
      case form::ControlKind::Edit:
        Check(IsClass(window, L"Edit") && !(style & ES_MULTILINE) && (style & ES_AUTOHSCROLL),
              name + ": not a single-line edit");
        Check((style & WS_TABSTOP) && !(style & ES_READONLY), name + ": not a tab stop");
        Check((extended & WS_EX_CLIENTEDGE) || (style & WS_BORDER), name + ": no border");
        // No length limit: the largest a single-line edit can hold.
        CheckEqual(SendMessageW(window, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE, name + ": limit");
        break;
      case form::ControlKind::Button:
        Check(IsClass(window, L"Button") && (style & BS_TYPEMASK) == BS_PUSHBUTTON,
              name + ": not a push button");
        Check((style & WS_TABSTOP) != 0, name + ": not a tab stop");
        break;
    }
  }
}

// The shared case pressed the given way. edit1After nullptr: Edit1 as it
// holds the text set into it.
void CheckButtonCase(const window_cases::ButtonCase& row, Press how) {
  auto form = OpenForm();
  const std::string name = std::string(row.name) + " (" + NameOf(how) + ")";
  SetText(form->Edit1, Wide(row.edit1));
  SetText(form->Edit2, Wide(row.edit2));
  const std::wstring edit1Before = TextOf(form->Edit1);
  HWND button = FieldNamed(*form, row.button);
  for (int press = 0; press < row.presses; ++press) {
    const ErrorBox box = PressWatchingForErrorBox(*form, button, how);
    Check(box.shown == 0, name + ": unexpected error box \"" + Utf8(box.text) + "\"");
  }
  CheckText(TextOf(form->Edit1), row.edit1After != nullptr ? Wide(row.edit1After) : edit1Before,
            name + ": Edit1");
  CheckText(TextOf(form->Edit2), Wide(row.edit2After), name + ": Edit2");
  Check(GetFocus() == button, name + ": the focus is on " + NameOf(*form, GetFocus()));
}

// The system's ANSI calls put '?' for each UTF-16 unit beyond Windows-1251,
// so two for a character outside the Basic Multilingual Plane. Edit1 may
// already hold the '?', depending on how the system stores an ANSI edit's text.
const window_cases::ButtonCase kCodePageCases[] = {
    {"Button2: a character outside the code page becomes ?", "Button2", "ма★ма😀", "", 1, nullptr,
     "м?м??"},
    {"Button4: Edit2 too goes through the code page", "Button4", "7", "★", 1, "7", "?7 "},
};

void Buttons() {
  for (const window_cases::ButtonCase& row : window_cases::kButtonCases) {
    for (const Press how : {Press::Mouse, Press::Space, Press::Enter}) CheckButtonCase(row, how);
  }
  for (const window_cases::ButtonCase& row : kCodePageCases) CheckButtonCase(row, Press::Mouse);
}

// Enter clicks a button that took the focus from the mouse, not only one the
// Tab key reached, and does nothing in an edit field.
void EnterClicksTheFocusedButton() {
  auto form = OpenForm();
  SetText(form->Edit1, L"12 ab 5");
  PressButton(form->Button4, Press::Mouse);
  Key(VK_RETURN);
  CheckText(TextOf(form->Edit2), L"12 5 12 5 ", "Edit2 after a click and Enter on Button4");
  MouseClick(form->Edit1);
  Key(VK_RETURN);
  CheckText(TextOf(form->Edit2), L"12 5 12 5 ", "Edit2 after Enter in Edit1");
  Check(GetFocus() == form->Edit1, "the focus is on " + NameOf(*form, GetFocus()));
}

void FailureShownInErrorBox() {
  const Press presses[] = {Press::Mouse, Press::Space, Press::Enter};
  std::size_t turn = 0;  // each way of pressing in turn
  for (const window_cases::FailureCase& row : window_cases::kFailureCases) {
    auto form = OpenForm();
    const Press how = presses[turn++ % std::size(presses)];
    const std::string name = std::string(row.name) + " (" + NameOf(how) + ")";
    SetText(form->Edit1, Wide(row.edit1));
    SetText(form->Edit2, Wide(row.edit2));
    const ErrorBox box = PressWatchingForErrorBox(*form, form->Button4, how);

    CheckEqual(box.shown, 1, name + ": error boxes shown");
    CheckText(box.text, Wide(row.message), name + ": text");
    CheckText(box.caption, kTestProgramTitle, name + ": caption");
    Check(box.icon != nullptr && box.icon == LoadIconA(nullptr, IDI_HAND),
          name + ": not the stop icon");
    Check(box.buttons == std::vector<int>{IDOK}, name + ": not one OK button");
    Check(box.owner == form->Handle && !box.ownerEnabled, name + ": not modal over the window");
    CheckText(box.edit2WhileOpen, Wide(row.edit2After), name + ": Edit2 while the box is open");

    CheckText(TextOf(form->Edit1), Wide(row.edit1), name + ": Edit1 after");
    CheckText(TextOf(form->Edit2), Wide(row.edit2After), name + ": Edit2 after");
    Check(IsWindowEnabled(form->Handle) && GetActiveWindow() == form->Handle,
          name + ": the window is not active again");
    Check(GetFocus() == form->Button4, name + ": the focus is on " + NameOf(*form, GetFocus()));

    // The window works on.
    PressButton(form->Button1, Press::Mouse);
    PressButton(form->Button5, Press::Mouse);
    SetText(form->Edit1, L"8");
    PressButton(form->Button4, Press::Mouse);
    CheckText(TextOf(form->Edit2), L"8 ", name + ": Edit2 after working on");
  }
}

// Typing goes on past the 30000 characters that an edit takes by default.
void FieldsHaveNoLengthLimit() {
  auto form = OpenForm();
  SetText(form->Edit1, std::wstring(40000, L'б'));
  SetFocus(form->Edit1);
  SendMessageW(form->Edit1, EM_SETSEL, 40000, 40000);
  PostMessageW(form->Edit1, WM_CHAR, '.', 1);
  ProcessMessages();
  const std::wstring expected = std::wstring(40000, L'б') + L'.';
  CheckEqual(static_cast<long long>(TextOf(form->Edit1).size()),
             static_cast<long long>(expected.size()), "Edit1 length after typing");
  PressButton(form->Button2, Press::Mouse);
  Check(TextOf(form->Edit2) == expected, "Edit2 after Button2 does not hold all of Edit1");
}

// The operation buttons lie under RadioGroup1's frame, which is stacked
// above them; a real click at a button finds the button through the frame.
void RealClicksReachTheButtonsUnderTheFrame() {
  const struct {
    const char* button;
    bool underFrame;
    const char* edit1;
    const char* edit2After;
  } rows[] = {
      {"Button2", true, "мама мыла раму мама.", "мм мл рм мм."},
      {"Button3", true, "мама мыла раму мама.", "мама мыла раму "},
      {"Button4", true, "12 ab 5", "12 5 "},
      {"Button1", false, "abc", ""},  // Edit1 empties; Edit2 stays empty
  };
  for (const auto& row : rows) {
    auto form = OpenForm();
    const std::string name = row.button;
    HWND button = FieldNamed(*form, row.button);
    if (row.underFrame) {
      // The siblings after the frame in the stacking order lie below it.
      bool below = false;
      for (HWND next = form->RadioGroup1; next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
        below = below || next == button;
      }
      Check(below, name + ": RadioGroup1 is not stacked above the button");
    }
    SetText(form->Edit1, Wide(row.edit1));
    RealClick(button);
    const bool clicked = ProcessMessagesUntil([&] { return GetFocus() == button; });
    Check(clicked, name + ": the click did not reach the button; the focus is on " +
                       NameOf(*form, GetFocus()));
    ProcessMessagesFor(50);
    CheckText(TextOf(form->Edit2), Wide(row.edit2After), name + ": Edit2");
    if (!row.underFrame) CheckText(TextOf(form->Edit1), L"", name + ": Edit1");
  }
}

// A single-line field keeps of a pasted text what stands before its first
// line break, in place of the selection; the rest of the field stays.
void PasteKeepsTheFirstLine() {
  for (const window_cases::PasteCase& row : window_cases::kPasteCases) {
    auto form = OpenForm();
    const std::string name = row.name;
    HWND edit = FieldNamed(*form, row.field);
    const window_cases::MarkedText before = window_cases::Unmark(row.before);
    SetText(edit, Wide(before.text));
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, before.start, before.end);
    SetClipboardText(form->Handle, Wide(row.pasted));
    RealKeys({VK_CONTROL, 'V'});
    const bool pasted = ProcessMessagesUntil([&] { return TextOf(edit) != Wide(before.text); }, 1000);
    ProcessMessagesFor(50);
    Check(pasted || std::string_view(row.after) == before.text, name + ": no paste");
    CheckText(TextOf(edit), Wide(row.after), name + ": " + row.field);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
    CheckEqual(selectionEnd, row.cursor, name + ": the cursor");
    if (edit == form->Edit1) {
      PressButton(form->Button2, Press::Mouse);
      CheckText(TextOf(form->Edit2), Wide(row.after), name + ": Edit2 after Button2");
    }
  }
}

// Closing the main window ends the message loop: the quit message waits with
// exit code 0. Takes the quit message away again for the tests after.
void CheckClosedByUser(std::unique_ptr<TForm1>& form, const std::string& how) {
  const bool closed = ProcessMessagesUntil([&] { return form->Handle == nullptr; });
  Check(closed, how + " did not close the window");
  MSG quit = {};
  const bool quitWaits = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  Check(closed == quitWaits && quit.wParam == 0, how + ": no quit message with exit code 0");
  Form1 = nullptr;
  form.reset();
}

void AltF4ClosesTheWindow() {
  auto form = OpenForm();
  Form1 = form.get();
  Check(GetForegroundWindow() == form->Handle, "the window is not in the foreground");
  RealKeys({VK_MENU, VK_F4});
  CheckClosedByUser(form, "Alt+F4");
}

// The system menu's Close sends the window this command. (Driving the menu
// itself by keys under Wine chose another item, so the command is posted.)
// The arrow keys on a button leave the focus where it is and click nothing;
// the Qt window does the same.
void ArrowKeysLeaveTheFocusOnAButton() {
  auto form = OpenForm();
  for (HWND button : {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5}) {
    for (const UINT key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
      TabTo(button);
      Key(key);
      Check(GetFocus() == button, NameOf(*form, button) + ": an arrow key moved the focus to " +
                                      NameOf(*form, GetFocus()));
    }
  }
  CheckText(TextOf(form->Edit2), L"", "Edit2 after the arrow keys");
}

// A result longer than the field shows its start, whichever button set it;
// the Qt window does the same.
void ResultShowsItsStart() {
  auto form = OpenForm();
  for (const window_cases::LongResultCase& row : window_cases::LongResultCases()) {
    HWND button = FieldNamed(*form, row.button);
    SendMessageW(form->Edit2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SetText(form->Edit1, Wide(row.edit1));
    PressButton(button, Press::Mouse);
    Check(TextOf(form->Edit2).size() > 100, NameOf(*form, button) + ": a short result");
    // Of a single-line edit, EM_GETFIRSTVISIBLELINE gives the first character shown.
    CheckEqual(SendMessageW(form->Edit2, EM_GETFIRSTVISIBLELINE, 0, 0), 0,
               NameOf(*form, button) + ": the first character shown");
  }
}

void SystemMenuCloseClosesTheWindow() {
  auto form = OpenForm();
  Form1 = form.get();
  PostMessageW(form->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  CheckClosedByUser(form, "the system menu's Close");
}

void Run(const char* name, void (*test)()) {
  currentTest = name;
  const int before = failures;
  test();
  std::printf("%s %s\n", failures == before ? "ok  " : "FAILED", name);
  std::fflush(stdout);
}

// A window with text in both fields, open until it is closed.
int HoldWindowOpen() {
  TForm1 window;
  Form1 = &window;
  ShowWindow(window.Handle, SW_SHOWNORMAL);
  SetText(window.Edit1, L"мама мыла раму мама.");
  PressButton(window.Button3, Press::Mouse);
  std::printf("window shown\n");
  std::fflush(stdout);
  return RunMessageLoop();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (GetACP() != 1251) {
    std::printf("skipped: the ANSI code page is %u, not 1251\n", GetACP());
    return kSkipped;
  }
  bool hold = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--hold") {
      hold = true;
    } else if (argument == "--dpi" && i + 1 < argc) {
      expectedDpi = std::atoi(argv[++i]);
    } else {
      std::printf("usage: textops_Unit1_test [--dpi N] [--hold]\n");
      return 2;
    }
  }
  Run("declared DPI-aware", DeclaredDpiAware);
  Run("the screen's resolution and the window's size at it", ScreenAsExpected);
  Run("opens with empty fields and the focus in Edit1", OpensWithEmptyFieldsAndFocusInEdit1);
  Run("Tab and Shift+Tab visit the fields and buttons", TabVisitsFieldsAndButtons);
  Run("window as described", WindowAsDescribed);
  Run("controls as described", ControlsAsDescribed);
  Run("buttons", Buttons);
  Run("Enter clicks the focused button", EnterClicksTheFocusedButton);
  Run("failure shown in the error box", FailureShownInErrorBox);
  Run("fields have no length limit", FieldsHaveNoLengthLimit);
  Run("real clicks reach the buttons under the frame", RealClicksReachTheButtonsUnderTheFrame);
  Run("paste keeps the first line", PasteKeepsTheFirstLine);
  Run("arrow keys leave the focus on a button", ArrowKeysLeaveTheFocusOnAButton);
  Run("a result shows its start", ResultShowsItsStart);
  Run("Alt+F4 closes the window", AltF4ClosesTheWindow);
  Run("the system menu's Close closes the window", SystemMenuCloseClosesTheWindow);
  if (failures != 0) {
    std::printf("%d checks failed\n", failures);
    return 1;
  }
  std::printf("all checks passed\n");
  std::fflush(stdout);
  return hold ? HoldWindowOpen() : 0;
}
