#pragma once
// The serial seam: what the transfer engine needs of a serial port. The
// programs use a QSerialPort underneath; tests connect the engine to a
// simulated radio in memory.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kd52l {

class SerialLink : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~SerialLink() override = default;

  // Opens `device` at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow
  // control, for this program's exclusive use. On failure returns false and
  // puts the system's reason and what the user can do about it in `reason`.
  virtual bool Open(const QString& device, QString* reason) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Drops whatever is waiting in both directions.
  virtual void ClearBuffers() = 0;
  virtual void Write(const QByteArray& bytes) = 0;
  virtual qint64 BytesAvailable() const = 0;
  // Everything received so far (the receive buffer is then empty).
  virtual QByteArray ReadAll() = 0;

 signals:
  // Raised on the user-interface thread whenever bytes arrived.
  void BytesArrived();
};

}  // namespace kd52l
