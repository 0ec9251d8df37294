#pragma once
// A clock the test drives for a transfer that runs inside the program's own
// event loops (the modal progress window, a password dialog, a spy's wait).
// Nothing waits in real time: time stands still while anything is still due
// on the event loop, and when all is quiet the clock jumps to whatever comes
// next, a delayed arrival on the line or the engine's time-out, exactly in
// the order a real port and WaitTimer would bring them. So a time-out strikes
// only when nothing else can happen first, however loaded the machine is.
// (`RunDrivenTransfer` drives a bare engine the same way outside any event
// loop; this clock is for transfers started by the commands.)

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

namespace kd52l {

class TransferEngine;

class DrivenClock : public QObject {
 public:
  explicit DrivenClock(QObject* parent = nullptr);

  int64_t Now() const { return now_; }
  // Runs `action` once the clock has reached `delayMs` from now (not when
  // `context` is gone by then).
  void After(int64_t delayMs, QObject* context, std::function<void()> action);
  // Runs `action` as the next event on the event loop; the clock does not
  // move until it has run. For what a real port delivers at once.
  void Soon(QObject* context, std::function<void()> action);

  // Takes over `engine`'s time-outs: its WaitTimer must have a period it
  // never reaches by itself (kDrivenTimerPeriodMs); the clock expires it
  // `waitPeriodMs` after the engine last sent or restarted it, and the
  // engine's QuietTimer its own period after the engine last started it.
  void Drive(TransferEngine& engine, int waitPeriodMs);
  // The engine has sent a frame, which restarts its WaitTimer. The link calls it.
  void NoteWrite();

 private:
  struct Pending {
    QPointer<QObject> context;
    std::function<void()> action;
  };
  void Step();

  QTimer ticker_;
  std::multimap<int64_t, Pending> queue_;  // equal times keep their order
  int64_t now_ = 0;
  int64_t armedAt_ = 0;  // when WaitTimer was last (re)started
  int64_t quietAt_ = 0;  // when the engine's QuietTimer was last (re)started
  int soon_ = 0;         // Soon actions not yet run
  TransferEngine* engine_ = nullptr;
  int waitPeriodMs_ = 0;
};

}  // namespace kd52l
