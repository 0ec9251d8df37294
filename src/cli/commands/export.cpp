/*
 * Implements export. InputReadable first tries to read the input, so a file that cannot be read at
 * all gets one message naming the cause. LoadDataFile then applies the data file checks,
 * ExportChannelCsv builds the CSV text, and ReplaceFileWith writes it to the output. Channels
 * whose names had bytes replaced by "?" are named in a warning only after the file has been
 * written.
 */
#include "cli/commands/commands.h"

#include <span>
#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "core/replace_file_with.h"
#include "files/channel_csv.h"
#include "files/safe_file.h"

namespace kd52l::cli {

namespace {

// An input that cannot be read at all gets one message naming the cause; a
// file that can be read but is no data file goes on to the data file checks.
bool InputReadable(const QString& path, CliUi& ui) {
  FileFailure failure;
  // Success returns true at once; the bytes read here are not kept, and LoadDataFile reads the
  // file again.
  if (ReadWholeFile(LocalPath(path), &failure, 1)) return true;
  QString cause;
  // Four known causes get fixed wording. Any other cause falls back to the failure's own text,
  // decoded from the local 8-bit encoding.
  switch (failure.cause) {
    case FileCause::Missing:
      cause = QStringLiteral("it does not exist");
      break;
    case FileCause::Folder:
      cause = QStringLiteral("it is a folder");
      break;
    case FileCause::NoPermission:
      cause = QStringLiteral("you may not read it");
      break;
    case FileCause::NotRegular:
      cause = QStringLiteral("it is not a regular file");
      break;
    default:
      cause = QString::fromLocal8Bit(failure.text.c_str());
      break;
  }
  ui.Note(QStringLiteral("cannot read the data file %1: %2; nothing exported").arg(path, cause));
  return false;
}

int RunExport(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  // The readability check runs before LoadDataFile, so an unreadable file is not reported a second
  // time by the data file checks.
  if (!InputReadable(o.input, ui)) return kExitUsage;
  if (!LoadDataFile(data, o.input, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;
  std::vector<int> replaced;
  // The channel numbers whose names had bytes replaced are collected in replaced while the text is
  // built.
  const std::string text = ExportChannelCsv(data, &replaced);
  FileFailure failure;
  // A failed write reports its cause and then names the CSV file; the exit status is the usage
  // status.
  if (!ReplaceFileWith(o.output(), text, &failure)) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot write the CSV file %1").arg(o.output()));
    return kExitUsage;
  }
  // The warning comes after a successful write and does not change the exit status of 0. For
  // example, channels 3 and 17 give "channel(s) 3, 17".
  if (!replaced.empty()) {
    QStringList channels;
    for (int ch : replaced) channels << QString::number(ch);
    ui.Note(QStringLiteral("warning: the names of channel(s) %1 hold control bytes or bytes "
                           "beyond ASCII; %2 holds \"?\" in their place")
                .arg(channels.join(QStringLiteral(", ")), o.output()));
  }
  return kExitOk;
}

}  // namespace

const CliCommand& ExportCommand() {
  static const CliCommand command{
      .name = QStringLiteral("export"),
      .summary = QStringLiteral("write the channel list of a data file as CSV"),
      .description = QStringLiteral(
          "Writes the memory channels in use of a data file as a CSV channel list in the\n"
          "layout other radio programs share (Location, Name, Frequency, Duplex, ...),\n"
          "followed by columns of this program's own (Bandwidth, BusyLock, Reverse, Net,\n"
          "SqlMode, TxShift) so that an import gives back the same channels."),
      .options = {OutputOption(QStringLiteral("FILE.csv"), QStringLiteral("the CSV file to write")),
                  EditionOption(
                      QStringLiteral("the program edition whose data file this is  [a]"))},
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli export fleet.dat -o fleet.csv\n"
                                 ""),
      .run = RunExport,
  };
  return command;
}

}  // namespace kd52l::cli
