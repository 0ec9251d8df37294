#pragma once
// Many radios at once: a dealer programs a box of radios with the same data
// through several cables. One radio takes about ten seconds of wire time, so
// the radios are served side by side, not one after another: one transfer
// engine per port, all in the one event loop (the engine is event-driven, no
// threads). Each radio goes through the single write's steps (backup, the
// write with its identity, password and band checks, the check after it); a
// radio that fails stops nobody else.
//
// With --wait the ports stay watched: every radio is programmed as it is
// connected (its port appears, or it starts answering "PROGRAM"), and after
// its result the port waits for the radio to go (the port disappears, or the
// radio stops answering) before it takes the next one. Ctrl+C ends the
// watch; a radio already answering is finished first.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

namespace kd52l::cli {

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

// What became of one radio.
struct BatchResult {
  QString port;    // as the command line or the port list names it
  QString device;  // the device opened
  int radio = 0;   // with --wait: the how-many-th radio on this port (1, 2, ...)
  QString model;   // as the radio reported it; empty when it never answered
  int bandVariant = -1;
  QString bandText;
  bool ok = false;
  int blocks = 0;  // blocks written (read): all of them on success, the ones done before a failure
  double seconds = 0;
  QString reason;  // why it failed
  QString file;    // the data file read, or the backup saved
};

// The summary: a header and one aligned row per radio, then a count.
QString SummaryTable(const std::vector<BatchResult>& results);
// The results for --report: CSV (port, model, band, result, blocks,
// seconds, reason) or a JSON array of objects with the same and more.
QByteArray ReportCsv(const std::vector<BatchResult>& results);
QByteArray ReportJson(const std::vector<BatchResult>& results);

// Where a batch writes: standard error (progress, messages), standard output
// (the results).
struct BatchOutput {
  bool terminal = false;  // standard error is a terminal: one status line per port
  std::function<void(const QByteArray&)> err;
  std::function<void(const QByteArray&)> out;
  int width = 100;  // characters a status line may take on the terminal
};

// Runs `batch write` or `batch read`; returns the exit status (0 every radio
// succeeded, 1 any failed, 2 a usage mistake or a file that cannot be used,
// before any radio is touched). `stopRequests` (when set) is called once
// with a function that ends a --wait run as Ctrl+C does.
int RunBatch(const CliOptions& options, const CliEnvironment& env, const BatchOutput& output,
             const std::function<void(std::function<void()> stop)>& stopRequests = {});
// The same on the program's standard output and error.
int RunBatch(const CliOptions& options, const CliEnvironment& env);

// The options both batch commands declare.
OptionDecl BatchPortOption();
OptionDecl BatchAllPortsOption();
OptionDecl BatchReportOption();
// A batch needs at least one port.
std::optional<QString> BatchPortsGiven(const CliOptions& options);

}  // namespace kd52l::cli
