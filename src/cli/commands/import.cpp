#include "cli/commands/commands.h"

#include <algorithm>
#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "files/channel_csv.h"
#include "files/safe_file.h"
#include "model/band_plan.h"
#include "model/edition_profile.h"

namespace kd52l::cli {

namespace {

int RunImport(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  if (!o.Text(QStringLiteral("--into")).isEmpty()) {
    if (!LoadDataFile(data, o.Text(QStringLiteral("--into")), env, ui)) return kExitUsage;
  } else {
    if (o.values.Number(QStringLiteral("--band"), -1) >= data.profile->bandCount) {
      ui.Note(QStringLiteral("--band: edition %1 has the band variants 0 to %2")
                  .arg(QChar::fromLatin1(data.profile->edition))
                  .arg(data.profile->bandCount - 1));
      return kExitUsage;
    }
    if (o.values.Number(QStringLiteral("--band"), -1) >= 0)
      SetBand(data, static_cast<int16_t>(o.values.Number(QStringLiteral("--band"), -1)));
    StartAsTheProgram(data, env.dataFolder);
  }
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;

  FileFailure failure;
  const auto bytes = ReadWholeFile(LocalPath(o.input), &failure, kMaxChannelCsvSize + 1);
  if (!bytes) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot read the CSV file %1").arg(o.input));
    return kExitUsage;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  ChannelCsvImport import = ReadChannelCsv(text, data);
  if (!import.ok()) {
    ui.Note(QStringLiteral("%1 cannot be imported: %2")
                .arg(o.input, QString::fromStdString(import.error)));
    return kExitUsage;
  }
  ImportPlacement placement = ImportPlacement::ReplaceAtLocation;
  if (o.Text(QStringLiteral("--into")).isEmpty()) {
    // New data: the file is the whole channel list; --append numbers the
    // rows from channel 1 in file order.
    placement = ImportPlacement::WholeList;
    if (o.Flag(QStringLiteral("--append"))) {
      int next = 1;
      for (CsvImportRow& row : import.rows) row.location = next++;
    }
  } else if (o.Flag(QStringLiteral("--append"))) {
    placement = ImportPlacement::AppendIntoFree;
  }
  const ChannelImportPlan plan = PlanChannelImport(data, import, placement);

  std::vector<CsvRowNote> notes = import.refused;
  notes.insert(notes.end(), plan.unplaced.begin(), plan.unplaced.end());
  const size_t refused = notes.size();
  for (const CsvImportRow& row : import.rows)
    for (const std::string& a : row.adjustments) notes.push_back({row.line, "adjusted " + a});
  std::stable_sort(notes.begin(), notes.end(),
                   [](const CsvRowNote& a, const CsvRowNote& b) { return a.line < b.line; });
  for (const CsvRowNote& n : notes)
    ui.Lines(QStringLiteral("line %1: %2").arg(n.line).arg(QString::fromStdString(n.text)));

  if (!plan.changes()) {
    ui.Note(
        QStringLiteral("%1 holds no channel that can be imported; nothing written").arg(o.input));
    return refused ? kExitRefused : kExitUsage;
  }
  if (refused && !o.Flag(QStringLiteral("--keep-going"))) {
    ui.Note(QStringLiteral("%1 row(s) refused; nothing written (--keep-going writes the others)")
                .arg(refused));
    return kExitRefused;
  }
  ApplyChannelImport(data, plan);
  if (!SaveDataFile(data, o.output(), env, ui)) return kExitUsage;
  return refused ? kExitRefused : kExitOk;
}

}  // namespace

const CliCommand& ImportCommand() {
  static const CliCommand command{
      .name = QStringLiteral("import"),
      .summary = QStringLiteral("make a data file from a CSV channel list"),
      .usage = QStringLiteral("import FILE.csv -o FILE.dat [--into BASE.dat | --band N]\n"
                              "                        [--append] [--keep-going] [--edition a|b]"),
      .description = QStringLiteral(
          "Reads a CSV channel list by its column names and writes a data file. Every\n"
          "value passes the same rules as typing it into the channel grid (band limits,\n"
          "channel raster, name characters and length); adjusted values and refused rows\n"
          "are reported on standard error as \"line N: reason\"."),
      .options = {OutputOption(QStringLiteral("FILE.dat"),
                               QStringLiteral("the data file to write")),
                  {.names = {QStringLiteral("--into")},
                   .value = QStringLiteral("BASE.dat"),
                   .help = QStringLiteral("put the channels into this data file's channels (its\n"
                                          "options and band are kept); without it, new data of\n"
                                          "the edition whose channel list is exactly the file's"),
                   .file = FileUse::Input,
                   .completion = QStringLiteral("files:dat")},
                  {.names = {QStringLiteral("--band")},
                   .value = QStringLiteral("N"),
                   .help = QStringLiteral("the band variant of the new data (default: the\n"
                                          "edition's start band)"),
                   .check = NumberCheck(
                       0, 255, QStringLiteral("--band needs a band variant from 0 to 255"))},
                  {.names = {QStringLiteral("--append")},
                   .help = QStringLiteral("fill the channels not in use in file order instead of\n"
                                          "the channels the Location column names")},
                  {.names = {QStringLiteral("--keep-going")},
                   .help = QStringLiteral("write the data file even when rows were refused")},
                  EditionOption(QStringLiteral("the program edition  [a]"))},
      .file = QStringLiteral("FILE.csv"),
      .fileMissing = QStringLiteral("the CSV file is missing"),
      .examples = QStringLiteral(
          "Example:\n"
          "  kd52l-cli import repeaters.csv --into fleet.dat --append -o fleet-new.dat\n"
          ""),
      .exitStatus =
          QStringLiteral("Exit status: 0 every row imported, 1 rows were refused (nothing written\n"
                         "without --keep-going), 2 a usage mistake or a file that cannot be used.\n"
                         ""),
      .check = [](const CliOptions& o) -> std::optional<QString> {
        if (o.values.Has(QStringLiteral("--into")) && o.values.Has(QStringLiteral("--band")))
          return QStringLiteral("--into and --band exclude each other: the base file has its band");
        return std::nullopt;
      },
      .run = RunImport,
  };
  return command;
}

}  // namespace kd52l::cli
