// What textops takes from an application object on Windows: the message loop
// that gives the Tab keys to the window, and the one display of a failure
// that leaves an event handler.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// The running program's file name, without its folder, in the ANSI code page.
std::string ProgramFileName();

// Shows the failure in the error box: a message box owned by owner, which is
// disabled while it is open, the message as its text (form::ErrorBoxText),
// the application title (form::ApplicationTitle of the program's file name)
// as its caption, one OK button and the stop icon. Returns when the box is
// closed, with the window that was active before active again and the focus
// where it was.
void ShowException(HWND owner, const std::exception& failure);

// Runs an event handler to its end. A failure that leaves it is shown by
// ShowException and goes no further: no exception crosses the window system,
// and the program works on.
void RunEventHandler(HWND owner, const std::function<void()>& handler);

// Hands one message to its window, the keys that move the focus (Tab,
// Shift+Tab) and Enter to IsDialogMessage first.
void DispatchWindowMessage(MSG& message);

// Runs the message loop until the quit message; returns its exit code.
int RunMessageLoop();

// Hands every message waiting in the thread's queue to its window, as the
// loop does, and returns when none is left. A quit message stays for the loop.
void ProcessMessages();
