// What the textops program takes from its application object beyond Qt's own:
// the application title and the one display of a failure that leaves an event
// handler.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// The title for a program file: its name without folder, cut at the first
// full stop, the first character unchanged and the rest in lower case.
QString ApplicationTitle(const QString& programPath);

// The text of the error box for a Windows-1251 message: a full stop is
// appended when the last byte is above that of the full stop (2E hex).
std::string ErrorBoxText(std::string_view message);

// Shows the failure in the error box: modal over the whole application, the
// message as its text, the title of the running program as its caption, one OK
// button, the error icon. Returns when the box is closed, with the window that
// was active before active again and the focus where it was.
void ShowException(const std::exception& failure);

// Runs an event handler to its end. A failure that leaves it is shown by
// ShowException and goes no further, so that no exception crosses Qt's event
// loop and the program works on.
void RunEventHandler(const std::function<void()>& handler);
