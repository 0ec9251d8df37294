/*
 * Describes batch write: the data file to program, the port selection options, and the switches
 * for verifying, backing up first, leaving unchanged radios alone and waiting for radios to be
 * connected. Like the other batch commands, its run step ignores the CliUi and passes the options
 * and environment to RunBatch. "ports" is listed as one-required, and BatchPortsGiven is the check
 * applied to it.
 */
#include "cli/commands/commands.h"

#include "cli/batch.h"

namespace kd52l::cli {

const CliCommand& BatchWriteCommand() {
  // Built once on the first call; every caller gets the same object.
  static const CliCommand command{
      .name = QStringLiteral("batch write"),
      .summary = QStringLiteral("program many radios at once, one per port (--wait: each\n"
                                "radio as it is connected, until Ctrl+C)"),
      .description = QStringLiteral(
          "Writes FILE.dat into every radio on the ports given, all at the same time:\n"
          "each radio is checked (model, version, band, password) and written exactly\n"
          "as the write command does it, and a radio that fails does not stop the\n"
          "others. On a terminal every port has a status line; otherwise each port's\n"
          "lines start with the port. At the end a table shows each radio's port,\n"
          "model, band, result, blocks, seconds and the reason of a failure."),
      .options =
          [] {
            // Both --verify and --no-verify are declared. By the help text, read-back is the
            // default, so it is --no-verify that changes it. --backup-dir offers folder completion
            // and, per its help, blocks the write to any radio whose backup fails. The --wait help
            // promises that --report is written only at the end.
            QList<OptionDecl> options{
                BatchPortOption(),
                BatchAllPortsOption(),
                {.names = {QStringLiteral("--verify")},
                 .help = QStringLiteral("read back each radio's written blocks and compare them\n"
                                        "(the default)")},
                {.names = {QStringLiteral("--no-verify")},
                 .help = QStringLiteral("do not read the written blocks back")},
                {.names = {QStringLiteral("--backup-dir")},
                 .value = QStringLiteral("DIR"),
                 .help = QStringLiteral("first save each radio's whole memory as DIR/PORT.img\n"
                                        "(PORT-N.img with --wait); nothing is written to a radio\n"
                                        "whose backup fails"),
                 .completion = QStringLiteral("folders")},
                BatchReportOption(),
                {.names = {QStringLiteral("--if-different")},
                 .help = QStringLiteral("read each radio first and leave alone one that already\n"
                                        "holds the data (reported \"unchanged\")")},
                {.names = {QStringLiteral("--wait")},
                 .help = QStringLiteral("keep watching the ports and program every radio as it\n"
                                        "is connected (the port appears or the radio starts to\n"
                                        "answer), one result line per radio, until Ctrl+C; a\n"
                                        "radio is never written unless its model, version and\n"
                                        "band match; --report is written at the end")},
            };
            // The shared radio options are appended after the batch options, so they come last in
            // the list.
            return options + RadioOptions();
          }(),
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples = QStringLiteral(
          "Examples:\n"
          "  kd52l-cli batch write fleet.dat --port ttyUSB0 --port ttyUSB1\n"
          "  kd52l-cli batch write fleet.dat --port '/dev/ttyUSB*' --backup-dir before/ --report "
          "fleet.csv\n"
          "  kd52l-cli batch write fleet.dat --all-ports --wait --report bench.json\n"),
      .oneRequired = {QStringLiteral("ports")},
      .check = BatchPortsGiven,
      .run = [](const CliOptions& o, CliUi&,
                const CliEnvironment& env) { return RunBatch(o, env); },
  };
  return command;
}

}  // namespace kd52l::cli
