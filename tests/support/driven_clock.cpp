#include "support/driven_clock.h"

#include <algorithm>

#include "link/transfer_engine.h"
#include "support/driven_link.h"

namespace kd52l {

DrivenClock::DrivenClock(QObject* parent) : QObject(parent) {
  // One step per pass of whichever event loop runs, and only while there is
  // something to drive.
  ticker_.setInterval(0);
  connect(&ticker_, &QTimer::timeout, this, &DrivenClock::Step);
}

void DrivenClock::After(int64_t delayMs, QObject* context, std::function<void()> action) {
  queue_.emplace(now_ + std::max<int64_t>(delayMs, 0), Pending{context, std::move(action)});
  ticker_.start();
}

void DrivenClock::Soon(QObject* context, std::function<void()> action) {
  ++soon_;
  QTimer::singleShot(0, context, [this, action = std::move(action)] {
    --soon_;
    action();
  });
  ticker_.start();
}

void DrivenClock::Drive(TransferEngine& engine, int waitPeriodMs) {
  engine_ = &engine;
  waitPeriodMs_ = waitPeriodMs;
  engine.QuietTimer->setInterval(kDrivenTimerPeriodMs);
  connect(&engine, &TransferEngine::QuietWatchStarted, this, [this] {
    quietAt_ = now_;
    ticker_.start();
  });
}

void DrivenClock::NoteWrite() {
  armedAt_ = now_;
  ticker_.start();
}

void DrivenClock::Step() {
  // What is due now comes first: time passes only when all is quiet.
  if (soon_ > 0) return;
  const bool quiet = engine_ && engine_->QuietTimer->isActive();
  const bool timing = engine_ && engine_->WaitTimer->isActive();
  const int64_t deadline = armedAt_ + waitPeriodMs_;
  const int64_t next = queue_.empty() ? -1 : queue_.begin()->first;
  const int64_t quietEnd = quietAt_ + TransferEngine::kQuietMs;
  // A time-out and an arrival due at the same moment: the time-out first, the
  // harder case for the engine.
  if (quiet && (next < 0 || quietEnd <= next)) {
    now_ = std::max(now_, quietEnd);
    engine_->ExpireQuietTimer();
  } else if (next >= 0 && (!timing || next < deadline)) {
    auto it = queue_.begin();
    now_ = std::max(now_, it->first);
    const Pending pending = std::move(it->second);
    queue_.erase(it);
    if (pending.context) pending.action();
  } else if (timing) {
    now_ = std::max(now_, deadline);
    // A time-out while a question is open starts the timer again without a send.
    armedAt_ = now_;
    engine_->ExpireWaitTimer();
  } else if (!engine_ || !engine_->Busy()) {
    ticker_.stop();
  }
  // Otherwise the engine waits for the user (a dialog, a question): so does the clock.
}

}  // namespace kd52l
