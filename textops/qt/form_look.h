// How the form's text and frames are drawn at any display scale: the font
// that every control takes, chosen for the device pixel ratio the window is
// shown at, and the captioned frames of the group boxes, drawn as the
// system's own group box draws them.
#pragma once

#include <QFont>
#include <QObject>
#include <QProxyStyle>
#include <QWidget>

#include "form.h"

// The form's font for a window shown at devicePixelRatio device pixels per
// pixel of the form. At 1 it is the form's own face, a bitmap face (Debian's
// fonts-wine holds one with the Cyrillic letters); Qt draws a bitmap face
// only at the sizes it holds, so at any other ratio it is a scalable face of
// the same look at the same character height, whose letters grow with the
// window.
QFont FormFont(const form::FontDescription& description, qreal devicePixelRatio);

// Gives window the form's font for the ratio it is shown at, now and
// whenever it moves to a screen of another ratio.
void KeepFormFontScaled(QWidget* window, const form::FontDescription& description);

// The style of a group box drawn as the system's own: the caption on the
// frame's top line, indented, with the line broken around it, and an etched
// frame that runs whole around the controls inside. Its places are those of
// the form's font at a ratio of 1, so that at every scale the frame is the
// 1x frame drawn larger. Everything else is the application style's.
class FrameStyle final : public QProxyStyle {
 public:
  explicit FrameStyle(const form::FontDescription& description);

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl part, const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;

 private:
  int captionHeight_;  // the height of a line of the form's font at 1x
};
