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

#include "cli/batch_console.h"
#include "cli/batch_ports.h"
#include "cli/batch_report.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"

namespace kd52l::cli {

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
