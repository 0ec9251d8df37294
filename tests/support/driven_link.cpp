#include "support/driven_link.h"

#include <QTimer>

#include "link/transfer_engine.h"

namespace kd52l {

DrivenLink::DrivenLink(Responder responder, QObject* parent)
    : SerialLink(parent), responder_(std::move(responder)) {}

bool DrivenLink::Open(const QString& device, QString* reason) {
  if (device.isEmpty()) {
    if (reason) *reason = QStringLiteral("The serial port does not exist.");
    return false;
  }
  open_ = true;
  received_.clear();
  return true;
}

void DrivenLink::Close() {
  open_ = false;
  received_.clear();
}

void DrivenLink::Write(const QByteArray& bytes) {
  if (!open_) return;
  ++writes_;
  lastWrite_ = now_;
  if (!responder_) return;
  for (const Arrival& a : responder_(bytes)) {
    queue_.emplace(now_ + (a.delayMs > 0 ? a.delayMs : 0), a.bytes);
  }
}

void DrivenLink::Inject(const QByteArray& bytes, int64_t delayMs) {
  queue_.emplace(now_ + (delayMs > 0 ? delayMs : 0), bytes);
}

void DrivenLink::DeliverNext() {
  if (queue_.empty()) return;
  auto it = queue_.begin();
  AdvanceTo(it->first);
  const QByteArray bytes = it->second;
  queue_.erase(it);
  if (!open_ || bytes.isEmpty()) return;
  received_.append(bytes);
  emit BytesArrived();
}

QByteArray DrivenLink::ReadAll() {
  QByteArray all;
  all.swap(received_);
  if (onRead && !all.isEmpty()) onRead(all);
  return all;
}

DrivenEnd RunDrivenTransfer(TransferEngine& engine, DrivenLink& link, int waitPeriodMs,
                            int64_t maxSteps, int64_t* steps) {
  int64_t n = 0;
  DrivenEnd end = DrivenEnd::Finished;
  // The engine listens for a quiet line before "PROGRAM": its QuietTimer is
  // expired here like WaitTimer, its period after the engine last started it.
  engine.QuietTimer->setInterval(kDrivenTimerPeriodMs);
  int64_t quietAt = link.Now();
  const QMetaObject::Connection quietStarts = QObject::connect(
      &engine, &TransferEngine::QuietWatchStarted, [&quietAt, &link] { quietAt = link.Now(); });
  while (engine.Busy()) {
    if (n >= maxSteps) {
      end = DrivenEnd::TooLong;
      break;
    }
    ++n;
    const bool timing = engine.WaitTimer->isActive();
    const int64_t deadline = link.LastWriteTime() + waitPeriodMs;
    const int64_t next = link.NextArrival();
    const int64_t quietEnd = quietAt + TransferEngine::kQuietMs;
    if (engine.QuietTimer->isActive() && (next < 0 || quietEnd <= next)) {
      link.AdvanceTo(quietEnd);
      engine.ExpireQuietTimer();
    } else if (next >= 0 && (!timing || next < deadline)) {
      link.DeliverNext();
    } else if (timing) {
      link.AdvanceTo(deadline);
      engine.ExpireWaitTimer();
    } else {
      end = DrivenEnd::Stuck;
      break;
    }
  }
  QObject::disconnect(quietStarts);
  if (steps) *steps = n;
  return end;
}

}  // namespace kd52l
