/*
 * Builds one numbered list of serial ports from two sources: the operating system's port list and
 * the settings file's "ports" section. ReadPortMap turns COM<n> keys into entries. NumberPorts
 * lays those entries over the system ports. A map entry whose device exists takes its number, and
 * its device is then dropped from the system list. Recognised names take fixed numbers, and every
 * other port fills the free numbers from 97 upward. PortList repeats this for every query, calling
 * its enumerator and rereading the file each time.
 */
#include "link/port_list.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>

#include "core/settings_file.h"
#include "core/settings_keys.h"

namespace kd52l {

namespace {

constexpr int kFirstOtherNumber = 97;
constexpr int kClassSize = 32;  // numbers per device class

struct DeviceClass {
  const char* prefix;
  int firstNumber;
};
// Each class covers kClassSize numbers from its first: ttyUSB5 gives 33 + 5 = 38. The three
// classes end at 96, just below kFirstOtherNumber.
constexpr DeviceClass kClasses[] = {{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}};

// Digits only, no sign, no blanks; -1 otherwise.
int DigitsValue(QStringView text) {
  // Refusing more than five digits keeps the value at most 99999, so it cannot overflow int;
  // callers check their own range.
  if (text.isEmpty() || text.size() > 5) return -1;
  int value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

// "COM<n>" in any letter case, n a port number; 0 otherwise.
int16_t ComKeyNumber(const QString& key) {
  const QString k = key.trimmed();
  if (!k.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return 0;
  const int n = DigitsValue(QStringView(k).mid(3));
  // Numbers outside 1..32767 do not fit int16_t and give 0, which callers skip. A leading zero is
  // accepted here: "com07" gives 7.
  return n >= 1 && n <= 32767 ? static_cast<int16_t>(n) : 0;
}

QString SameDeviceKey(const QString& path) {
  // Resolving links lets a map entry and a system port that reach one device by different paths be
  // matched. A path that does not resolve is used as given.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

bool DeviceNodeExists(const QString& path) {
#ifdef Q_OS_WIN
  // Port names such as COM7 are not files there; the open reports a missing one.
  Q_UNUSED(path);
  return true;
#else
  return QFileInfo::exists(path);
#endif
}

}  // namespace

QString ComPort::Text() const {
  return QStringLiteral("COM") + QString::number(number);
}

QList<SystemPort> SystemSerialPorts() {
  QList<SystemPort> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    QString description = info.description();
    if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
      description = description.isEmpty()
                        ? info.manufacturer()
                        : description + QStringLiteral(", ") + info.manufacturer();
    ports.append({info.portName(), info.systemLocation(), description});
  }
  return ports;
}

int16_t FixedComNumber(const QString& portName) {
  // Only the first class whose prefix matches is tried, so ttyS40 returns 0 (k is 32 or more)
  // instead of reaching the COM check.
  for (const DeviceClass& c : kClasses) {
    const QLatin1String prefix(c.prefix);
    if (!portName.startsWith(prefix)) continue;
    const int k = DigitsValue(QStringView(portName).mid(prefix.size()));
    // A leading zero would give two names one number.
    if (k < 0 || k >= kClassSize ||
        (portName.size() > prefix.size() + 1 && portName[prefix.size()] == QLatin1Char('0')))
      return 0;
    return static_cast<int16_t>(c.firstNumber + k);
  }
  if (portName.startsWith(QLatin1String("COM"))) {
    const int n = DigitsValue(QStringView(portName).mid(3));
    if (n >= 1 && n <= 32767) return static_cast<int16_t>(n);
  }
  return 0;
}

QList<ComPort> ReadPortMap(const QString& settingsFile) {
  // A settings file that is a FIFO, a folder or absurdly large reads as empty:
  // it must never hold the program up.
  std::map<int, ComPort> entries;
  // Keying by number sorts the entries and keeps one entry for a repeated number such as COM5 and
  // com5.
  for (const auto& [key, path] : ReadSettingsSection(settingsFile, settings::kPortMapSection)) {
    const int16_t n = ComKeyNumber(key);
    if (n == 0 || path.isEmpty()) continue;
    entries[n] = ComPort{n, path, QLatin1String(kPortMapDescription)};
  }
  QList<ComPort> list;
  for (const auto& [n, port] : entries) list.append(port);
  return list;
}

bool WritePortMapEntry(const QString& settingsFile, int number, const QString& devicePath) {
  return WriteSetting(settingsFile, settings::kPortMapSection,
                      QStringLiteral("COM%1").arg(number).toLatin1().constData(), devicePath);
}

bool RemovePortMapEntry(const QString& settingsFile, int number, const QString& devicePath) {
  return RemoveSetting(settingsFile, settings::kPortMapSection,
                       QStringLiteral("COM%1").arg(number).toLatin1().constData(), devicePath);
}

QList<ComPort> NumberPorts(const QList<SystemPort>& system, const QList<ComPort>& portMap,
                           const std::function<bool(const QString&)>& deviceExists) {
  std::map<int, ComPort> byNumber;
  std::set<QString> mappedDevices;
  for (const ComPort& entry : portMap) {
    // Map entries go in first, so they take precedence. A system port on a mapped device is
    // skipped, and a fixed number already taken by an entry is not overwritten.
    if (entry.number < 1 || !deviceExists(entry.devicePath)) continue;
    byNumber[entry.number] = entry;
    mappedDevices.insert(SameDeviceKey(entry.devicePath));
  }

  QList<SystemPort> others;
  for (const SystemPort& port : system) {
    if (mappedDevices.count(SameDeviceKey(port.location))) continue;
    const int16_t n = FixedComNumber(port.name);
    if (n == 0) {
      others.append(port);
    } else if (!byNumber.count(n)) {
      byNumber[n] = ComPort{n, port.location, port.description};
    }
  }
  // Sorting by name makes the numbers from 97 independent of the enumerator's order. For example,
  // ports "b" and "a" get 97 and 98 in name order, or 98 and 99 if a map entry holds 97.
  std::sort(others.begin(), others.end(),
            [](const SystemPort& a, const SystemPort& b) { return a.name < b.name; });
  int next = kFirstOtherNumber;
  for (const SystemPort& port : others) {
    while (byNumber.count(next)) ++next;
    // Ports still left once the numbers pass 32767 get no number and are not listed.
    if (next > 32767) break;
    byNumber[next] = ComPort{static_cast<int16_t>(next), port.location, port.description};
  }

  QList<ComPort> list;
  for (const auto& [n, port] : byNumber) list.append(port);
  return list;
}

PortList::PortList(QString settingsFile, PortEnumerator enumerate)
    : settingsFile_(std::move(settingsFile)), enumerate_(std::move(enumerate)) {}

QList<ComPort> PortList::Ports() const {
  // A null enumerator counts as a system with no ports, so only existing map entries are numbered.
  return NumberPorts(enumerate_ ? enumerate_() : QList<SystemPort>{}, ReadPortMap(settingsFile_),
                     DeviceNodeExists);
}

bool PortList::PortExists(int number) const {
  // Each call enumerates the system again and rereads the settings file.
  const QList<ComPort> ports = Ports();
  return std::any_of(ports.begin(), ports.end(),
                     [&](const ComPort& p) { return p.number == number; });
}

int16_t PortList::FirstPort() const {
  const QList<ComPort> ports = Ports();
  // Ports is in number order, so this is the lowest number.
  return ports.isEmpty() ? 0 : ports.first().number;
}

QString PortList::DevicePathForPort(int number) const {
  for (const ComPort& port : Ports()) {
    if (port.number == number) return port.devicePath;
  }
  // A port map entry whose device has gone (the simulated radio stopped):
  // opening it then reports that device as missing.
  for (const ComPort& port : ReadPortMap(settingsFile_)) {
    if (port.number == number) return port.devicePath;
  }
#ifdef Q_OS_WIN
  // On Windows any positive number names its own port, COM<n>.
  if (number >= 1) return QStringLiteral("COM%1").arg(number);
#else
  for (const DeviceClass& c : kClasses) {
    // For example, 34 falls in the ttyUSB class and gives /dev/ttyUSB1. Numbers from 97 on match
    // no class and give an empty path.
    if (number >= c.firstNumber && number < c.firstNumber + kClassSize)
      return QStringLiteral("/dev/%1%2").arg(QLatin1String(c.prefix)).arg(number - c.firstNumber);
  }
#endif
  return QString();
}

QString DevicePathForPort(int comNumber, const QString& settingsFile) {
  // The temporary PortList uses the default enumerator, so the system's ports are asked for on
  // each call.
  return PortList(settingsFile).DevicePathForPort(comNumber);
}

}  // namespace kd52l
