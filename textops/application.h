// What the textops program takes from its application object beyond Qt's own:
// the application title and the one display of a failure that leaves an event
// handler.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// The title for a program file: its name without folder, cut at the first
// full stop, the first character unchanged and the rest in lower case
// (form::ApplicationTitle, through Windows-1251).
QString ApplicationTitle(const QString& programPath);

// Shows the failure in the error box: modal over the whole application, the
// message as its text (form::ErrorBoxText), the title of the running program
// as its caption, one OK button, the error icon. Returns when the box is
// closed, with the window that was active before active again and the focus
// where it was.
void ShowException(const std::exception& failure);

// Runs an event handler to its end. A failure that leaves it is shown by
// ShowException and goes no further, so that no exception crosses Qt's event
// loop and the program works on.
void RunEventHandler(const std::function<void()>& handler);
