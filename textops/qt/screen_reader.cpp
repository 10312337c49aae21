/*
 * Adds a branch without widgets to the form's accessibility tree: form, status line, notice. Two
 * plain QObjects hold the state and hang below the form, which deletes them with itself; the
 * accessible classes keep no state and read it from those objects at each query. AddStatusLine has
 * to run before Announce, which changes the notice and then sends Qt the event that makes a screen
 * reader look at it.
 */
#include "screen_reader.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QObject>
#include <QWindow>

namespace {

// The notice: its text is its accessible name.
class Notice final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  QString text;
  bool shown = false;
};

// The status line: the notice is its one child object.
class StatusLine final : public QObject {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* form) : QObject(form), notice(new Notice(this)) {}
  // The cast holds as long as the line keeps the parent its constructor gave it, which is a
  // widget.
  QWidget* Form() const { return static_cast<QWidget*>(parent()); }
  Notice* notice;
};

StatusLine* StatusLineOf(const QWidget* form) {
  // Null while the form has no status line. The search by type relies on the Q_OBJECT of
  // StatusLine.
  return form->findChild<StatusLine*>(QString(), Qt::FindDirectChildrenOnly);
}

// An accessible object without a place on the screen: it lies in the form's
// window, has no extent, takes no focus.
class UnseenAccessible : public QAccessibleObject {
 public:
  using QAccessibleObject::QAccessibleObject;
  // Climbs the tree: the notice asks the status line, which asks the form's interface.
  QWindow* window() const override { return parent()->window(); }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
};

class NoticeAccessible final : public UnseenAccessible {
 public:
  explicit NoticeAccessible(Notice* notice) : UnseenAccessible(notice) {}
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(notice()->parent());
  }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? notice()->text : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State state;
    // Follows the flag that Announce sets before it sends each event, so state and event agree.
    state.invisible = !notice()->shown;
    return state;
  }

 private:
  Notice* notice() const { return static_cast<Notice*>(object()); }
};

class StatusLineAccessible final : public UnseenAccessible {
 public:
  explicit StatusLineAccessible(StatusLine* line) : UnseenAccessible(line) {}
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(line()->Form());
  }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(line()->notice) : nullptr;
  }
  int childCount() const override { return 1; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == line()->notice ? 0 : -1;
  }
  QString text(QAccessible::Text /*type*/) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::StatusBar; }
  QAccessible::State state() const override { return {}; }

 private:
  StatusLine* line() const { return static_cast<StatusLine*>(object()); }
};

// Keeps the base class's numbering for the controls and puts the status line after them. With five
// controls childCount is 6, child(5) is the line and indexOfChild gives 5 for it; the three
// methods must agree on this.
class FormAccessible final : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  int childCount() const override { return Controls() + (Line() != nullptr ? 1 : 0); }
  QAccessibleInterface* child(int index) const override {
    if (index == Controls() && Line() != nullptr) return QAccessible::queryAccessibleInterface(Line());
    return QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The test for a null object matters when the form has no line: Line() is then null too, and a
    // child without an object would pass for it.
    if (child != nullptr && child->object() != nullptr && child->object() == Line()) return Controls();
    return QAccessibleWidget::indexOfChild(child);
  }

 private:
  int Controls() const { return QAccessibleWidget::childCount(); }
  // Looked up at each call, so it does not matter whether this interface or the status line is
  // made first.
  StatusLine* Line() const { return StatusLineOf(widget()); }
};

void Notify(QObject* object, QAccessible::Event type) {
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

QAccessibleInterface* CreateFormAccessible(QWidget* form) { return new FormAccessible(form); }

// Meant for one call per form: StatusLineOf returns a single line, and FormAccessible counts one
// at most.
void AddStatusLine(QWidget* form) {
  auto* line = new StatusLine(form);
  // The objects are no widgets, which Qt's factories would know; the cache
  // deletes each interface with its object.
  QAccessible::registerAccessibleInterface(new StatusLineAccessible(line));
  QAccessible::registerAccessibleInterface(new NoticeAccessible(line->notice));
}

void Announce(QWidget* form, const QString& text) {
  StatusLine* line = StatusLineOf(form);
  // A form without a status line stays silent.
  if (line == nullptr) return;
  Notice* notice = line->notice;
  // A screen reader speaks a notice as it comes to show, so one already shown
  // is hidden first.
  if (notice->shown) {
    // The flag changes before the event goes out, so a query made while the event is handled
    // already finds the notice invisible.
    notice->shown = false;
    Notify(notice, QAccessible::ObjectHide);
  }
  // The text is in place before the show event, because the notice's name is read from it. The
  // first call sends only a show; each later one sends a hide and a show, even for the same text.
  notice->text = text;
  notice->shown = true;
  Notify(notice, QAccessible::ObjectShow);
}

#include "screen_reader.moc"
