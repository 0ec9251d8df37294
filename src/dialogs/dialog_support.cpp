#include "dialogs/dialog_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include "model/value_codecs.h"

namespace kd52l {

QString ArrayName(const char* array, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

void SetItems(QComboBox* combo, const QStringList& items) {
  combo->clear();
  combo->addItems(items);
}

QStringList ItemsOf(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

void ReadableWhenDisabled(QWidget* window) {
  QPalette palette = window->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
    palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
  }
  window->setPalette(palette);
}

void FocusNext(QWidget* from) {
  // A Tab press is handled by the widget's window exactly as the user's Tab,
  // including the order and the skipping of hidden or disabled controls.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(from, &tab);
}

bool IsEnterKey(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void EnterMovesOn::Watch(QWidget* w) {
  w->installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(*key)) {
      // (An open drop-down list has the keyboard itself, so Enter there still
      // picks the entry.)
      FocusNext(static_cast<QWidget*>(watched));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kd52l
