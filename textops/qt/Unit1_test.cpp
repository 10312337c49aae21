// The real TForm1 driven by key and mouse events that go the way of the window
// system: to the window, then to the control under the mouse or with the focus.
#include "Unit1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QFontDatabase>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "cp1251.h"
#include "form.h"
#include "form_look.h"
#include "window_cases.h"

namespace {

// The title of this test program, seen in the caption of the error box.
const QString kTestProgramTitle = "textops_unit1_test";

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Clicks the left mouse button on widget, through its window.
void Click(QWidget* widget, QPoint at) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget->mapTo(window, at));
}

void Click(QWidget* widget) { Click(widget, widget->rect().center()); }

// One key to the focus window, with the character it types.
void Key(Qt::Key key, const QString& text = QString(),
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, QGuiApplication::focusWindow(), key, text, modifiers);
}

// Types text as the keyboard would, one character (code point) a key. Qt
// names the keys of ASCII characters by their upper-case code; the others
// are told by the text of the event alone.
void Type(const QString& text) {
  for (const char32_t character : text.toUcs4()) {
    const QString typed = QString::fromUcs4(&character, 1);
    const char16_t upper = typed.front().toUpper().unicode();
    Key(typed.size() == 1 && upper < 0x80 ? Qt::Key(upper) : Qt::Key_unknown, typed);
  }
}

// Clicks into the field after its end, so the cursor stands there, and types.
void TypeInto(QLineEdit* field, const QString& text) {
  if (text.isEmpty()) return;
  Click(field, QPoint(field->width() - 3, field->height() / 2));
  Type(text);
}

enum class Press { Mouse, Space, Enter };
const std::pair<Press, const char*> kPresses[] = {
    {Press::Mouse, "mouse"}, {Press::Space, "Space"}, {Press::Enter, "Enter"}};

// Moves the focus to target with the Tab key, as a keyboard user does.
void TabTo(QWidget* target) {
  for (int step = 0; step < 16 && QApplication::focusWidget() != target; ++step) Key(Qt::Key_Tab);
}

void PressButton(QPushButton* button, Press how) {
  switch (how) {
    case Press::Mouse:
      Click(button);
      break;
    case Press::Space:
      TabTo(button);
      Key(Qt::Key_Space, " ");
      break;
    case Press::Enter:
      TabTo(button);
      Key(Qt::Key_Return, "\r");
      break;
  }
}

// What a label shows: its text as it stands, or, when the label reads the
// text as markup, what the markup renders to.
QString DisplayedText(const QLabel& label) {
  const bool markup = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!markup) return label.text();
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

// What the error box showed while it was open.
struct ErrorBox {
  int shown = 0;
  QString text;  // as the box displays it
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> buttons;
  bool modalToApplication = false;
  QString edit2WhileOpen;
};

// What a screen reader was told: each notice that showed or hid, with its
// text then and where it stands in the accessibility tree.
struct Notice {
  QAccessible::Event type;
  QString text;
  bool visible;
  QAccessible::Role parentRole;
  QObject* window;  // the object of the window that holds the status line
  QWidget* focus;   // where the keyboard focus was meanwhile
};

std::vector<Notice> notices;

void HearNotices(QAccessibleEvent* event) {
  if (event->type() != QAccessible::ObjectShow && event->type() != QAccessible::ObjectHide) return;
  QAccessibleInterface* source = event->accessibleInterface();
  if (source == nullptr || source->role() != QAccessible::Notification) return;
  QAccessibleInterface* line = source->parent();
  QAccessibleInterface* window = line != nullptr ? line->parent() : nullptr;
  notices.push_back({event->type(), source->text(QAccessible::Name), !source->state().invisible,
                     line != nullptr ? line->role() : QAccessible::NoRole,
                     window != nullptr ? window->object() : nullptr, QApplication::focusWidget()});
}

// Qt hands its accessibility events on only while its platform's
// accessibility is switched on, which a screen reader does on a desktop; the
// test does it through the platform layer, and listens in Orca's stead.
class ListeningToNotices {
 public:
  ListeningToNotices() {
    notices.clear();
    Platform()->setActive(true);
    QAccessible::installUpdateHandler(HearNotices);
  }
  ~ListeningToNotices() {
    QAccessible::installUpdateHandler(nullptr);
    Platform()->setActive(false);
  }
  ListeningToNotices(const ListeningToNotices&) = delete;
  ListeningToNotices& operator=(const ListeningToNotices&) = delete;

