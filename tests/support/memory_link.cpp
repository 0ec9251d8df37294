#include "support/memory_link.h"

#include <QTimer>
#include <span>

#include "radio-sim/simulated_radio.h"
#include "support/driven_clock.h"

namespace kd52l {

namespace {

QByteArray ToBytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

MemoryLink::MemoryLink(SimulatedRadio& radio, QObject* parent)
    : SerialLink(parent), radio_(radio) {}

bool MemoryLink::Open(const QString& device, QString* reason) {
  QString why = openFailure_;
  if (why.isEmpty() && device.isEmpty()) why = QStringLiteral("The serial port does not exist.");
  if (!why.isEmpty()) {
    if (reason) *reason = why;
    return false;
  }
  device_ = device;
  open_ = true;
  ++openCount_;
  received_.clear();
  return true;
}

void MemoryLink::Close() {
  open_ = false;
  received_.clear();
}

void MemoryLink::Write(const QByteArray& bytes) {
  if (!open_) return;
  written_.append(bytes);
  if (clock_) clock_->NoteWrite();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const RadioOutput out =
      radio_.Respond(std::span<const uint8_t>(data, static_cast<size_t>(bytes.size())));
  const QByteArray echo = ToBytes(out.echo);
  const QByteArray reply = ToBytes(out.reply);
  QList<Chunk> pieces = plan_ ? plan_(bytes, echo, reply) : QList<Chunk>{{echo + reply, 0}};
  Deliver(std::move(pieces));
}

void MemoryLink::Inject(const QByteArray& bytes, int delayMs) {
  Deliver({{bytes, delayMs}});
}

void MemoryLink::Deliver(QList<Chunk> pieces) {
  if (pieces.isEmpty()) return;
  const Chunk first = pieces.takeFirst();
  // Always through the event loop, even without a delay: the receiver must see
  // the bytes as a later event, never while it is still inside Write.
  auto arrive = [this, first, rest = std::move(pieces)]() mutable {
    // The next piece is on its way whatever the receiver does with this one
    // (it may open a dialog and stay inside the handler for a while).
    Deliver(std::move(rest));
    // A closed port loses what arrives on the line.
    if (open_ && !first.bytes.isEmpty()) {
      received_.append(first.bytes);
      emit BytesArrived();
    }
  };
  if (!clock_) {
    QTimer::singleShot(first.delayMs, this, std::move(arrive));
  } else if (first.delayMs > 0) {
    clock_->After(first.delayMs, this, std::move(arrive));
  } else {
    clock_->Soon(this, std::move(arrive));
  }
}

QByteArray MemoryLink::ReadAll() {
  QByteArray all;
  all.swap(received_);
  return all;
}

}  // namespace kd52l
