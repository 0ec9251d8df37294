#pragma once
// Small pieces that let a screen reader tell the user what a sighted user
// sees: plain captions for names, labels that change without being announced,
// and check marks in menus that say whether they are set.

#include <QAccessibleWidget>
#include <QString>
#include <functional>

class QAccessibleEvent;

class QComboBox;
class QLabel;
class QWidget;

namespace kd52l {

// A menu or button caption as a name: without the access-key marks
// ("&Open" -> "Open", "打开(&O)" -> "打开").
QString PlainCaption(const QString& caption);

// A label whose text changes on its own (a clock): a screen reader reads
// `name` and the current text when the user asks, but is not told of every
// change. Call again to change the name.
void MakeQuietLabel(QLabel* label, const QString& name);

// A drop-down list that says its chosen entry: the entry is part of its
// accessible name ("Display Mode: Frequency"), and every change of the entry
// is announced as a change of the name. A screen reader reads a list's name
// on focus, and Qt passes a list's value changes to the desktop bus only as
// name changes, so the chosen value is heard on focus and on every change.
void SpeakListValue(QComboBox* combo);
// Every drop-down list of `window` that the user chooses from (not those
// that are a table's in-cell editors, which say their cell as well).
void SpeakListValues(QWidget* window);
// A name with a value as a list says it, by the pattern of message 7801
// ("%1: %2"); the name alone while the value is empty.
QString NameWithValue(const QString& name, const QString& value);
// The pattern of NameWithValue in the language shown (message 7801).
void SetNameWithValuePattern(const QString& pattern);
// Tells a screen reader that `widget`'s name changed (it reads it again when
// the widget has the focus).
void AnnounceNameChange(QWidget* widget);

// The notices the program sends a screen reader of its own accord (a name
// that changed, a grid cell) go to Qt's accessibility bridge and to the
// listeners added here. Qt drops notices while no bridge is active (no
// desktop reader, or a screen without one), so listening here is how the
// program itself, and its tests, can follow them.
using AccessibleNoticeListener = std::function<void(QAccessibleEvent*)>;
int AddAccessibleNoticeListener(AccessibleNoticeListener listener);
void RemoveAccessibleNoticeListener(int id);
void SendAccessibleNotice(QAccessibleEvent* event);
// Whether anyone takes the notices: notices that cost work are made only then.
bool AccessibleNoticesWanted();

// Menu entries are read by their plain captions (no "(O)" after a Chinese
// caption), and checkable ones say "checked" or "not checked" to a screen
// reader, whether they are set or not. Installed once by the program's
// windows.
void InstallAccessibleCheckMarks();

// A drop-down list whose name carries its chosen entry (SpeakListValue): a
// screen reader hears the entry on focus and, as a name change, at every
// change. The grid's list editors build on it with a name of their own.
class ValueNamedListAccessible : public QAccessibleWidget {
 public:
  explicit ValueNamedListAccessible(QComboBox* combo);
  QComboBox* Combo() const;
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& name) override;
};

}  // namespace kd52l
