/*
 * Installs, once per process, a Qt accessibility factory that swaps in custom interfaces for
 * labels and drop-down lists marked by a dynamic property, and for plain menu entries.
 * MakeQuietLabel and SpeakListValue set the property and install the factory, and Qt then asks
 * Factory whenever it needs an interface for one of these objects. A list's entry changes are
 * announced as name changes through SendAccessibleNotice, which feeds the registered listeners
 * first and then Qt's bridge. The name-value pattern and the listener list are process-wide
 * statics shared by every caller.
 */
#include "dialogs/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace kd52l {

namespace {

// Factory reads these dynamic properties to pick an interface; only MakeQuietLabel and
// SpeakListValue set them.
constexpr const char* kQuietLabelProperty = "kd52lQuietLabel";
constexpr const char* kSpeakValueProperty = "kd52lSpeakValue";

// A function-local static, so the default exists before its first use and one replacement by
// SetNameWithValuePattern holds for the whole program.
QString& NameValuePattern() {
  static QString pattern = QStringLiteral("%1: %2");
  return pattern;
}

// The quiet label: its name is fixed, so the label's own text changes send
// nothing; the name it reports carries the current text.
class QuietLabelAccessible : public QAccessibleWidget {
 public:
  explicit QuietLabelAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  // The name joins with a fixed ": ", not the pattern: name "Clock" and text "12:00" give "Clock:
  // 12:00", and an empty text gives just "Clock".
  QString text(QAccessible::Text t) const override {
    auto* label = static_cast<QLabel*>(widget());
    if (t == QAccessible::Name) {
      const QString name = label->accessibleName();
      return label->text().isEmpty() ? name : name + QStringLiteral(": ") + label->text();
    }
    if (t == QAccessible::Value) return label->text();
    return QAccessibleWidget::text(t);
  }
};

// A menu entry (not a submenu) read by its plain caption: without the
// access-key suffix "(O)" the Chinese captions end with. A checkable entry is
// a check box inside its menu, so that "not checked" is said as well as
// "checked".
class CheckMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // QPointer members turn into null when the menu or action is deleted, which isValid and state
  // report as invalid.
  CheckMenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  bool isValid() const override { return action_ && menu_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return menu_ ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }

  // Accelerator is the shortcut when there is one, else the letter after a single "&", upper-cased
  // ("&Open" gives "O"); "&&" does not match because of [^&].
  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    if (t == QAccessible::Name) return PlainCaption(action_->text());
    if (t == QAccessible::Accelerator) {
      if (!action_->shortcut().isEmpty()) return action_->shortcut().toString();
      static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
      const QRegularExpressionMatch m = mnemonic.match(action_->text());
      return m.hasMatch() ? m.captured(1).toUpper() : QString();
    }
    if (t == QAccessible::Description) return action_->statusTip();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!menu_ || !action_) return {};
    const QRect r = menu_->actionGeometry(action_);
    return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
  }
  // Reporting a checkable entry as CheckBox is what makes a reader say "checked" or "not checked".
  QAccessible::Role role() const override {
    return action_ && action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!action_ || !menu_) {
      s.invalid = true;
      return s;
    }
    s.checkable = action_->isCheckable();
    s.checked = action_->isCheckable() && action_->isChecked();
    s.focusable = true;
    if (!action_->isEnabled()) s.disabled = true;
    if (!action_->isVisible() || !menu_->isVisible()) s.invisible = true;
    // The menu's highlighted action is reported as focused and hot-tracked, so a reader follows
    // the highlight.
    if (menu_->activeAction() == action_) {
      s.focused = true;
      s.hotTracked = true;
    }
    return s;
  }

  // QAccessibleActionInterface
  QStringList actionNames() const override {
    // A checkable entry offers both toggle and press; a plain one offers only press.
    if (action_ && !action_->isCheckable()) return {pressAction()};
    return {toggleAction(), pressAction()};
  }
  // Both names trigger the action, and triggering a checkable action flips it; a disabled action
  // ignores both.
  void doAction(const QString& name) override {
    if (action_ && action_->isEnabled() && (name == toggleAction() || name == pressAction()))
      action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override {
    return {text(QAccessible::Accelerator)};
  }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// Returning nullptr lets Qt build its default interface for the object.
QAccessibleInterface* Factory(const QString& classname, QObject* object) {
  if (classname == QLatin1String("QLabel") && object &&
      object->property(kQuietLabelProperty).toBool())
    return new QuietLabelAccessible(static_cast<QLabel*>(object));
  if (classname == QLatin1String("QComboBox") && object &&
      object->property(kSpeakValueProperty).toBool())
    return new ValueNamedListAccessible(static_cast<QComboBox*>(object));
  if (classname == QLatin1String("QAction")) {
    auto* action = static_cast<QAction*>(object);
    // Submenus and separators stay Qt's own.
    if (action->menu() || action->isSeparator()) return nullptr;
    // The first QMenu among the action's associated objects becomes its parent; an action in no
    // menu falls through to Qt's default.
    for (QObject* o : action->associatedObjects()) {
      if (auto* menu = qobject_cast<QMenu*>(o)) return new CheckMenuItemAccessible(menu, action);
    }
  }
  return nullptr;
}

void InstallFactoryOnce() {
  // The lambda initialising a local static runs only on the first call, so later calls never
  // install the factory a second time.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace

ValueNamedListAccessible::ValueNamedListAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* ValueNamedListAccessible::Combo() const {
  return static_cast<QComboBox*>(widget());
}

// Name is Qt's own name joined with the current entry by NameWithValue; Value is the entry alone.
QString ValueNamedListAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name)
    return NameWithValue(QAccessibleWidget::text(QAccessible::Name), Combo()->currentText());
  if (t == QAccessible::Value) return Combo()->currentText();
  return QAccessibleWidget::text(t);
}

