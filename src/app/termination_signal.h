#pragma once
// The desktop ends a program at log-out with SIGTERM. Taken by default, the
// signal ends the process on the spot, before the main window's unload can
// keep the window's place and the unsaved document. This turns the signal
// into an event of the event loop: `Received` is emitted there, and the
// program closes as if its window were closed.

#include <QObject>

class QSocketNotifier;

namespace kd52l {

class TerminationSignal : public QObject {
  Q_OBJECT
 public:
  // Catches SIGTERM for as long as the object lives (one at a time); the
  // signal's default action is back afterwards.
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

  // False when the signal could not be caught (it then keeps its default).
  bool Active() const { return notifier_ != nullptr; }

 signals:
  void Received();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kd52l
