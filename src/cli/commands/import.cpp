/*
 * Implements import. It reads a CSV channel list into either a base data file given with --into or
 * new data of a given or best-fitting band, and plans where each row goes. It reports each row's
 * refusals, adjustments and notes and then a summary line. The data file is written only when the
 * plan changes something and no row was refused, unless --keep-going is given. With --json,
 * ImportJson prints the summary and each row's outcome on every exit after the plan is made.
 */
#include "cli/commands/commands.h"

#include <QJsonArray>
#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "files/channel_csv.h"
#include "files/safe_file.h"
#include "model/band_plan.h"
#include "model/edition_profile.h"

namespace kd52l::cli {

namespace {

// What a row that found no place says, once for all the rows after it.
QString NoPlaceText(const ChannelImportPlan& plan) {
  // The count covers every unplaced row, including those after this one, so it is printed once, at
  // the first unplaced line.
  return QStringLiteral("no free channel left from this row on: %1 row(s) found no place")
      .arg(plan.unplaced.size());
}

QString ChannelsText(const std::vector<int>& channels) {
  // An empty list reads "none"; for example, {5, 12} gives "5, 12".
  if (channels.empty()) return QStringLiteral("none");
  QStringList parts;
  for (int ch : channels) parts << QString::number(ch);
  return parts.join(QStringLiteral(", "));
}

// The same line for every import, whatever else was said.
QString SummaryLine(const ChannelImportPlan& plan) {
  // For example: "rows read 10, imported 7, adjusted 1, refused 2, skipped 1; channels replaced:
  // 4, 9".
  return QStringLiteral(
             "rows read %1, imported %2, adjusted %3, refused %4, skipped %5; channels "
             "replaced: %6")
      .arg(plan.rowsRead)
      .arg(plan.accepted)
      .arg(plan.adjusted)
      .arg(plan.refused)
      .arg(plan.skipped)
      .arg(ChannelsText(plan.replacedChannels));
}

QJsonArray StringArray(const std::vector<std::string>& texts) {
  QJsonArray out;
  for (const std::string& t : texts) out.append(QString::fromStdString(t));
  return out;
}

// import --json: the summary and what became of each row, for scripts.
QJsonObject ImportJson(const CliOptions& o, const RadioData& data, const ChannelImportPlan& plan,
                       bool written) {
  QJsonObject json;
  json[QStringLiteral("file")] = o.input;
  json[QStringLiteral("output")] = o.output();
  json[QStringLiteral("written")] = written;
  json[QStringLiteral("band")] = data.band.variant;
  json[QStringLiteral("bandText")] = QString::fromStdString(data.band.bandString);
  // "placement" is "file order" when PlacesInFileOrder says the plan's placement ignores Location,
  // and "location" otherwise.
  json[QStringLiteral("placement")] =
      PlacesInFileOrder(plan.placement) ? QStringLiteral("file order") : QStringLiteral("location");
  // "numberedFromZero" reports whether the rows were moved one channel up because the list
  // numbered its channels from 0.
  json[QStringLiteral("numberedFromZero")] = plan.locationsMoved;
  json[QStringLiteral("rowsRead")] = plan.rowsRead;
  json[QStringLiteral("imported")] = plan.accepted;
  json[QStringLiteral("adjusted")] = plan.adjusted;
  json[QStringLiteral("refused")] = plan.refused;
  json[QStringLiteral("skipped")] = plan.skipped;
  QJsonArray replaced;
  for (int ch : plan.replacedChannels) replaced.append(ch);
  json[QStringLiteral("replaced")] = replaced;
  QJsonArray rows;
  for (const ImportRowResult& r : plan.results) {
    QJsonObject row;
    row[QStringLiteral("line")] = r.line;
    // Imported rows carry their channel, adjustments and notes; refused rows carry only their
    // reason; skipped rows carry only their line and result.
    switch (r.outcome) {
      case ImportOutcome::Imported:
        row[QStringLiteral("result")] = QStringLiteral("imported");
        row[QStringLiteral("channel")] = r.channel;
        row[QStringLiteral("adjustments")] = StringArray(CsvReasonTexts(r.adjustments));
        row[QStringLiteral("notes")] = StringArray(CsvReasonTexts(r.notes));
        break;
      case ImportOutcome::Refused:
        row[QStringLiteral("result")] = QStringLiteral("refused");
        row[QStringLiteral("reason")] = QString::fromStdString(r.reason.text);
        break;
      case ImportOutcome::Skipped:
        row[QStringLiteral("result")] = QStringLiteral("skipped");
        break;
    }
    rows.append(row);
  }
  json[QStringLiteral("rows")] = rows;
  return json;
}

int RunImport(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  const QString into = o.Text(QStringLiteral("--into"));
  // -1 stands for no --band. The option's own check limits a given value to 0..255, and the
  // command's check rules out using it with --into.
  const int band = o.values.Number(QStringLiteral("--band"), -1);
  const bool append = o.Flag(QStringLiteral("--append"));
  // With --into, the base file's band and options are kept. Without it, the general 0..255 check
  // is narrowed to this edition. For example, a bandCount of 4 rejects 5 with "0 to 3", while -1
  // passes.
  if (!into.isEmpty()) {
    if (!LoadDataFile(data, into, env, ui)) return kExitUsage;
  } else if (band >= data.profile->bandCount) {
    ui.Note(QStringLiteral("--band: edition %1 has the band variants 0 to %2")
                .arg(QChar::fromLatin1(data.profile->edition))
                .arg(data.profile->bandCount - 1));
    return kExitUsage;
  }
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;

  FileFailure failure;
  // A missing CSV file gets its own message. Any other read failure gets its cause and then a note
  // naming the file.
  const auto bytes = ReadWholeFile(LocalPath(o.input), &failure, kMaxChannelCsvSize + 1);
  if (!bytes) {
    if (ReportMissingInput(failure, o.input, ui)) return kExitUsage;
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot read the CSV file %1").arg(o.input));
    return kExitUsage;
  }
  // The view points into bytes, which stays alive until the function returns, so text stays valid
  // for every use below.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Set only when the band was picked from the list, so that the hint about placed rows appears
  // only in that case.
  bool choseBand = false;
  if (into.isEmpty()) {
    if (band >= 0) {
      SetBand(data, static_cast<int16_t>(band));
    } else {
      // Edition A starts on the 149 MHz service, which takes no 2 m list:
      // the band is the one that takes the most of this list.
      const std::vector<BandFit> fits = RowsPerBand(text, data);
      // When no band fits any row, the band is left as it is and no line is printed.
      if (!fits.empty()) {
        // The band with the most fitting rows is picked, and the data's current variant is passed
        // along. The loop then finds that band's row count; if the variant appears more than once,
        // the last entry wins.
        const int best = BestBand(fits, data.band.variant);
        int rows = 0;
        for (const BandFit& f : fits) rows = f.variant == best ? f.rows : rows;
        SetBand(data, static_cast<int16_t>(best));
        choseBand = true;
        ui.Lines(QStringLiteral("band %1, %2, chosen: it takes the most rows (%3); --band "
                                "chooses another")
                     .arg(best)
                     .arg(QString::fromStdString(data.band.bandString))
                     .arg(rows));
      }
    }
    // New data are started only after the band is set, so they are started for the chosen band.
    StartAsTheProgram(data, env.dataFolder);
  }
  // The CSV is read against data, so it is read for the band already in place: the chosen one or
  // the base file's.
  const ChannelCsvImport import = ReadChannelCsv(text, data);
  if (!import.ok()) {
    ui.Note(QStringLiteral("%1 cannot be imported: %2")
                .arg(o.input, QString::fromStdString(import.error)));
    return kExitUsage;
  }
  // --append ignores the Location column; new data hold the file's channels
  // and nothing else.
  ImportPlacement placement = ImportPlacement::ReplaceAtLocation;
  // Without --into, the whole list is new data, placed by Location or, with --append, in file
  // order. With --into, rows replace the channels at their Location or, with --append, fill the
  // free channels.
  if (into.isEmpty())
    placement = append ? ImportPlacement::WholeListInOrder : ImportPlacement::WholeList;
  else if (append)
    placement = ImportPlacement::AppendIntoFree;
  const ChannelImportPlan plan = PlanChannelImport(data, import, placement);

  // Said once, before the row lines, when the plan moved every row one channel up.
  if (plan.locationsMoved)
    ui.Lines(
        QStringLiteral("the list numbers its channels from 0: each row goes to the channel "
                       "after its Location"));
  // Refused rows that found no place are passed over after their single shared line. Other refused
  // rows print their reason, with an --append hint when the reason concerns Location. Adjustments
  // and notes are printed for every row.
  for (const ImportRowResult& r : plan.results) {
    const QString line = QStringLiteral("line %1: ").arg(r.line);
    if (r.outcome == ImportOutcome::Refused) {
      if (r.noPlace) {
        if (r.line == plan.firstUnplacedLine) ui.Lines(line + NoPlaceText(plan));
        continue;
      }
      QString reason = QString::fromStdString(r.reason.text);
      if (r.locationReason)
        reason += QStringLiteral(" (--append places the rows in the free channels in file order)");
      ui.Lines(line + reason);
    }
    for (const CsvReason& a : r.adjustments)
      ui.Lines(line + QStringLiteral("adjusted ") + QString::fromStdString(a.text));
    for (const CsvReason& n : r.notes)
      ui.Lines(line + QStringLiteral("note: ") + QString::fromStdString(n.text));
  }
  // The summary is printed every time, before any decision about writing.
  ui.Lines(SummaryLine(plan));
  // New data by location hold only the rows whose Location fits; placed in
  // file order, the others may find a channel too.
  if (choseBand && !append && plan.accepted < plan.rowsRead - plan.skipped)
    ui.Lines(QStringLiteral("%1 of %2 rows were placed; --append places the rows in file order "
                            "into the free channels")
                 .arg(plan.accepted)
                 .arg(plan.rowsRead - plan.skipped));

  const bool json = o.Flag(QStringLiteral("--json"));
  // Captures by reference, so the JSON reflects the final plan and data. Each exit after this
  // point goes through it with its status and whether the file was written.
  auto finish = [&](int status, bool written) {
    if (json) PrintJson(env, ImportJson(o, data, plan, written));
    return status;
  };
  // Nothing to apply: the status is kExitRefused when any row was refused and the usage status
  // otherwise, and nothing is written.
  if (!plan.changes()) {
    ui.Note(
        QStringLiteral("%1 holds no channel that can be imported; nothing written").arg(o.input));
    return finish(plan.refused ? kExitRefused : kExitUsage, false);
  }
  // Any refusal without --keep-going stops before anything is applied, so the output is not
  // touched.
  if (plan.refused && !o.Flag(QStringLiteral("--keep-going"))) {
    ui.Note(QStringLiteral("%1 row(s) refused; nothing written (--keep-going writes the others)")
                .arg(plan.refused));
    return finish(kExitRefused, false);
  }
  // The plan is applied to data only here, just before saving. With --keep-going and refusals, the
  // file is written but the status is still kExitRefused.
  ApplyChannelImport(data, plan);
  if (!SaveDataFile(data, o.output(), env, ui)) return finish(kExitUsage, false);
  return finish(plan.refused ? kExitRefused : kExitOk, true);
}

}  // namespace

const CliCommand& ImportCommand() {
  static const CliCommand command{
      .name = QStringLiteral("import"),
      .summary = QStringLiteral("make a data file from a CSV channel list"),
      .description = QStringLiteral(
          "Reads a CSV channel list by its column names and writes a data file. Every\n"
          "value passes the same rules as typing it into the channel grid (band limits,\n"
          "channel raster, name characters and length); adjusted values and refused rows\n"
          "are reported on standard error as \"line N: reason\", followed by one line of\n"
          "totals: rows read, imported, adjusted, refused, skipped (blank rows) and the\n"
          "channels replaced. Files separated by ';' or tabs are read as well; a list\n"
          "numbered from 0 goes one channel up when all of it then fits 1-199."),
      .options = {OutputOption(QStringLiteral("FILE.dat"),
                               QStringLiteral("the data file to write")),
                  {.names = {QStringLiteral("--into")},
                   .value = QStringLiteral("BASE.dat"),
                   .help = QStringLiteral("put the channels into this data file's channels (its\n"
                                          "options and band are kept); without it, new data of\n"
                                          "the edition whose channel list is exactly the file's"),
                   .file = FileUse::Input,
                   .completion = QStringLiteral("files:dat"),
                   .oneOf = QStringLiteral("base")},
                  {.names = {QStringLiteral("--band")},
                   .value = QStringLiteral("N"),
                   .help = QStringLiteral("the band variant of the new data (default: the band\n"
                                          "that takes the most rows, named on standard error)"),
                   .check = NumberCheck(
                       0, 255, QStringLiteral("--band needs a band variant from 0 to 255")),
                   .oneOf = QStringLiteral("base")},
                  {.names = {QStringLiteral("--append")},
                   .help = QStringLiteral("ignore the Location column: fill the channels not in\n"
                                          "use in file order")},
                  {.names = {QStringLiteral("--keep-going")},
                   .help = QStringLiteral("write the data file even when rows were refused")},
                  {.names = {QStringLiteral("--json")},
                   .help = QStringLiteral("print the totals and what became of each row as JSON\n"
                                          "on standard output")},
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
        // Rejects --into together with --band before the command runs, since the base file already
        // carries its band.
        if (o.values.Has(QStringLiteral("--into")) && o.values.Has(QStringLiteral("--band")))
          return QStringLiteral("--into and --band exclude each other: the base file has its band");
        return std::nullopt;
      },
      .run = RunImport,
  };
  return command;
}

}  // namespace kd52l::cli