  // The texts of the notices that showed, in turn.
  static QStringList Shown() {
    QStringList texts;
    for (const Notice& notice : notices) {
      if (notice.type == QAccessible::ObjectShow) texts << notice.text;
    }
    return texts;
  }

 private:
  static QPlatformAccessibility* Platform() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }
};

}  // namespace

Q_DECLARE_METATYPE(Press)

class TestForm1 : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void opensWithEmptyFieldsAndFocusInEdit1();
  void tabVisitsFieldsAndButtons_data();
  void tabVisitsFieldsAndButtons();
  void windowAsDescribed();
  void controlAsDescribed_data();
  void controlAsDescribed();
  void buttons_data();
  void buttons();
  void failureShownInErrorBox_data();
  void failureShownInErrorBox();
  void fieldsHaveNoLengthLimit();
  void pasteKeepsTheFirstLine_data();
  void pasteKeepsTheFirstLine();
  void button4SetsEdit2Once();
  void resultShowsItsStart_data();
  void resultShowsItsStart();
  void arrowKeysLeaveTheFocusOnAButton_data();
  void arrowKeysLeaveTheFocusOnAButton();
  void arrowKeysMoveTheCursorInAField();
  void exposedAsAWindow();
  void clearButtonsDescribedByTheirField_data();
  void clearButtonsDescribedByTheirField();
  void clickAnnouncesTheField_data();
  void clickAnnouncesTheField();
  void failureAnnouncesNothing();
  void statusLineOnlyAScreenReaderFinds();
  void toolkitTextsFollowTheLocale_data();
  void toolkitTextsFollowTheLocale();
  void fontForTheRatio_data();
  void fontForTheRatio();
  void framesAsTheSystemDrawsThem_data();
  void framesAsTheSystemDrawsThem();

 private:
  QPushButton* ButtonNamed(const QString& name) const;
  QWidget* FieldNamed(std::string_view name) const;
  ErrorBox PressWatchingForErrorBox(QPushButton* button, Press how);

  std::unique_ptr<TForm1> form_;
};

void TestForm1::init() {
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestForm1::cleanup() { form_.reset(); }

QPushButton* TestForm1::ButtonNamed(const QString& name) const {
  const std::map<QString, QPushButton*> buttons = {
      {"Button1", form_->Button1}, {"Button2", form_->Button2}, {"Button3", form_->Button3},
      {"Button4", form_->Button4}, {"Button5", form_->Button5},
  };
  return buttons.at(name);
}

// The field of TForm1 that stands for the named control.
QWidget* TestForm1::FieldNamed(std::string_view name) const {
  const std::map<std::string_view, QWidget*> fields = {
      {"GroupBox1", form_->GroupBox1}, {"Edit1", form_->Edit1},     {"RadioGroup1", form_->RadioGroup1},
      {"GroupBox2", form_->GroupBox2}, {"Edit2", form_->Edit2},     {"Button1", form_->Button1},
      {"Button2", form_->Button2},     {"Button3", form_->Button3}, {"Button4", form_->Button4},
      {"Button5", form_->Button5},
  };
  return fields.at(name);
}

// Presses the button while watching for the modal error box; when it shows,
// notes what it says and closes it with a click on its button.
ErrorBox TestForm1::PressWatchingForErrorBox(QPushButton* button, Press how) {
  ErrorBox seen;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    ++seen.shown;
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    seen.text = label != nullptr ? DisplayedText(*label) : "(no message label)";
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    for (QAbstractButton* boxButton : box->buttons()) seen.buttons << box->standardButton(boxButton);
    seen.modalToApplication = box->isModal() && box->windowModality() == Qt::ApplicationModal;
    seen.edit2WhileOpen = form_->Edit2->text();
    if (!box->buttons().isEmpty()) Click(box->buttons().front());
  });
  watch.start();
  PressButton(button, how);
  watch.stop();
  return seen;
}

