#include "form_look.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QStyleOptionGroupBox>
#include <string_view>

namespace {

// Debian's fonts-wine: a free "MS Sans Serif" with the Cyrillic letters, a
// bitmap face with sizes of 13, 16 and 20 pixels; and Wine's Tahoma, the
// form's scalable face (form::kScalableFace). Without the files Qt
// substitutes faces of its own choice for the families.
constexpr char kFormFontFile[] = "/usr/share/wine/fonts/ms_sans_serif.ttf";
constexpr char kScalableFontFile[] = "/usr/share/wine/fonts/tahoma.ttf";

// The caption's place on the frame, in pixels at 96 DPI, as the system's
// group box has it: the text indented from the frame's left edge, the top
// line through the middle of a line of text less one pixel, and the line
// broken one pixel before and after the text.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 1;

void LoadFontFiles() {
  // Once: the font database keeps them for the rest of the process.
  [[maybe_unused]] static const bool loaded = [] {
    QFontDatabase::addApplicationFont(kFormFontFile);
    QFontDatabase::addApplicationFont(kScalableFontFile);
    return true;
  }();
}

// Sets the form's font on the window again when its ratio may have changed.
class FontKeeper final : public QObject {
 public:
  FontKeeper(QWidget* window, const form::FontDescription& description)
      : QObject(window), window_(window), description_(description) {
    Apply();
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ &&
        (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)) {
      Apply();
    }
    return false;
  }

 private:
  void Apply() {
    const QFont font = FormFont(description_, window_->devicePixelRatioF());
    if (window_->font() != font) window_->setFont(font);
  }

  QWidget* window_;
  form::FontDescription description_;
};

}  // namespace

QFont FormFont(const form::FontDescription& description, qreal devicePixelRatio) {
  LoadFontFiles();
  const std::string_view family = devicePixelRatio == 1.0 ? description.name : form::kScalableFace;
  QFont font(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
  // The stored height counts the pixels of the characters at 96 DPI, which
  // is a pixel of the form; Qt scales it by the ratio.
  font.setPixelSize(-description.height);
  return font;
}

void KeepFormFontScaled(QWidget* window, const form::FontDescription& description) {
  new FontKeeper(window, description);
}

FrameStyle::FrameStyle(const form::FontDescription& description)
    : captionHeight_(QFontMetrics(FormFont(description, 1.0)).height()) {}

QRect FrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl part, const QWidget* widget) const {
  const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || frame == nullptr) {
    return QProxyStyle::subControlRect(control, option, part, widget);
  }
  switch (part) {
    case SC_GroupBoxFrame:
    case SC_GroupBoxContents:
      return frame->rect.adjusted(0, captionHeight_ / 2 - 1, 0, 0);
    case SC_GroupBoxLabel:
      return {frame->rect.left() + kCaptionIndent, frame->rect.top(),
              frame->fontMetrics.horizontalAdvance(frame->text), captionHeight_};
    default:
      return QProxyStyle::subControlRect(control, option, part, widget);
  }
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
  const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || frame == nullptr) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const QRect lines = subControlRect(control, option, SC_GroupBoxFrame, widget);
  const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
  painter->save();
  if (!frame->text.isEmpty()) {
    painter->setClipRegion(QRegion(frame->rect) -
                           caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0));
  }
  // Etched: a light line one pixel below and right of a dark one. A pen of
  // one pixel draws a rectangle one pixel wider and higher than its size.
  const QRect dark(lines.topLeft(), lines.size() - QSize(2, 2));
  painter->setPen(frame->palette.light().color());
  painter->drawRect(dark.translated(1, 1));
  painter->setPen(frame->palette.dark().color());
  painter->drawRect(dark);
  painter->restore();
  drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter, frame->palette,
               frame->state & State_Enabled, frame->text, QPalette::WindowText);
}
