#pragma once
// A serial link whose other end is a SimulatedRadio in the same process. What
// the program writes reaches the radio at once; what comes back (the cable's
// echo and the radio's reply) arrives later from the event loop, never inside
// Write, just as a real port reports received bytes in a later event. A
// delivery plan can cut, delay, drop or add to those bytes, so tests can
// provoke replies in pieces, late replies and stray bytes. On a DrivenClock,
// delays are the clock's time instead of real time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "link/serial_link.h"

namespace kd52l {

class DrivenClock;
class SimulatedRadio;

class MemoryLink : public SerialLink {
  Q_OBJECT
 public:
  // One piece of received bytes, delivered `delayMs` after the piece before it
  // (the first piece: after the write). Pieces of one write keep their order.
  struct Chunk {
    QByteArray bytes;
    int delayMs = 0;
  };
  // Decides how the bytes answering one write reach the receive buffer. Gets
  // the bytes written, the cable's echo and the radio's reply; returns the
  // pieces to deliver. The default delivers echo and reply as one piece.
  using DeliveryPlan = std::function<QList<Chunk>(const QByteArray& sent, const QByteArray& echo,
                                                  const QByteArray& reply)>;

  explicit MemoryLink(SimulatedRadio& radio, QObject* parent = nullptr);

  bool Open(const QString& device, QString* reason) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void ClearBuffers() override { received_.clear(); }
  void Write(const QByteArray& bytes) override;
  qint64 BytesAvailable() const override { return received_.size(); }
  QByteArray ReadAll() override;

  void SetDeliveryPlan(DeliveryPlan plan) { plan_ = std::move(plan); }
  // While `reason` is not empty, Open fails with it (as a busy or missing port would).
  void SetOpenFailure(const QString& reason) { openFailure_ = reason; }
  // Puts bytes on the receive line `delayMs` from now, as a stray byte would arrive.
  void Inject(const QByteArray& bytes, int delayMs = 0);

  // Delivers on `clock` from now on (nullptr: real time): pieces without a
  // delay still arrive as the next event, delayed ones when the clock gets there.
  void UseClock(DrivenClock* clock) { clock_ = clock; }

  SimulatedRadio& radio() { return radio_; }
  // Every write while the port was open, in order.
  const QList<QByteArray>& Written() const { return written_; }
  QString OpenedDevice() const { return device_; }
  int OpenCount() const { return openCount_; }

 private:
  void Deliver(QList<Chunk> pieces);

  SimulatedRadio& radio_;
  DeliveryPlan plan_;
  DrivenClock* clock_ = nullptr;
  QString openFailure_;
  QString device_;
  QByteArray received_;
  QList<QByteArray> written_;
  bool open_ = false;
  int openCount_ = 0;
};

}  // namespace kd52l
