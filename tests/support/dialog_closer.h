#pragma once
// Closes every dialog a command opens, as a user pressing Cancel would, after
// telling the test it appeared.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace kd52l::test {

class DialogCloser : public QObject {
 public:
  explicit DialogCloser(std::function<void(QDialog*)> onShow = {}) : onShow_(std::move(onShow)) {
    qApp->installEventFilter(this);
  }
  ~DialogCloser() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isWindow()) {
        ++shown;
        if (onShow_) onShow_(dialog);
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, dialog, [target] {
          if (target) target->reject();
        });
      }
    }
    return false;
  }

 private:
  std::function<void(QDialog*)> onShow_;
};

}  // namespace kd52l::test
