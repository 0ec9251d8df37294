#include "link/system_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kd52l {

namespace {

// The makers of the common USB serial adapter chips: FTDI, Prolific, WCH,
// Silicon Labs.
const QStringList& SerialChipVendors() {
  static const QStringList vendors = {QStringLiteral("0403"), QStringLiteral("067b"),
                                      QStringLiteral("1a86"), QStringLiteral("10c4")};
  return vendors;
}

}  // namespace

QString SystemProbe::ReadText(const QString& absolute) const {
  QFile file(Path(absolute));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(file.read(64 * 1024)).trimmed();
}

QList<ProcessEntry> SystemProbe::Processes() const {
  QList<ProcessEntry> list;
  const QDir proc(Path(QStringLiteral("/proc")));
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid) continue;
    ProcessEntry p;
    p.pid = pid;
    p.program = ReadText(QStringLiteral("/proc/%1/comm").arg(pid));
    QFile cmdline(Path(QStringLiteral("/proc/%1/cmdline").arg(pid)));
    if (cmdline.open(QIODevice::ReadOnly)) {
      QByteArray bytes = cmdline.read(4096);
      bytes.replace('\0', ' ');
      p.commandLine = QString::fromLocal8Bit(bytes).trimmed();
    }
    if (!p.program.isEmpty()) list.append(p);
  }
  return list;
}

ProcessEntry SystemProbe::FindProcess(const QString& program) const {
  for (const ProcessEntry& p : Processes()) {
    if (p.program == program) return p;
  }
  return {};
}

UsbAdapter SystemProbe::ReadUsbDevice(const QString& folder) const {
  UsbAdapter a;
  const QString rel = folder.mid(root_.size());
  a.isUsb = true;
  a.vendorId = ReadText(rel + QStringLiteral("/idVendor")).toLower();
  a.productId = ReadText(rel + QStringLiteral("/idProduct")).toLower();
  a.product = ReadText(rel + QStringLiteral("/product"));
  a.manufacturer = ReadText(rel + QStringLiteral("/manufacturer"));
  return a;
}

UsbAdapter SystemProbe::AdapterOf(const QString& ttyName) const {
  const QString classFolder = QStringLiteral("/sys/class/tty/") + ttyName;
  const QString device =
      QFileInfo(Path(classFolder + QStringLiteral("/device"))).canonicalFilePath();
  if (device.isEmpty()) return {};
  // The USB device is the nearest folder above the port that names a vendor.
  QString usb = device;
  for (int up = 0; up < 4 && !usb.isEmpty(); ++up) {
    if (QFileInfo::exists(usb + QStringLiteral("/idVendor"))) break;
    usb = QFileInfo(usb).path();
  }
  if (!QFileInfo::exists(usb + QStringLiteral("/idVendor"))) return {};
  UsbAdapter a = ReadUsbDevice(usb);
  a.driver =
      QFileInfo(QFileInfo(device + QStringLiteral("/driver")).canonicalFilePath()).fileName();
  a.deviceNumbers = ReadText(classFolder + QStringLiteral("/dev"));
  const QString latency = device + QStringLiteral("/latency_timer");
  if (QFileInfo::exists(latency)) {
    bool ok = false;
    const int ms = ReadText(latency.mid(root_.size())).toInt(&ok);
    if (ok) {
      a.latencyTimerMs = ms;
      // Told to the user as the file they can write to: the port's own name.
      a.latencyTimerFile =
          QStringLiteral("/sys/bus/usb-serial/devices/%1/latency_timer").arg(ttyName);
    }
  }
  return a;
}

QList<UsbAdapter> SystemProbe::AdaptersWithoutDriver() const {
  QList<UsbAdapter> found;
  const QDir usb(Path(QStringLiteral("/sys/bus/usb/devices")));
  for (const QFileInfo& entry : usb.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString folder = entry.canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/idVendor"))) continue;
    UsbAdapter a = ReadUsbDevice(folder);
    if (!SerialChipVendors().contains(a.vendorId)) continue;
    // Its interfaces ("1-1:1.0") are the sub-folders with an interface number;
    // one that a driver took has a "driver" link.
    bool taken = false;
    for (const QFileInfo& sub : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (sub.fileName().contains(QLatin1Char(':')) &&
          QFileInfo::exists(sub.filePath() + QStringLiteral("/driver")))
        taken = true;
    }
    if (!taken) found.append(a);
  }
  return found;
}

QStringList SystemProbe::DeviceProperties(const QString& deviceNumbers) const {
  QStringList properties;
  if (deviceNumbers.isEmpty()) return properties;
  const QString text = ReadText(QStringLiteral("/run/udev/data/c") + deviceNumbers);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("E:"))) properties.append(line.mid(2));
  }
  return properties;
}

QString CurrentUserName() {
#ifdef Q_OS_UNIX
  if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
#endif
  return QStringLiteral("$USER");
}

}  // namespace kd52l
