/*
 * Describes the batch read command: its help texts, the ports it needs and its options, including
 * an output folder rather than a file. Running it ignores the CliUi and passes the parsed options
 * and environment straight to RunBatch, the same runner that batch write and batch verify hand
 * theirs to. BatchPortsGiven checks that ports were named.
 */
#include "cli/commands/commands.h"

#include "cli/batch.h"

namespace kd52l::cli {

const CliCommand& BatchReadCommand() {
  // A function-local static, built on the first call, so the returned reference stays valid for
  // the rest of the program.
  static const CliCommand command{
      .name = QStringLiteral("batch read"),
      .summary = QStringLiteral("read many radios at once, one per port, into a folder"),
      .description = QStringLiteral(
          "Reads every radio on the ports given, all at the same time, as the read\n"
          "command does, into DIR/PORT.dat (PORT-N.dat with --wait): /dev/ttyUSB0 gives\n"
          "ttyUSB0.dat, /dev/pts/3 pts-3.dat. A summary table follows as for batch write."),
      .options =
          [] {
            // The options of this command alone come first; the options every radio command shares
            // are appended after them. The output is a folder that must already exist, so it is
            // declared with FileUse::None instead of as a file.
            QList<OptionDecl> options{
                BatchPortOption(),
                BatchAllPortsOption(),
                OutputOption(QStringLiteral("DIR"),
                             QStringLiteral("the folder for the data files (it must exist)"),
                             FileUse::None),
                {.names = {QStringLiteral("--verify")},
                 .help = QStringLiteral("read each radio's memory a second time and compare, as\n"
                                        "read --verify does; a radio with a block that never\n"
                                        "reads the same twice fails")},
                BatchReportOption(),
                {.names = {QStringLiteral("--wait")},
                 .help = QStringLiteral("read each radio as it is connected, until Ctrl+C")},
            };
            return options + RadioOptions();
          }(),
      .examples = QStringLiteral("Example:\n  kd52l-cli batch read --all-ports -o radios/\n"),
      .oneRequired = {QStringLiteral("ports")},
      .check = BatchPortsGiven,
      .run = [](const CliOptions& o, CliUi&,
                const CliEnvironment& env) { return RunBatch(o, env); },
  };
  return command;
}

}  // namespace kd52l::cli