void TestForm1::opensWithEmptyFieldsAndFocusInEdit1() {
  QCOMPARE(form_->Edit1->text(), QString());
  QCOMPARE(form_->Edit2->text(), QString());
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  QCOMPARE(QApplication::activeWindow(), form_.get());
}

void TestForm1::tabVisitsFieldsAndButtons_data() {
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<QStringList>("visited");
  for (const window_cases::TabRound& round : window_cases::kTabRounds) {
    QTest::newRow(round.name) << round.backwards
                              << QStringList(std::begin(round.visited), std::end(round.visited));
  }
}

void TestForm1::tabVisitsFieldsAndButtons() {
  QFETCH(bool, backwards);
  QFETCH(QStringList, visited);
  QStringList seen;
  for (qsizetype step = 0; step < visited.size(); ++step) {
    if (backwards) {
      Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    } else {
      Key(Qt::Key_Tab);
    }
    QWidget* focus = QApplication::focusWidget();
    seen << (focus != nullptr ? focus->objectName() : QString("(none)"));
  }
  QCOMPARE(seen, visited);
}

void TestForm1::windowAsDescribed() {
  const form::FormDescription& description = form::kForm1;
  QCOMPARE(form_->objectName(), FromUtf8(description.name));
  QCOMPARE(QString(form_->metaObject()->className()), FromUtf8(description.className));
  QCOMPARE(form_->windowTitle(), QString::fromUtf8("Лабораторная 8"));
  QCOMPARE(form_->size(), QSize(description.clientWidth, description.clientHeight));
  QCOMPARE(form_->pos(), QPoint(description.left, description.top));
  QCOMPARE(form_->font().family(), FromUtf8(description.font.name));
  QCOMPARE(form_->font().pixelSize(), -description.font.height);
  // With the fonts-wine file at hand, the family is the real one, not a stand-in.
  if (QFile::exists("/usr/share/wine/fonts/ms_sans_serif.ttf")) {
    QCOMPARE(QFontInfo(form_->font()).family(), QString("MS Sans Serif"));
  }
  QVERIFY(form_->windowFlags() & Qt::WindowMinMaxButtonsHint);
  QVERIFY(form_->windowFlags() & Qt::WindowSystemMenuHint);
  QCOMPARE(form_->windowState(), Qt::WindowNoState);
}

void TestForm1::controlAsDescribed_data() {
  QTest::addColumn<QString>("name");
  for (const form::ControlDescription& control : form::kForm1.controls) {
    QTest::newRow(std::string(control.name).c_str()) << FromUtf8(control.name);
  }
}

void TestForm1::controlAsDescribed() {
  QFETCH(QString, name);
  const form::ControlDescription* control = form::FindControl(form::kForm1, name.toStdString());
  QVERIFY(control != nullptr);
  QWidget* widget = FieldNamed(control->name);
  QVERIFY(widget != nullptr);
  QCOMPARE(widget->objectName(), name);
  const QString parent = control->parent.empty() ? QString("Form1") : FromUtf8(control->parent);
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QCOMPARE(widget->geometry(),
           QRect(control->left, control->top, control->width, control->height));
  QVERIFY(widget->isVisible());
  QVERIFY(widget->isEnabled());
  QCOMPARE(widget->font(), form_->font());

  const QString caption = FromWin1251(control->caption);
  switch (control->kind) {
    case form::ControlKind::GroupBox:
    case form::ControlKind::RadioGroup: {
      auto* frame = qobject_cast<QGroupBox*>(widget);
      QVERIFY(frame != nullptr);
      QCOMPARE(frame->title(), caption);
      QVERIFY(!frame->isCheckable());
      QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
      QVERIFY(frame->findChildren<QRadioButton*>().isEmpty());  // the radio group has no items
      break;
    }
    case form::ControlKind::Edit: {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      QVERIFY(edit != nullptr);
      QCOMPARE(edit->text(), caption);
      QVERIFY(!edit->isReadOnly());
      break;
    }
    case form::ControlKind::Button: {
      auto* button = qobject_cast<QPushButton*>(widget);
      QVERIFY(button != nullptr);
      QCOMPARE(button->text(), caption);
      QVERIFY(!button->isDefault());
      QVERIFY(button->shortcut().isEmpty());
      break;
    }
  }
}

