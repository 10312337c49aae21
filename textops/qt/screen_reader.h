// What a screen reader finds of the textops window beyond its controls: the
// form as a window, and a status line that speaks what a click has done.
#pragma once

#include <QAccessibleInterface>
#include <QString>
#include <QWidget>

// The form's accessible object: a window (AT-SPI's "frame") under its caption,
// where Qt would expose a plain top-level widget as a client area (a
// "filler"); after its controls it holds the status line that AddStatusLine
// gives the form.
QAccessibleInterface* CreateFormAccessible(QWidget* form);

// Gives the form a status line for screen readers alone: no widget, neither
// drawn nor in the tab order, so the form's controls stay as described. It
// holds one notice, hidden until the first Announce.
void AddStatusLine(QWidget* form);

// Shows text as the notice of the form's status line, which a screen reader
// speaks at once while the focus stays where it is; the same text twice is
// spoken twice. Orca speaks a notification that shows inside a status bar as
// its bare text; Qt 6.4 sends a changed name or description without the new
// text, which Orca cannot speak.
void Announce(QWidget* form, const QString& text);
