#pragma once
// A serial link on a clock the test drives, for runs of thousands of transfers
// in a fraction of a second. Nothing waits in real time and no event loop
// runs: what the far end sends back is queued with the virtual time it
// arrives, and `RunDrivenTransfer` hands the engine either the next arrival or
// its time-out, whichever comes first, exactly as a real port and WaitTimer
// would in that order. Used by the fault campaign and by the engine's fuzz
// target (standard C++ and QtCore only: no test framework).

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

#include "link/serial_link.h"

namespace kd52l {

class TransferEngine;

class DrivenLink : public SerialLink {
 public:
  // Bytes that arrive on the receive line `delayMs` after the write that
  // caused them.
  struct Arrival {
    QByteArray bytes;
    int64_t delayMs = 0;
  };
  // The far end: gets each write and returns what comes back for it.
  using Responder = std::function<QList<Arrival>(const QByteArray& sent)>;

  explicit DrivenLink(Responder responder, QObject* parent = nullptr);

  bool Open(const QString& device, QString* reason) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void ClearBuffers() override { received_.clear(); }
  void Write(const QByteArray& bytes) override;
  qint64 BytesAvailable() const override { return received_.size(); }
  QByteArray ReadAll() override;

  // Queues bytes that arrive `delayMs` from now whatever was written (line noise).
  void Inject(const QByteArray& bytes, int64_t delayMs);

  int64_t Now() const { return now_; }
  int64_t LastWriteTime() const { return lastWrite_; }
  // Virtual time of the next arrival, or -1 when nothing is on its way.
  int64_t NextArrival() const { return queue_.empty() ? -1 : queue_.begin()->first; }
  // Moves the clock to the next arrival and delivers it (lost when the port is
  // closed, as on a real line).
  void DeliverNext();
  void AdvanceTo(int64_t time) {
    if (time > now_) now_ = time;
  }
  // Forgets everything still on its way.
  void DropQueued() { queue_.clear(); }
  int Writes() const { return writes_; }
  // Sees every ReadAll's bytes: what the engine took from the line in one go.
  std::function<void(const QByteArray&)> onRead;

 private:
  Responder responder_;
  std::multimap<int64_t, QByteArray> queue_;  // equal times keep their order
  QByteArray received_;
  int64_t now_ = 0;
  int64_t lastWrite_ = 0;
  int writes_ = 0;
  bool open_ = false;
};

// The period a driven engine is built with: its QTimer never fires by itself
// (a day), the driver expires it instead.
inline constexpr int kDrivenTimerPeriodMs = 24 * 3600 * 1000;

// How a driven transfer ended.
enum class DrivenEnd {
  Finished,  // the engine went back to idle
  Stuck,     // the engine waits for nothing: neither a time-out nor an arrival can move it
  TooLong,   // still busy after `maxSteps` events
};

// Drives a transfer the engine has started until it is idle again: each step
// delivers the next arrival when it comes before the engine's time-out
// (`waitPeriodMs` after its last write while WaitTimer runs), else expires
// the time-out. A time-out and an arrival due at the same moment: the
// time-out first, the harder case for the engine.
DrivenEnd RunDrivenTransfer(TransferEngine& engine, DrivenLink& link, int waitPeriodMs,
                            int64_t maxSteps, int64_t* steps = nullptr);

}  // namespace kd52l