void TestForm1::buttons_data() {
  QTest::addColumn<QString>("edit1");  // typed into Edit1
  QTest::addColumn<QString>("edit2");  // typed into Edit2 before the press
  QTest::addColumn<QString>("button");
  QTest::addColumn<Press>("how");
  QTest::addColumn<int>("presses");
  QTest::addColumn<QString>("edit1After");
  QTest::addColumn<QString>("edit2After");

  auto row = [](const std::string& name, const char* edit1, const char* edit2, const char* button,
                Press how, int presses, const char* edit1After, const char* edit2After) {
    QTest::newRow(name.c_str()) << QString::fromUtf8(edit1) << QString::fromUtf8(edit2) << button
                                << how << presses << QString::fromUtf8(edit1After)
                                << QString::fromUtf8(edit2After);
  };
  for (const window_cases::ButtonCase& shared : window_cases::kButtonCases) {
    for (const auto& [how, way] : kPresses) {
      row(std::string(shared.name) + " (" + way + ")", shared.edit1, shared.edit2, shared.button,
          how, shared.presses, shared.edit1After, shared.edit2After);
    }
  }
  // Qt's converter puts one '?' for a character beyond Windows-1251, also for
  // one outside the Basic Multilingual Plane (two UTF-16 units).
  row("Button2: a character outside the code page becomes ?", "ма★ма😀", "", "Button2",
      Press::Mouse, 1, "ма★ма😀", "м?м?");
  row("Button4: Edit2 too goes through the code page", "7", "★", "Button4", Press::Enter, 1, "7",
      "?7 ");
}

void TestForm1::buttons() {
  QFETCH(QString, edit1);
  QFETCH(QString, edit2);
  QFETCH(QString, button);
  QFETCH(Press, how);
  QFETCH(int, presses);
  QFETCH(QString, edit1After);
  QFETCH(QString, edit2After);

  TypeInto(form_->Edit1, edit1);
  TypeInto(form_->Edit2, edit2);
  QCOMPARE(form_->Edit1->text(), edit1);
  QCOMPARE(form_->Edit2->text(), edit2);

  for (int press = 0; press < presses; ++press) {
    const ErrorBox box = PressWatchingForErrorBox(ButtonNamed(button), how);
    QVERIFY2(box.shown == 0, qPrintable("unexpected error box: " + box.text));
  }

  QCOMPARE(form_->Edit1->text(), edit1After);
  QCOMPARE(form_->Edit2->text(), edit2After);
  QCOMPARE(QApplication::focusWidget(), ButtonNamed(button));
}

void TestForm1::failureShownInErrorBox_data() {
  QTest::addColumn<QString>("edit1");
  QTest::addColumn<QString>("edit2");
  QTest::addColumn<Press>("how");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("edit2After");

  // Each way of pressing in turn.
  std::size_t turn = 0;
  for (const window_cases::FailureCase& shared : window_cases::kFailureCases) {
    QTest::newRow(shared.name) << QString::fromUtf8(shared.edit1) << QString::fromUtf8(shared.edit2)
                               << kPresses[turn++ % std::size(kPresses)].first
                               << QString::fromUtf8(shared.message)
                               << QString::fromUtf8(shared.edit2After);
  }
}

void TestForm1::failureShownInErrorBox() {
  QFETCH(QString, edit1);
  QFETCH(QString, edit2);
  QFETCH(Press, how);
  QFETCH(QString, message);
  QFETCH(QString, edit2After);

  TypeInto(form_->Edit1, edit1);
  TypeInto(form_->Edit2, edit2);
  const ErrorBox box = PressWatchingForErrorBox(form_->Button4, how);

  QCOMPARE(box.shown, 1);
  QCOMPARE(box.text, message);
  QCOMPARE(box.caption, kTestProgramTitle);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
  QVERIFY(box.modalToApplication);
  QCOMPARE(box.edit2WhileOpen, edit2After);  // each number shows the moment it is read

  QCOMPARE(form_->Edit1->text(), edit1);
  QCOMPARE(form_->Edit2->text(), edit2After);
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), form_->Button4);

  // The window works on.
  Click(form_->Button1);
  Click(form_->Button5);
  TypeInto(form_->Edit1, "8");
  Click(form_->Button4);
  QCOMPARE(form_->Edit2->text(), QString("8 "));
}

