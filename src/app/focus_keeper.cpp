#include "app/focus_keeper.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace kd52l {

namespace {
bool IsMenuWidget(const QWidget* w) {
  return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w);
}
}  // namespace

FocusKeeper::FocusKeeper(QWidget* window, QWidget* home)
    : QObject(window), window_(window), home_(home) {
  connect(qApp, &QApplication::focusChanged, this, &FocusKeeper::FocusChanged);
  window_->installEventFilter(this);
}

void FocusKeeper::WatchActions() {
  // Connected after the actions' own handlers, so this runs once the command
  // (and any dialog it opened) has returned.
  for (QAction* action : window_->findChildren<QAction*>()) {
    connect(action, &QAction::triggered, this, &FocusKeeper::RestoreSoon, Qt::UniqueConnection);
  }
  for (QMenu* menu : window_->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToHide, this, &FocusKeeper::RestoreSoon, Qt::UniqueConnection);
  }
}

QWidget* FocusKeeper::Remembered() const {
  return last_ ? last_.data() : home_.data();
}

void FocusKeeper::FocusChanged(QWidget* old, QWidget* now) {
  if (now && now->window() == window_ && !IsMenuWidget(now)) last_ = now;
  // The focus went nowhere from this window (a menu closed, a dialog went
  // away): give it back once the toolkit is done.
  if (!now && old && (old->window() == window_ || IsMenuWidget(old))) RestoreSoon();
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowActivate) RestoreSoon();
  return QObject::eventFilter(watched, event);
}

void FocusKeeper::RestoreSoon() {
  // After the menu's or the dialog's own focus handling has finished.
  QTimer::singleShot(0, this, &FocusKeeper::RestoreFocus);
}

void FocusKeeper::RestoreFocus() {
  // Moving between menus with the arrow keys closes one and opens the next:
  // the user is still in the menus.
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  if (!window_->isVisible()) return;
  // Never take the keyboard from another program the user switched to.
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
  // A menu that has just closed may still count as the active window.
  QWidget* active = QApplication::activeWindow();
  if (active && (!active->isVisible() || IsMenuWidget(active))) active = nullptr;
  if (active && active != window_) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == window_ && !IsMenuWidget(focus)) return;
  if (focus && focus->window() != window_) return;
  QWidget* target = Remembered();
  if (!target || !target->isVisible() || !target->isEnabled()) target = home_;
  if (!target || !target->isVisible() || !target->isEnabled()) return;
  // A closed dialog hands the keyboard back to the window it belonged to; where
  // nothing took it over, this window becomes active again.
  if (!active) window_->activateWindow();
  target->setFocus(Qt::OtherFocusReason);
}

}  // namespace kd52l
