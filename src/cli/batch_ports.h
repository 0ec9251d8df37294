#pragma once
// The ports of a batch: names, patterns and the port list.

#include <QList>
#include <QString>
#include <QStringList>

namespace kd52l::cli {

// A port name with a shell pattern in it ('*', '?', '[').
bool IsPattern(const QString& port);

// One port of a batch: how it is named in the results, and its device.
struct BatchPort {
  QString name;
  QString device;
  bool operator==(const BatchPort&) const = default;
};

// The ports of --port (a pattern such as /dev/ttyUSB* stands for every
// device it matches, in natural order) and --all-ports (every port the port
// list finds), each device once. `unmatched` receives the patterns that
// matched nothing.
QList<BatchPort> ResolvePorts(const QStringList& ports, bool allPorts, const QString& programFolder,
                              QStringList* unmatched = nullptr);

// The file name a port gives its files in a folder: /dev/ttyUSB0 "ttyUSB0",
// /dev/pts/3 "pts-3".
QString PortFileName(const QString& device);

}  // namespace kd52l::cli