// The fields hold texts longer than the 32767 characters of a QLineEdit's
// default limit; pasted, since typing them would take long.
void TestForm1::fieldsHaveNoLengthLimit() {
  const QString text = QString(40000, QChar(u'б')) + u'.';
  QApplication::clipboard()->setText(text);
  Click(form_->Edit1);
  Key(Qt::Key_V, QString(), Qt::ControlModifier);
  QCOMPARE(form_->Edit1->text().size(), text.size());
  Click(form_->Button2);
  QCOMPARE(form_->Edit2->text(), text);
}

// A single-line field keeps of a pasted text what stands before its first
// line break, as the system's single-line edit does; the rest of the field
// stays around it.
void TestForm1::pasteKeepsTheFirstLine_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");  // the field's text; [ ] marks the selection
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursor");
  for (const window_cases::PasteCase& paste : window_cases::kPasteCases) {
    QTest::newRow(paste.name) << paste.field << paste.before << paste.pasted << paste.after
                              << paste.cursor;
  }
}

void TestForm1::pasteKeepsTheFirstLine() {
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, pasted);
  QFETCH(QString, after);
  QFETCH(int, cursor);
  QLineEdit* edit = field == "Edit1" ? form_->Edit1 : form_->Edit2;
  const window_cases::MarkedText marked = window_cases::Unmark(before.toStdString());
  TypeInto(edit, QString::fromStdString(marked.text));
  edit->setSelection(marked.start, marked.end - marked.start);
  QApplication::clipboard()->setText(pasted);
  Key(Qt::Key_V, QString(), Qt::ControlModifier);
  QCOMPARE(edit->text(), after);
  QCOMPARE(edit->cursorPosition(), cursor);

  // What the field holds is what the operations get.
  if (edit == form_->Edit1) {
    Click(form_->Button2);
    QCOMPARE(form_->Edit2->text(), after);
  }
}

// All the numbers reach Edit2 in one change: setting the field per number
// costs time with the square of the line.
void TestForm1::button4SetsEdit2Once() {
  QString numbers;
  for (int n = 1; n <= 2000; ++n) numbers += QString::number(n) + ' ';
  QApplication::clipboard()->setText(numbers);
  Click(form_->Edit1);
  Key(Qt::Key_V, QString(), Qt::ControlModifier);
  QSignalSpy changes(form_->Edit2, &QLineEdit::textChanged);
  Click(form_->Button4);
  QCOMPARE(changes.count(), 1);
  QCOMPARE(form_->Edit2->text(), numbers);
}

// A result longer than the field shows its start, as the system's edit shows
// a text it is given, whichever button set it.
void TestForm1::resultShowsItsStart_data() {
  QTest::addColumn<QString>("edit1");
  QTest::addColumn<QString>("button");
  for (const window_cases::LongResultCase& result : window_cases::LongResultCases()) {
    QTest::newRow(result.button) << QString::fromStdString(result.edit1) << result.button;
  }
}

void TestForm1::resultShowsItsStart() {
  QFETCH(QString, edit1);
  QFETCH(QString, button);
  QApplication::clipboard()->setText(edit1);
  Click(form_->Edit1);
  Key(Qt::Key_V, QString(), Qt::ControlModifier);
  Click(ButtonNamed(button));
  QLineEdit* edit2 = form_->Edit2;
  QVERIFY(edit2->fontMetrics().horizontalAdvance(edit2->text()) > edit2->width());
  QCOMPARE(edit2->cursorPosition(), 0);
  // The cursor at the start stands at the field's left edge: the text is not
  // scrolled.
  const int cursor = edit2->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  QVERIFY2(cursor < 8, qPrintable(QString::number(cursor)));
}

// The arrow keys on a button leave the focus where it is, as on the system's
// own buttons.
void TestForm1::arrowKeysLeaveTheFocusOnAButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  for (const char* button : {"Button1", "Button2", "Button3", "Button4", "Button5"}) {
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
        {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
    for (const auto& [name, key] : keys) {
      QTest::newRow(qPrintable(QString("%1 %2").arg(button, name))) << QString(button) << int(key);
    }
  }
}

