#include "application.h"

#include "form_logic.h"

std::string ProgramFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
  }
  return path.substr(path.find_last_of("\\/") + 1);  // the whole path when it has no folder
}

void ShowException(HWND owner, const std::exception& failure) {
  // A mouse capture held while the box opens would keep the input from the box.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  const std::string text = form::ErrorBoxText(failure.what());
  const std::string title = form::ApplicationTitle(ProgramFileName());
  // The system disables the owner while the box is open and activates it
  // again when it closes; the owner gives the focus back to its control.
  MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void RunEventHandler(HWND owner, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowException(owner, failure);
  }
}

void DispatchWindowMessage(MSG& message) {
  HWND window = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (window != nullptr && IsDialogMessageA(window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

int RunMessageLoop() {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchWindowMessage(message);
  return static_cast<int>(message.wParam);
}

void ProcessMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchWindowMessage(message);
  }
}
