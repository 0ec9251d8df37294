#include "cli/batch_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "cli/radio_session.h"
#include "core/settings_file.h"
#include "link/port_list.h"

namespace kd52l::cli {

bool IsPattern(const QString& port) {
  return port.contains(QLatin1Char('*')) || port.contains(QLatin1Char('?')) ||
         port.contains(QLatin1Char('['));
}

namespace {

// ttyUSB2 before ttyUSB10: runs of digits compare by value.
bool NaturalLess(const QString& a, const QString& b) {
  static const QRegularExpression parts(QStringLiteral("(\\d+)|(\\D+)"));
  auto ia = parts.globalMatch(a);
  auto ib = parts.globalMatch(b);
  while (ia.hasNext() && ib.hasNext()) {
    const QRegularExpressionMatch ma = ia.next();
    const QRegularExpressionMatch mb = ib.next();
    const bool da = ma.capturedLength(1) > 0, db = mb.capturedLength(1) > 0;
    if (da && db) {
      const qulonglong va = ma.captured(1).toULongLong(), vb = mb.captured(1).toULongLong();
      if (va != vb) return va < vb;
    } else if (ma.captured(0) != mb.captured(0)) {
      return ma.captured(0) < mb.captured(0);
    }
  }
  return ib.hasNext();
}

QStringList ExpandPattern(const QString& pattern) {
  const QString path =
      pattern.contains(QLatin1Char('/')) ? pattern : QStringLiteral("/dev/") + pattern;
  const QFileInfo info(path);
  QDir dir(info.path());
  QStringList devices;
  for (const QString& name :
       dir.entryList({info.fileName()}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    // The pseudo-terminal multiplexer sits beside the terminals: no radio is there.
    if (name == QLatin1String("ptmx")) continue;
    devices << dir.filePath(name);
  }
  std::sort(devices.begin(), devices.end(), NaturalLess);
  return devices;
}

}  // namespace

QString PortFileName(const QString& device) {
  QString name = device;
  if (name.startsWith(QLatin1String("/dev/"))) name = name.mid(5);
  while (name.startsWith(QLatin1Char('/'))) name = name.mid(1);
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return name;
}

QString PortFilePath(const QString& folder, const QString& device, int radio, const char* suffix) {
  QString name = PortFileName(device);
  if (radio > 0) name += QLatin1Char('-') + QString::number(radio);
  return QDir(folder).filePath(name + QLatin1String(suffix));
}

QList<NamedFile> PortOutputFiles(const CliOptions& options, const QString& device, int radio) {
  QList<NamedFile> files;
  const QString backupDir = options.TextIfTaken(QStringLiteral("--backup-dir"));
  if (!backupDir.isEmpty()) {
    files << NamedFile{QStringLiteral("--backup-dir"),
                       PortFilePath(backupDir, device, radio, ".img"), FileUse::Output};
  }
  if (options.Is(QStringLiteral("batch read")) && !options.output().isEmpty()) {
    files << NamedFile{QStringLiteral("-o"), PortFilePath(options.output(), device, radio, ".dat"),
                       FileUse::Output};
  }
  return files;
}

QList<NamedFile> PortOutputFiles(const CliOptions& options, const QString& programFolder) {
  QList<NamedFile> files;
  if (!options.command || !options.command->name.startsWith(QLatin1String("batch "))) return files;
  const int radio = options.FlagIfTaken(QStringLiteral("--wait")) ? 1 : 0;
  for (const BatchPort& port :
       ResolvePorts(options.Texts(QStringLiteral("--port")),
                    options.Flag(QStringLiteral("--all-ports")), programFolder)) {
    files += PortOutputFiles(options, port.device, radio);
  }
  return files;
}

QList<BatchPort> ResolvePorts(const QStringList& ports, bool allPorts, const QString& programFolder,
                              QStringList* unmatched) {
  QList<BatchPort> resolved;
  auto add = [&](const QString& name, const QString& device) {
    for (const BatchPort& p : resolved) {
      if (p.device == device) return;
    }
    resolved.push_back({name, device});
  };
  for (const QString& port : ports) {
    if (!IsPattern(port)) {
      add(port, DeviceForPort(port, programFolder));
      continue;
    }
    const QStringList devices = ExpandPattern(port);
    if (devices.isEmpty() && unmatched) *unmatched << port;
    for (const QString& device : devices) add(device, device);
  }
  if (allPorts) {
    for (const ComPort& port : PortList(SettingsFilePath(programFolder)).Ports()) {
      add(port.devicePath, port.devicePath);
    }
  }
  return resolved;
}

}  // namespace kd52l::cli