void TestForm1::arrowKeysLeaveTheFocusOnAButton() {
  QFETCH(QString, button);
  QFETCH(int, key);
  TabTo(ButtonNamed(button));
  QCOMPARE(QApplication::focusWidget(), ButtonNamed(button));
  Key(Qt::Key(key));
  QCOMPARE(QApplication::focusWidget(), ButtonNamed(button));
  QCOMPARE(form_->Edit2->text(), QString());  // and click nothing
}

void TestForm1::arrowKeysMoveTheCursorInAField() {
  TypeInto(form_->Edit1, "abc");
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  QCOMPARE(form_->Edit1->cursorPosition(), 1);
  Key(Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
}

// A screen reader announces the form as a window (AT-SPI's "frame") under
// its caption, not as a filler.
void TestForm1::exposedAsAWindow() {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
  QVERIFY(window != nullptr);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8("Лабораторная 8"));
  QAccessibleInterface* edit1 = QAccessible::queryAccessibleInterface(form_->Edit1);
  QVERIFY(edit1 != nullptr);
  QCOMPARE(edit1->role(), QAccessible::EditableText);
}

// The two buttons of one caption are told apart by the field they empty;
// the others need no description.
void TestForm1::clearButtonsDescribedByTheirField_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("description");
  QTest::newRow("Button1") << "Button1" << QString::fromUtf8("поле «Ввод»");
  QTest::newRow("Button5") << "Button5" << QString::fromUtf8("поле «Результат»");
  QTest::newRow("Button2") << "Button2" << QString();
  QTest::newRow("Button3") << "Button3" << QString();
  QTest::newRow("Button4") << "Button4" << QString();
}

void TestForm1::clearButtonsDescribedByTheirField() {
  QFETCH(QString, button);
  QFETCH(QString, description);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(ButtonNamed(button));
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->role(), QAccessible::PushButton);
  QCOMPARE(accessible->text(QAccessible::Name), ButtonNamed(button)->text());
  QCOMPARE(accessible->text(QAccessible::Description), description);
}

// After a click a screen reader is told the field the click set, by its
// frame's caption, once a press, while the focus stays on the button.
void TestForm1::clickAnnouncesTheField_data() {
  QTest::addColumn<QString>("edit1");
  QTest::addColumn<QString>("edit2");
  QTest::addColumn<QString>("button");
  QTest::addColumn<Press>("how");
  QTest::addColumn<int>("presses");
  QTest::addColumn<QString>("heard");  // at each press

  auto row = [](const char* name, const char* edit1, const char* edit2, const char* button,
                Press how, int presses, const char* heard) {
    QTest::newRow(name) << QString::fromUtf8(edit1) << QString::fromUtf8(edit2) << button << how
                        << presses << QString::fromUtf8(heard);
  };
  row("Button2", "мама мыла раму мама.", "", "Button2", Press::Space, 1, "Результат: мм мл рм мм.");
  row("Button2 with an empty result", "аеи", "мм", "Button2", Press::Mouse, 1, "Результат: пусто");
  row("Button3 keeps the blank at the end", "мама мыла раму мама.", "", "Button3", Press::Enter, 1,
      "Результат: мама мыла раму ");
  row("Button4: the whole field", "7", "мм", "Button4", Press::Space, 1, "Результат: мм7 ");
  row("Button4 twice: heard twice, the field as it grows", "5", "", "Button4", Press::Enter, 2,
      "Результат: 5 |Результат: 5 5 ");
  row("Button4 without a number: the field as it was", "ab", "мм", "Button4", Press::Mouse, 1,
      "Результат: мм");
  row("Button2 twice: the same words twice", "мама", "", "Button2", Press::Space, 2,
      "Результат: мм|Результат: мм");
  row("Button1 tells Edit1", "текст", "итог", "Button1", Press::Space, 1, "Ввод: пусто");
  row("Button5 tells Edit2", "текст", "итог", "Button5", Press::Enter, 1, "Результат: пусто");
}

