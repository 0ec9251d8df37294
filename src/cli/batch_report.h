#pragma once
// What a batch says of its radios: the summary table, the line of a radio
// done while watching, and the --report files.

#include <QByteArray>
#include <QString>
#include <vector>

namespace kd52l::cli {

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
// With --wait: one line per radio on standard output as it is done, the
// `count`-th of the run.
QString RadioLine(const BatchResult& result, size_t count);
// The results for --report: CSV (port, model, band, result, blocks,
// seconds, reason) or a JSON array of objects with the same and more.
QByteArray ReportCsv(const std::vector<BatchResult>& results);
QByteArray ReportJson(const std::vector<BatchResult>& results);

}  // namespace kd52l::cli
