#pragma once
// The ports of a batch: names, patterns and the port list.

#include <QList>
#include <QString>
#include <QStringList>

#include "cli/cli_options.h"
#include "core/option_table.h"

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

// The file of one radio on `device` in `folder`: DIR/PORT.img, DIR/PORT.dat;
// a --wait run numbers its radios (`radio` from 1: DIR/PORT-1.img), a run
// without it gives 0 and no number.
QString PortFilePath(const QString& folder, const QString& device, int radio, const char* suffix);

// The files a batch command makes for one port's `radio` (0 without --wait):
// the backup of batch write --backup-dir, the data file of batch read -o.
// Together with the files the command line names they fall under the rule
// that no output is an input or another output.
QList<NamedFile> PortOutputFiles(const CliOptions& options, const QString& device, int radio);
// The same for every port the command line names (the first radio of each
// with --wait); none for a command that is no batch.
QList<NamedFile> PortOutputFiles(const CliOptions& options, const QString& programFolder);

}  // namespace kd52l::cli