int ValueNamedListAccessible::childCount() const {
  return 1;
}

// The popup view is the only child, so a reader can move from the list into its entries.
QAccessibleInterface* ValueNamedListAccessible::child(int index) const {
  return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
}

int ValueNamedListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child && child->object() == Combo()->view() ? 0 : -1;
}

QAccessible::State ValueNamedListAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.expandable = true;
  // Expanded follows whether the popup view is visible at the moment of asking.
  s.expanded = Combo()->view()->isVisible();
  return s;
}

QStringList ValueNamedListAccessible::actionNames() const {
  return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void ValueNamedListAccessible::doAction(const QString& name) {
  // Press opens the popup just as show-menu does; every other action goes to Qt's handling.
  if (name == showMenuAction() || name == pressAction()) {
    Combo()->showPopup();
    return;
  }
  QAccessibleWidget::doAction(name);
}

QString PlainCaption(const QString& caption) {
  QString text = caption;
  // "打开(&O)": the access key in brackets after a caption in another script.
  static const QRegularExpression bracketKey(QStringLiteral("\\s*[(（]&[^)）][)）]"));
  text.remove(bracketKey);
  QString out;
  out.reserve(text.size());
  // A single "&" is dropped and the next character kept ("&Open" -> "Open"); "&&" yields one "&"
  // ("A&&B" -> "A&B"), and a trailing "&" vanishes.
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
      ++i;
      if (i < text.size() && text[i] != QLatin1Char('&')) out += text[i];
      continue;
    }
    out += text[i];
  }
  return out.trimmed();
}

void MakeQuietLabel(QLabel* label, const QString& name) {
  InstallFactoryOnce();
  label->setProperty(kQuietLabelProperty, true);
  label->setAccessibleName(name);
}

void SpeakListValue(QComboBox* combo) {
  InstallFactoryOnce();
  // A null list, or one already marked, returns at once, so repeated calls never add a second
  // connection.
  if (!combo || combo->property(kSpeakValueProperty).toBool()) return;
  combo->setProperty(kSpeakValueProperty, true);
  // The list itself is the connection's context, so the lambda goes away when the list is
  // destroyed.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                   [combo] { AnnounceNameChange(combo); });
}

void SpeakListValues(QWidget* window) {
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    // Editable lists and lists whose parent is an item view (a table's cell editors) are left
    // alone.
    if (combo->isEditable() || qobject_cast<QAbstractItemView*>(combo->parentWidget())) continue;
    SpeakListValue(combo);
  }
}

QString NameWithValue(const QString& name, const QString& value) {
  // An empty value gives the bare name, an empty name gives the bare value; "Mode" and "FM" give
  // "Mode: FM" with the default pattern.
  if (value.isEmpty()) return name;
  if (name.isEmpty()) return value;
  QString text = NameValuePattern();
  text.replace(QLatin1String("%1"), name);
  text.replace(QLatin1String("%2"), value);
  return text;
}

void SetNameWithValuePattern(const QString& pattern) {
  // A pattern lacking either placeholder is ignored and the one already in use stays.
  if (pattern.contains(QLatin1String("%1")) && pattern.contains(QLatin1String("%2")))
    NameValuePattern() = pattern;
}

void AnnounceNameChange(QWidget* widget) {
  if (!widget) return;
  QAccessibleEvent event(widget, QAccessible::NameChanged);
  SendAccessibleNotice(&event);
}

namespace {

std::vector<std::pair<int, AccessibleNoticeListener>>& NoticeListeners() {
  static std::vector<std::pair<int, AccessibleNoticeListener>> listeners;
  return listeners;
}

}  // namespace

int AddAccessibleNoticeListener(AccessibleNoticeListener listener) {
  // Ids begin at 1 and only grow, so an id is never handed out twice.
  static int next = 0;
  NoticeListeners().emplace_back(++next, std::move(listener));
  return next;
}

void RemoveAccessibleNoticeListener(int id) {
  // An id that is not registered removes nothing.
  std::erase_if(NoticeListeners(), [id](const auto& l) { return l.first == id; });
}

bool AccessibleNoticesWanted() {
  return QAccessible::isActive() || !NoticeListeners().empty();
}

void SendAccessibleNotice(QAccessibleEvent* event) {
  // Iterating a copy keeps the loop intact when a listener adds or removes listeners while it
  // runs.
  const auto listeners = NoticeListeners();
  for (const auto& l : listeners) l.second(event);
  QAccessible::updateAccessibility(event);
}

void InstallAccessibleCheckMarks() {
  // The factory installed here already covers menu entries, so nothing else is needed.
  InstallFactoryOnce();
}

}  // namespace kd52l
