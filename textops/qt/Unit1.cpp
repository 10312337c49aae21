#include "Unit1.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <QValidator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "application.h"
#include "cp1251.h"
#include "form.h"
#include "form_logic.h"
#include "form_look.h"
#include "screen_reader.h"

TForm1* Form1 = nullptr;

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The arrow keys do nothing on a push button, as on the system's own
// buttons in a window; Qt's would move the focus along the tab order.
class ArrowKeysStay final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
        return true;
      default:
        return false;
    }
  }
};

// A screen reader finds the form as a window with its status line.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(TForm1::staticMetaObject.className())) return nullptr;
  return CreateFormAccessible(static_cast<QWidget*>(object));
}

// Keeps the edit a single line, as the system's single-line edit is: of a
// text typed, pasted or dropped into it only the part before the first line
// break stays. The field never holds a line break, so one in the text to
// check came with the insertion that ends at the cursor: the part of the
// insertion from the break on goes, and what stood after the insertion stays.
class SingleLineValidator final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override {
    const QStringView text(input);
    const auto lineBreak = static_cast<qsizetype>(form::FirstLineLength(
        std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()))));
    if (lineBreak < input.size()) {
      const qsizetype insertionEnd = pos > lineBreak ? pos : input.size();
      input.remove(lineBreak, insertionEnd - lineBreak);
      pos = static_cast<int>(lineBreak);
    }
    return Acceptable;
  }
};

QWidget* CreateControl(const form::FormDescription& description,
                       const form::ControlDescription& control, QWidget* parent) {
  const QString caption = FromWin1251(control.caption);
  QWidget* widget = nullptr;
  switch (control.kind) {
    case form::ControlKind::GroupBox:
    case form::ControlKind::RadioGroup:
      widget = new QGroupBox(caption, parent);
      break;
    case form::ControlKind::Edit: {
      auto* edit = new QLineEdit(caption, parent);
      edit->setMaxLength(std::numeric_limits<int>::max());  // the fields have no length limit
      edit->setValidator(new SingleLineValidator(edit));
      widget = edit;
      break;
    }
    case form::ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(true);  // Enter clicks the focused button, as Space does
      // A screen reader tells the two "Очистить" buttons apart by their field.
      button->setAccessibleDescription(FromWin1251(form::ButtonDescription(description, control)));
      widget = button;
      break;
    }
  }
  widget->setObjectName(FromUtf8(control.name));
  widget->setGeometry(control.left, control.top, control.width, control.height);
  return widget;
}

template <typename Widget>
Widget* Control(QWidget* window, std::string_view name) {
  if (name.empty()) return qobject_cast<Widget*>(window);
  auto* widget = window->findChild<Widget*>(FromUtf8(name));
  if (widget == nullptr) {
    throw std::logic_error("the form has no control " + std::string(name) + " of this kind");
  }
  return widget;
}

void CreateControls(TForm1* window, const form::FormDescription& description) {
  for (const form::ControlDescription& control : description.controls) {
    CreateControl(description, control, Control<QWidget>(window, control.parent));
  }
  // The form owns the frames' style and the buttons' key filter; made after
  // the controls, they go after them when the form is destroyed.
  auto* frameStyle = new FrameStyle(description.font);
  frameStyle->setParent(window);
  auto* arrowKeys = new ArrowKeysStay(window);
  for (QGroupBox* frame : window->findChildren<QGroupBox*>()) frame->setStyle(frameStyle);
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    button->installEventFilter(arrowKeys);
  }
  QWidget* previous = nullptr;
  for (const form::ControlDescription* control : form::TabSequence(description)) {
    QWidget* widget = Control<QWidget>(window, control->name);
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// An edit field seen by the handlers: its text crosses as Windows-1251 bytes.
class LineEditField final : public form::TextField {
 public:
  explicit LineEditField(QLineEdit* edit) : edit_(edit) {}
  std::string Text() const override { return ToWin1251(edit_->text()); }

  // The field shows the start of the text it is given, as the system's edit
  // does; Qt's would put the cursor at the end and show that.
  void SetText(std::string_view text) override {
    edit_->setText(FromWin1251(text));
    edit_->setCursorPosition(0);
  }

 private:
  QLineEdit* edit_;
};

// Runs a handler's work on the window's two fields.
void OnFields(const TForm1& window, form::ClickHandler work) {
  LineEditField edit1(window.Edit1);
  LineEditField edit2(window.Edit2);
  work({edit1, edit2});
}

// A screen reader hears what the click set in the field, by the caption of
// its frame, as the field is named to it, while the focus stays on the button.
void AnnounceField(const QLineEdit& field) {
  const auto* frame = qobject_cast<const QGroupBox*>(field.parentWidget());
  const QString caption = frame != nullptr ? frame->title() : QString();
  Announce(field.window(),
           FromWin1251(form::FieldAnnouncement(ToWin1251(caption), ToWin1251(field.text()))));
}

// A failure that leaves the handler goes to the application's error display,
// whose box a screen reader reads; nothing else is announced then.
void ConnectClicks(TForm1* window, const form::FormDescription& description) {
  for (const form::ControlDescription& control : description.controls) {
    if (control.onClick.empty()) continue;
    auto* button = Control<QPushButton>(window, control.name);
    const form::ClickHandler handler = form::FindClickHandler(control.onClick);
    const QLineEdit* field = Control<QLineEdit>(window, form::AnnouncedField(control.onClick));
    QObject::connect(button, &QPushButton::clicked, window, [window, handler, field] {
      RunEventHandler([&] {
        OnFields(*window, handler);
        AnnounceField(*field);
      });
    });
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  [[maybe_unused]] static const bool accessible =
      (QAccessible::installFactory(FormAccessible), true);
  const form::FormDescription& description = form::kForm1;
  setObjectName(FromUtf8(description.name));
  setWindowTitle(FromWin1251(description.caption));
  KeepFormFontScaled(this, description.font);
  move(description.left, description.top);
  resize(description.clientWidth, description.clientHeight);
  CreateControls(this, description);
  AddStatusLine(this);

  GroupBox1 = Control<QGroupBox>(this, "GroupBox1");
  Edit1 = Control<QLineEdit>(this, "Edit1");
  RadioGroup1 = Control<QGroupBox>(this, "RadioGroup1");
  GroupBox2 = Control<QGroupBox>(this, "GroupBox2");
  Edit2 = Control<QLineEdit>(this, "Edit2");
  Button1 = Control<QPushButton>(this, "Button1");
  Button2 = Control<QPushButton>(this, "Button2");
  Button3 = Control<QPushButton>(this, "Button3");
  Button4 = Control<QPushButton>(this, "Button4");
  Button5 = Control<QPushButton>(this, "Button5");

  ConnectClicks(this, description);
  // The first control in tab order has the focus when the window opens.
  Control<QWidget>(this, form::TabSequence(description).front()->name)->setFocus();
}

void TForm1::Button1Click(QObject* /*Sender*/) { OnFields(*this, form::Button1Click); }

void TForm1::Button2Click(QObject* /*Sender*/) { OnFields(*this, form::Button2Click); }

void TForm1::Button3Click(QObject* /*Sender*/) { OnFields(*this, form::Button3Click); }

void TForm1::Button4Click(QObject* /*Sender*/) { OnFields(*this, form::Button4Click); }

void TForm1::Button5Click(QObject* /*Sender*/) { OnFields(*this, form::Button5Click); }