void TestForm1::clickAnnouncesTheField() {
  QFETCH(QString, edit1);
  QFETCH(QString, edit2);
  QFETCH(QString, button);
  QFETCH(Press, how);
  QFETCH(int, presses);
  QFETCH(QString, heard);

  TypeInto(form_->Edit1, edit1);
  TypeInto(form_->Edit2, edit2);
  const ListeningToNotices listening;
  for (int press = 0; press < presses; ++press) PressButton(ButtonNamed(button), how);

  QCOMPARE(ListeningToNotices::Shown(), heard.split('|'));
  for (const Notice& notice : notices) {
    QCOMPARE(notice.visible, notice.type == QAccessible::ObjectShow);
    QCOMPARE(notice.parentRole, QAccessible::StatusBar);
    QCOMPARE(notice.window, form_.get());
    QCOMPARE(notice.focus, ButtonNamed(button));
  }
  QCOMPARE(QApplication::focusWidget(), ButtonNamed(button));
}

// A failure is told by the error box, which a screen reader reads; no
// notice comes beside it, neither while the box is open nor after.
void TestForm1::failureAnnouncesNothing() {
  TypeInto(form_->Edit1, "12 5abc");
  const ListeningToNotices listening;
  const ErrorBox box = PressWatchingForErrorBox(form_->Button4, Press::Space);
  QCOMPARE(box.shown, 1);
  QCOMPARE(form_->Edit2->text(), QString("12 "));
  QCOMPARE(ListeningToNotices::Shown(), QStringList());
  // The window works on, and is heard again.
  Click(form_->Button5);
  QCOMPARE(ListeningToNotices::Shown(), QStringList{QString::fromUtf8("Результат: пусто")});
}

// The status line is the window's last accessible child, after its controls:
// no widget, neither drawn nor focusable, its notice hidden until a click.
void TestForm1::statusLineOnlyAScreenReaderFinds() {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
  QVERIFY(window != nullptr);
  const QList<QWidget*> controls =
      form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  QCOMPARE(window->childCount(), controls.size() + 1);
  for (int index = 0; index < controls.size(); ++index) {
    QCOMPARE(window->child(index)->object()->isWidgetType(), true);
  }
  QAccessibleInterface* line = window->child(window->childCount() - 1);
  QVERIFY(line != nullptr);
  QCOMPARE(line->role(), QAccessible::StatusBar);
  QVERIFY(!line->object()->isWidgetType());
  QCOMPARE(line->parent()->object(), form_.get());
  QCOMPARE(window->indexOfChild(line), window->childCount() - 1);
  QCOMPARE(line->childCount(), 1);
  QAccessibleInterface* notice = line->child(0);
  QCOMPARE(notice->role(), QAccessible::Notification);
  QCOMPARE(line->indexOfChild(notice), 0);
  QCOMPARE(notice->parent(), line);
  QCOMPARE(notice->window(), form_->windowHandle());
  for (QAccessibleInterface* unseen : {line, notice}) {
    QVERIFY(unseen->rect().isEmpty());
    QVERIFY(!unseen->state().focusable);
    QCOMPARE(unseen->childAt(1, 1), nullptr);
  }
  QVERIFY(notice->state().invisible);
  QCOMPARE(notice->text(QAccessible::Name), QString());

  TypeInto(form_->Edit1, "ма");
  Click(form_->Button2);
  QVERIFY(!notice->state().invisible);
  QCOMPARE(notice->text(QAccessible::Name), QString::fromUtf8("Результат: м"));
  // The tab order knows nothing of it.
  TabTo(form_->Button4);
  Key(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
}

// The fields' context menu: Russian from Qt's translations under a Russian
// locale (the shortcut after the tab is a key's name), Qt's English under
// any other.
void TestForm1::toolkitTextsFollowTheLocale_data() {
  const QStringList english = {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QStringList>("texts");  // empty: each a Russian one
  QTest::newRow("ru_RU") << "ru_RU" << QStringList();
  QTest::newRow("ru_UA") << "ru_UA" << QStringList();
  QTest::newRow("de_DE") << "de_DE" << english;
  QTest::newRow("uk_UA") << "uk_UA" << english;
  QTest::newRow("C") << "C" << english;
}

void TestForm1::toolkitTextsFollowTheLocale() {
  QFETCH(QString, locale);
  QFETCH(QStringList, texts);
  TranslateToolkit(QLocale(locale));
  const std::unique_ptr<QMenu> menu(form_->Edit1->createStandardContextMenu());
  TranslateToolkit(QLocale::c());
  QStringList seen;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) seen << action->text().section('\t', 0, 0);
  }
  if (!texts.isEmpty()) {
    QCOMPARE(seen, texts);
    return;
  }
  QCOMPARE(seen.size(), 7);
  for (const QString& text : seen) {
    bool cyrillic = false;
    for (const QChar character : text) {
      QVERIFY2(character.script() != QChar::Script_Latin, qPrintable(text));
      cyrillic = cyrillic || character.script() == QChar::Script_Cyrillic;
    }
    QVERIFY2(cyrillic, qPrintable(text));
  }
}

