/*
 * Describes batch verify, which takes a data file as its positional argument and, beyond the
 * shared radio options, only the port, all-ports and report options. Like batch read and batch
 * write, it runs by handing the options and environment to RunBatch. Its exit status text promises
 * 0, 1 or 2.
 */
#include "cli/batch.h"
#include "cli/commands/commands.h"

namespace kd52l::cli {

const CliCommand& BatchVerifyCommand() {
  static const CliCommand command{
      .name = QStringLiteral("batch verify"),
      .summary = QStringLiteral("check that every radio still holds a data file's data,\n"
                                "many radios at once"),
      .description = QStringLiteral(
          "Reads every radio on the ports given, all at the same time as batch read\n"
          "does, and compares what each holds with FILE.dat as the diff command does.\n"
          "Nothing is written. Each radio that differs is a failure, its differences\n"
          "printed with its port in front; the table at the end names each radio."),
      .options =
          [] {
            // Unlike batch read and batch write, this command has no --verify, --wait or output
            // option: nothing is written and no files are produced except the optional report.
            QList<OptionDecl> options{BatchPortOption(), BatchAllPortsOption(),
                                      BatchReportOption()};
            return options + RadioOptions();
          }(),
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples = QStringLiteral(
          "Example:\n"
          "  kd52l-cli batch verify fleet.dat --port '/dev/ttyUSB*' --report check.csv\n"),
      .exitStatus = QStringLiteral("0 every radio holds the data, 1 any radio differs or failed,\n"
                                   "2 a usage mistake or a file that cannot be used"),
      .oneRequired = {QStringLiteral("ports")},
      .check = BatchPortsGiven,
      .run = [](const CliOptions& o, CliUi&,
                const CliEnvironment& env) { return RunBatch(o, env); },
  };
  return command;
}

}  // namespace kd52l::cli
