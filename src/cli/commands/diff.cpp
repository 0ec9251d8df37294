/*
 * Implements diff. LoadToCompare reads each of the two data files, CompareDocuments compares them,
 * and RunDiff prints either JSON or one line per difference, exiting 0 when they are equal and
 * kExitDifferent otherwise. A special case is handled by DamagedAlike: encoding failed, yet the
 * comparison found no mismatch and no differing item. There, identical file bytes count as the
 * same data, and anything else is reported with the usage status, naming the side that holds
 * unwritable values.
 */
#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/commands/commands.h"
#include "core/compare_texts.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "files/compare_file.h"
#include "files/safe_file.h"
#include "model/data_check.h"

namespace kd52l::cli {

namespace {

// A data file to compare; a file made for the other edition is read as that
// edition's, so the comparison says so.
std::unique_ptr<RadioData> LoadToCompare(const CliOptions& o, const QString& path,
                                         const CliEnvironment& env, CliUi& ui) {
  // The file is read for the edition chosen by the options. By the comment above, a file of the
  // other edition is read as that edition's.
  ComparedFile file = ReadDataFileToCompare(ProfileOf(o), LocalPath(path));
  // Model and version errors get their own lines here and return at once. A file error falls
  // through to the shared reporting below the switch.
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
  // A missing file gets its own message and nothing else. Any other failure gets its cause and
  // then a note naming the expected data file size.
  if (ReportMissingInput(file.failure, path, ui)) return nullptr;
  ReportFileFailure(file.failure, env, ui);
  ui.Note(QStringLiteral("cannot read %1 as a data file (%2 bytes)")
              .arg(path, QString::number(kDataFileSize)));
  return nullptr;
}

// Every value shown agrees, but a side holds values no write can send, so
// what a write would send cannot be compared. Two files of the same bytes
// hold the same data (0); otherwise the comparison is not known, and the
// cause is named (2): never "different" for what may be one file.
int DamagedAlike(const CliOptions& o, const RadioData& left, const RadioData& right,
                 const CliEnvironment& env, CliUi& ui) {
  FileFailure failure;
  // Both reads share one FileFailure, so after two failures only the later cause would be kept.
  // The failure is not used below in any case.
  const auto a = ReadWholeFile(LocalPath(o.input), &failure);
  const auto b = ReadWholeFile(LocalPath(o.secondInput), &failure);
  // The bytes count as the same only when both reads succeeded and their contents are equal; an
  // unreadable file never counts as the same.
  if (a && b && *a == *b) {
    ui.Note(QStringLiteral("%1 and %2 hold the same bytes (values in them cannot be written to "
                           "the radio)")
                .arg(o.input, o.secondInput));
    return kExitOk;
  }
  const MessageTable messages(env.messagesFolder, 1);
  // The left file is checked first. The first side that has refusals is named with its first
  // refusal only, so when both have refusals, only the left one is reported.
  for (const auto& [data, path] :
       {std::pair<const RadioData&, const QString&>{left, o.input},
        std::pair<const RadioData&, const QString&>{right, o.secondInput}}) {
    const std::vector<DataProblem> refused = Refusals(CheckData(data));
    if (refused.empty()) continue;
    ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio (%2): what a write "
                           "of each would send cannot be compared")
                .arg(path, DataProblemLine(messages, refused.front())));
    return kExitUsage;
  }
  // Reached when encoding failed but CheckData finds no refusal on either side; both files are
  // named, since the cause cannot be put on one of them.
  ui.Note(QStringLiteral("%1 or %2 holds values that cannot be written to the radio: what a write "
                         "of each would send cannot be compared")
              .arg(o.input, o.secondInput));
  return kExitUsage;
}

int RunDiff(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  // The left file is loaded and checked before the right, so a bad first file is reported without
  // reading the second.
  const std::unique_ptr<RadioData> left = LoadToCompare(o, o.input, env, ui);
  if (!left) return kExitUsage;
  const std::unique_ptr<RadioData> right = LoadToCompare(o, o.secondInput, env, ui);
  if (!right) return kExitUsage;
  const MessageTable messages(env.messagesFolder);
  const DocumentComparison comparison = CompareDocuments(*left, *right);
  // All three conditions must hold. If there is a band or model mismatch, or any differing item,
  // the normal report below is used even when encoding failed.
  if (comparison.encodeFailed && comparison.mismatch == CompareMismatch::None &&
      comparison.Items().empty()) {
    return DamagedAlike(o, *left, *right, env, ui);
  }
  // --json takes precedence, so JSON is printed even when the files are equal.
  if (o.Flag(QStringLiteral("--json"))) {
    PrintJson(env, CompareJson(comparison, *left, *right, messages));
  } else if (comparison.Equal()) {
    ui.Note(QStringLiteral("%1 and %2 hold the same data").arg(o.input, o.secondInput));
  } else if (env.out) {
    for (const QString& line : CompareLines(comparison, *left, *right, messages))
      env.out((TerminalText(line) + QLatin1Char('\n')).toUtf8());
  }
  return comparison.Equal() ? kExitOk : kExitDifferent;
}

}  // namespace

const CliCommand& DiffCommand() {
  static const CliCommand command{
      .name = QStringLiteral("diff"),
      .summary = QStringLiteral("the differences between two data files, one per line"),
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
