// What the textops program takes from its application object beyond Qt's own:
// the application title and the one display of a failure that leaves an event
// handler.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

// The application object for the command line. When it cannot be created
// because no display is available, writes one line saying so to standard
// error and ends the program with exit status 1; Qt alone would abort.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv);

// The texts that Qt draws itself (the fields' context menu, the buttons of
// its boxes) in Russian under a Russian locale, from Qt's own translations
// (Debian's qt6-translations-l10n), and in Qt's English under any other: the
// program speaks Russian, and a third language would be out of place.
// CreateApplication calls it for the system's locale; a later call replaces
// what an earlier one installed.
void TranslateToolkit(const QLocale& locale);

// The program file's path under the name the program was started by (its
// first argument), not the file a symbolic link leads to.
QString ProgramFilePath();

// The title for a program file: its name without folder, cut at the first
// full stop, the first character unchanged and the rest in lower case
// (form::ApplicationTitle, through Windows-1251).
QString ApplicationTitle(const QString& programPath);

// Shows the failure in the error box: modal over the whole application, the
// message as its text, shown as plain text (form::ErrorBoxText), the title of
// ProgramFilePath() as its caption, one OK button, the error icon. Returns
// when the box is closed, with the window that was active before active again
// and the focus where it was.
void ShowException(const std::exception& failure);

// Runs an event handler to its end. A failure that leaves it is shown by
// ShowException and goes no further, so that no exception crosses Qt's event
// loop and the program works on.
void RunEventHandler(const std::function<void()>& handler);
