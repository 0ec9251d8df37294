#pragma once
// The serial link of the programs: a QSerialPort at 9600 baud, 8N1, no flow
// control. Received bytes are announced on the user-interface thread through
// BytesArrived; nothing here ever blocks waiting for the radio.

#include <QSerialPort>
#include <QString>

#include "link/serial_link.h"
#include "link/system_probe.h"

namespace kd52l {

// What the system says about a port that would not open, gathered after the
// failure so the user can be told why and what to do.
struct PortOpenFacts {
  QString device;
  bool exists = true;                // the device node is there
  bool isCharacterDevice = true;     // it is a terminal device, not some other file
  bool permissionDenied = false;     // the user may not read and write it
  QString ownerGroup;                // group that owns the device node, e.g. "dialout"
  bool userInGroupDatabase = false;  // the group lists the user (a new login is pending)
  qint64 lockPid = 0;                // process named in the port's lock file, 0 when none
  QString lockProgram;               // that process's program name, when the system tells
  bool busy = false;                 // the device refused a second user
  QString busyProgram;               // a program that has it open, when the system tells
  qint64 busyPid = 0;
  // Every other process that has the device open (as far as this user may
  // see), whether or not it asked for exclusive use: a program that reads
  // the port without a lock (`cat /dev/ttyUSB0`) takes the radio's replies.
  QList<ProcessEntry> holders;
  QString systemText;  // the serial port's own error text
};

// The reason text shown after the message that the port could not be opened.
QString DescribeOpenFailure(const PortOpenFacts& facts);

// Looks at the device, its lock file and its users after a failed open.
// `root` is put before every path of the system read here (/dev, /proc, the
// lock folders): the connection check's tests give a folder of their own.
PortOpenFacts GatherOpenFacts(const QString& device, QSerialPort::SerialPortError error,
                              const QString& systemText, const QString& root = {});

// The processes other than this one that have `device` open, found through
// the process table's open files (/proc/<pid>/fd, by the device's path or its
// device number), in process order. The far end of a pseudo-terminal (the
// process that holds its master, such as the simulated radio, which keeps
// the terminal open on purpose) is the radio's side of the line, not a
// rival reader, and is left out. `root` as for GatherOpenFacts.
QList<ProcessEntry> OtherHoldersOf(const QString& device, const QString& root = {});

// "cat (process 1234), minicom (process 99)": the English list the port
// message names.
QString HoldersText(const QList<ProcessEntry>& holders);

class QtSerialLink : public SerialLink {
  Q_OBJECT
 public:
  explicit QtSerialLink(QObject* parent = nullptr);
  ~QtSerialLink() override;

  bool Open(const QString& device, QString* reason) override;
  void Close() override;
  bool IsOpen() const override;
  void ClearBuffers() override;
  void Write(const QByteArray& bytes) override;
  qint64 BytesAvailable() const override;
  QByteArray ReadAll() override;

  QSerialPort& port() { return port_; }
  // The serial driver took the request for its low-latency mode when the
  // port was opened (a USB adapter then hands every byte on at once instead
  // of gathering them). A driver that does not know the request (a
  // pseudo-terminal) leaves this false, which is no error.
  bool LowLatency() const { return lowLatencySet_; }

 private:
  // The device is still open and has not hung up (a read error may be a
  // read that merely found nothing).
  bool LineStillThere() const;
  void AskForLowLatency();
  void RestoreLatency();

  QSerialPort port_;
  bool lowLatencySet_ = false;
  bool changedLatency_ = false;  // this program turned the mode on: off again on closing
};

}  // namespace kd52l