// The form's bitmap face at a ratio of 1; at any other ratio a scalable face
// of the same character height, which Qt can draw larger.
void TestForm1::fontForTheRatio_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QString>("family");
  QTest::addColumn<bool>("scalable");
  QTest::newRow("1") << 1.0 << "MS Sans Serif" << false;
  QTest::newRow("1.25") << 1.25 << "Tahoma" << true;
  QTest::newRow("1.5") << 1.5 << "Tahoma" << true;
  QTest::newRow("2") << 2.0 << "Tahoma" << true;
  QTest::newRow("0.75") << 0.75 << "Tahoma" << true;
}

void TestForm1::fontForTheRatio() {
  QFETCH(qreal, ratio);
  QFETCH(QString, family);
  QFETCH(bool, scalable);
  const QFont font = FormFont(form::kForm1.font, ratio);
  QCOMPARE(font.family(), family);
  QCOMPARE(font.pixelSize(), -form::kForm1.font.height);
  // With the fonts-wine files at hand, the faces are the real ones.
  if (QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
    const QString drawn = QFontInfo(font).family();
    QCOMPARE(drawn, family);
    QCOMPARE(QFontDatabase::isSmoothlyScalable(drawn), scalable);
  }
}

// The frames as the system's group box draws them (measured on the Win32
// window under Wine): the top line one pixel above the middle of a line of
// text (13 pixels at 1x), the caption's ink from 9 pixels in, the line broken
// from 7 pixels in to one past the caption's ink; an etched frame (a dark
// line, a light one inside it) whole on all four sides.
void TestForm1::framesAsTheSystemDrawsThem_data() {
  QTest::addColumn<QString>("frame");
  QTest::newRow("GroupBox1") << "GroupBox1";
  QTest::newRow("RadioGroup1") << "RadioGroup1";
  QTest::newRow("GroupBox2") << "GroupBox2";
}

void TestForm1::framesAsTheSystemDrawsThem() {
  QFETCH(QString, frame);
  QWidget* widget = FieldNamed(frame.toStdString());
  const QImage image = widget->grab().toImage();
  const int right = image.width() - 2;
  const int bottom = image.height() - 2;
  const int top = 5;
  const QRgb dark = widget->palette().dark().color().rgb();
  const QRgb light = widget->palette().light().color().rgb();
  auto is = [&](int x, int y, QRgb colour) { return image.pixel(x, y) == colour; };

  // The caption's ink: darker than the frame's lines.
  int inkLeft = image.width();
  int inkRight = -1;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < qGray(dark) - 40) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
  }
  QCOMPARE(inkLeft, 9);
  for (int x = 0; x <= right; ++x) {
    const bool broken = x >= 7 && x <= inkRight + 1;
    QVERIFY2(is(x, top, dark) != broken, qPrintable(QString("top line at x %1").arg(x)));
    if (x >= 1 && x < right) {
      QVERIFY2(is(x, top + 1, light) != broken, qPrintable(QString("top line at x %1").arg(x)));
    }
    QVERIFY2(is(x, bottom, dark) && is(x + 1, bottom + 1, light),
             qPrintable(QString("bottom line at x %1").arg(x)));
  }
  for (int y = top; y <= bottom; ++y) {
    QVERIFY2(is(0, y, dark) && is(right, y, dark), qPrintable(QString("sides at y %1").arg(y)));
    QVERIFY2(is(right + 1, y + 1, light), qPrintable(QString("right side at y %1").arg(y)));
    if (y > top && y < bottom) {
      QVERIFY2(is(1, y, light), qPrintable(QString("left side at y %1").arg(y)));
    }
  }
}

QTEST_MAIN(TestForm1)
#include "Unit1_test.moc"
