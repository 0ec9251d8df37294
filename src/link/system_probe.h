#pragma once
// What the connection check reads from the system about a serial port: the
// USB adapter behind it (from sysfs), the device manager's notes on it, and
// the running programs (from /proc). Every path goes through `root`, so the
// tests build each situation from a folder of their own; the programs use
// the real system (empty root).

#include <QList>
#include <QString>

namespace kd52l {

struct ProcessEntry {
  qint64 pid = 0;
  QString program;      // /proc/<pid>/comm
  QString commandLine;  // /proc/<pid>/cmdline, arguments joined by spaces
};

// The USB adapter behind a serial device, as sysfs describes it.
struct UsbAdapter {
  bool isUsb = false;        // false: a built-in port, a pseudo-terminal, ...
  QString vendorId;          // "0403"
  QString productId;         // "6001"
  QString driver;            // "ftdi_sio"
  QString product;           // "FT232R USB UART"
  QString manufacturer;      // "FTDI"
  int latencyTimerMs = -1;   // the FTDI latency timer; -1 when the adapter has none
  QString latencyTimerFile;  // its sysfs file (without the root)
  QString deviceNumbers;     // "188:0", from the tty's "dev"
  QString Ids() const { return vendorId + QLatin1Char(':') + productId; }
};

class SystemProbe {
 public:
  explicit SystemProbe(QString root = {}) : root_(std::move(root)) {}

  const QString& root() const { return root_; }
  // `absolute` ("/sys/class/tty") under the root.
  QString Path(const QString& absolute) const { return root_ + absolute; }
  // A small text file's contents, trimmed; empty when it cannot be read.
  QString ReadText(const QString& absolute) const;

  // The running programs this user may see.
  QList<ProcessEntry> Processes() const;
  // The first running process whose program is `program`; pid 0 when none.
  ProcessEntry FindProcess(const QString& program) const;

  // The adapter behind the terminal `ttyName` ("ttyUSB0").
  UsbAdapter AdapterOf(const QString& ttyName) const;
  // USB devices of a serial-adapter maker that no driver has taken, so they
  // have no port: a chip the driver refused.
  QList<UsbAdapter> AdaptersWithoutDriver() const;
  // The device manager's (udev's) properties of the device "major:minor",
  // "KEY=value" each; empty when it keeps none.
  QStringList DeviceProperties(const QString& deviceNumbers) const;

 private:
  UsbAdapter ReadUsbDevice(const QString& usbDeviceFolder) const;
  QString root_;
};

// The name of the user running the program ("$USER" when the system does not say).
QString CurrentUserName();

}  // namespace kd52l
