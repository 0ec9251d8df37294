#pragma once
// The protocol tests' rig with the program's own transfer windows: the modal
// progress window runs each Read and Write and the password dialog answers
// the engine's password prompt, as in the programs. Plus the helpers that
// drive those windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "dialogs/frm_progress.h"
#include "dialogs/transfer_windows.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {

// Calls `onShow` whenever a top-level window with the given object name is
// about to be shown; the tests use it to drive the modal windows the commands open.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(QString objectName) : name_(std::move(objectName)) {
    qApp->installEventFilter(this);
  }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }
  std::function<void(QWidget*)> onShow;
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        watched->objectName() == name_) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) {
        ++shown;
        if (onShow) onShow(w);
      }
    }
    return false;
  }

 private:
  QString name_;
};

// Types `text` into the password dialog and presses OK, or presses Cancel when
// `text` is null, once the dialog's own event loop runs.
inline void AnswerPasswordDialog(QWidget* dialog, std::optional<QString> text) {
  QTimer::singleShot(0, dialog, [dialog, text] {
    auto* edit = dialog->findChild<QLineEdit*>("Text1");
    if (text) {
      edit->clear();
      QTest::keyClicks(edit, *text);
      QTest::mouseClick(dialog->findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
    } else {
      QTest::mouseClick(dialog->findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
    }
  });
}

struct EngineRigWithWindows : EngineRig {
  explicit EngineRigWithWindows(const EditionProfile& profile = kEditionA,
                                int waitPeriodMs = kRigWaitMs)
      : EngineRig(profile, waitPeriodMs) {
    commands = MakeRadioCommandsWithWindows(*app, *engine, nullptr);
    WatchCommands();
    windows.onShow = [this](QWidget* w) {
      ++progressWatcher.shown;
      auto* bar = w->findChild<QProgressBar*>("ProgressBar1");
      QObject::connect(bar, &QProgressBar::valueChanged,
                       [this](int v) { progressValues.push_back(v); });
    };
    // A transfer that never ends would leave the modal progress window open.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<FrmProgress*>(w)) p->Unload();
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      }
    });
  }
  ShowWatcher windows{"FrmProgress"};
};

}  // namespace kd52l::test
