#pragma once
// Small pieces the feature dialogs share: record texts to widget texts, list
// filling, control names for control arrays, and the key handling that lets
// Enter move on through a form.

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "core/record_text.h"

class QComboBox;
class QKeyEvent;
class QWidget;

namespace kd52l {

// "Combo1(3)": the name of element `index` of a control array, used as the
// element's objectName so that tests and translations find it.
QString ArrayName(const char* array, int index);

void SetItems(QComboBox* combo, const QStringList& items);
QStringList ItemsOf(const QComboBox* combo);

// Display-only controls are disabled, but their values are what the user came
// to read: disabled text keeps the normal text colour.
void ReadableWhenDisabled(QWidget* window);

// Return or the keypad's Enter, without Shift, Ctrl or Alt.
bool IsEnterKey(const QKeyEvent& key);

// Gives the focus to the control after `from` in the tab order, as Tab does.
void FocusNext(QWidget* from);

// Enter in a watched control moves the focus on as Tab does and is swallowed,
// so a user can walk a long form with Enter without closing it.
class EnterMovesOn : public QObject {
 public:
  using QObject::QObject;
  void Watch(QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kd52l
