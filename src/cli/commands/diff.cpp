#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/commands/commands.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "files/compare_file.h"

namespace kd52l::cli {

namespace {

// A data file to compare; a file made for the other edition is read as that
// edition's, so the comparison says so.
std::unique_ptr<RadioData> LoadToCompare(const CliOptions& o, const QString& path,
                                         const CliEnvironment& env, CliUi& ui) {
  ComparedFile file = ReadDataFileToCompare(ProfileOf(o), LocalPath(path));
  switch (file.result) {
    case DataFileResult::Ok:
      return std::move(file.data);
    case DataFileResult::ModelError:
      ui.Lines(QStringLiteral("File Model Error"));
      ui.Note(QStringLiteral("%1 is not a data file of either edition").arg(path));
      return nullptr;
    case DataFileResult::VersionError:
      ui.Lines(QStringLiteral("File Versuion Error"));
      ui.Note(QStringLiteral("%1 is not a data file of version V100").arg(path));
      return nullptr;
    case DataFileResult::FileError:
      break;
  }
  ReportFileFailure(file.failure, env, ui);
  ui.Note(QStringLiteral("cannot read %1 as a data file (%2 bytes)")
              .arg(path, QString::number(kDataFileSize)));
  return nullptr;
}

int RunDiff(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  const std::unique_ptr<RadioData> left = LoadToCompare(o, o.input, env, ui);
  if (!left) return kExitUsage;
  const std::unique_ptr<RadioData> right = LoadToCompare(o, o.secondInput, env, ui);
  if (!right) return kExitUsage;
  const MessageTable messages(env.messagesFolder);
  const DocumentComparison comparison = CompareDocuments(*left, *right);
  if (o.Flag(QStringLiteral("--json"))) {
    PrintJson(env, CompareJson(comparison, *left, *right, messages));
  } else if (env.out) {
    for (const QString& line : CompareLines(comparison, *left, *right, messages))
      env.out((line + QLatin1Char('\n')).toUtf8());
  }
  return comparison.Equal() ? kExitOk : kExitDifferent;
}

}  // namespace

const CliCommand& DiffCommand() {
  static const CliCommand command{
      .name = QStringLiteral("diff"),
      .summary = QStringLiteral("the differences between two data files, one per line"),
      .usage = QStringLiteral("diff A.dat B.dat [--json] [--edition a|b]"),
      .description = QStringLiteral(
          "Compares two data files as the program's Compare window does: each channel\n"
          "by the fields the grid shows, the VFO, the function options, the power-on\n"
          "text and the scan settings, one line per difference:\n"
          "  channel 12 name: \"RPT1\" -> \"RPT2\"\n"
          "Files for different band plans or radios are reported as such. When the\n"
          "values agree but a write would still send different bytes, the blocks are\n"
          "named."),
      .options = {{.names = {QStringLiteral("--json")},
                   .help = QStringLiteral("print the differences as JSON")},
                  EditionOption(QStringLiteral("the edition the files are read as first"))},
      .file = QStringLiteral("A.dat"),
      .fileMissing = QStringLiteral("two data files are needed"),
      .secondFile = QStringLiteral("B.dat"),
      .secondFileMissing = QStringLiteral("a second data file is needed"),
      .examples = QStringLiteral("Examples:\n"
                                 "  kd52l-cli diff fleet.dat backup.dat\n"
                                 "  kd52l-cli diff --json old.dat new.dat\n"),
      .exitStatus = QStringLiteral("0 the files hold the same data, 1 they differ, 2 a file\n"
                                   "cannot be used"),
      .run = RunDiff,
  };
  return command;
}

}  // namespace kd52l::cli
