#pragma once
// Keeps the keyboard focus where the user had it in the main window.
//
// A menu opened from the keyboard, a dialog or a file dialog takes the focus
// away; when it closes, the focus can end up on the menu bar or nowhere, and
// the grid then ignores the arrow keys and Ctrl+C until it is clicked. The
// keeper remembers the last widget of the window that had the focus (not the
// menu bar or a menu) and gives the focus back to it after a menu closes, after
// any of the window's actions has run and when the window is activated again.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kd52l {

class FocusKeeper : public QObject {
  Q_OBJECT
 public:
  // `home` takes the focus when the remembered widget has gone (an in-cell
  // editor that closed).
  FocusKeeper(QWidget* window, QWidget* home);

  // Hooks the window's actions and menus as they are now; call once the menus
  // are built.
  void WatchActions();

  // Gives the focus back now when it is lost (nowhere or on the menu bar) and
  // no menu or dialog is open.
  void RestoreFocus();

  QWidget* Remembered() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  void RestoreSoon();

  QWidget* window_;
  QPointer<QWidget> home_;
  QPointer<QWidget> last_;
};

}  // namespace kd52l
