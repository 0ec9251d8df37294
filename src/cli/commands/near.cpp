/*
 * Implements the "near" command, which turns a repeater directory file into channels. RunNear
 * loads the directory and resolves the places given by --at and --route, or takes every row with
 * --all. It then starts from either a base file (--into) or new data on a band variant, and asks
 * ChooseRepeaters for the usable repeaters of that band. PlaceRepeaters lays them into a channel
 * table, which replaces the data's channels before the file is saved. A pocket card may then be
 * drawn by an external PDF program. Each placed channel goes to the ui lines, and --json adds a
 * summary on standard output once repeaters have been chosen, whatever the outcome.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <cmath>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/commands/commands.h"
#include "core/repeater_directory_file.h"
#include "model/band_plan.h"
#include "model/edition_profile.h"
#include "model/geo.h"
#include "model/option_record.h"
#include "model/receive_only.h"
#include "model/repeater_choice.h"

namespace kd52l::cli {

namespace {

// Converts a std::string with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A place as typed: coordinates, a Maidenhead locator, or a town the
// directory names (the directory is the gazetteer; nothing is looked up on
// a network). Empty with `problem` set when it is none of them.
std::optional<GeoPoint> ResolvePlace(const QString& text, const RepeaterDirectory& dir,
                                     QString& problem) {
  // FindPlace sets point when the text resolved to a place. Otherwise `town` describes how the
  // town lookup went, which picks the message below.
  const PlaceLookup found = FindPlace(dir, text.trimmed().toStdString());
  if (found.point) return found.point;
  const TownLookup& town = found.town;
  // There are three failure cases: the name matches several towns, a town matches but none of its
  // rows has coordinates, or nothing matches. Each case writes its own message into `problem`, and
  // the caller shows it.
  if (!town.ambiguous.empty()) {
    QStringList names;
    for (const std::string& n : town.ambiguous) names << Q(n);
    problem = QStringLiteral(
                  "\"%1\" names more than one town in the directory: %2; say which, "
                  "as \"%3, REGION\"")
                  .arg(text, names.join(QStringLiteral("; ")), text.trimmed());
  } else if (town.rows > 0) {
    problem = QStringLiteral("\"%1\" is in the directory, but none of its rows has coordinates")
                  .arg(text);
  } else {
    problem = QStringLiteral(
                  "\"%1\" is no place: give coordinates (35.08,-106.65), a Maidenhead locator "
                  "(DM65 or DM65pc) or a town of the directory's city/location column")
                  .arg(text);
  }
  return std::nullopt;
}

QString Mhz(double value) {
  return Q(MegahertzText(value));
}

// The offset is input minus output. Either frequency missing gives "?", and a difference under
// 0.0005 MHz counts as simplex. For example, output 146.94 and input 146.34 give d = -0.6, which
// prints as "-" followed by Mhz(0.6).
QString OffsetText(const RepeaterEntry& e) {
  if (!e.output || !e.input) return QStringLiteral("?");
  const double d = *e.input - *e.output;
  if (std::fabs(d) < 0.0005) return QStringLiteral("simplex");
  return (d > 0 ? QStringLiteral("+") : QStringLiteral("-")) + Mhz(std::fabs(d));
}

// Builds the totals line: the five counts, then every other fate with a non-zero count. If all of
// those counts are zero, no "; " part is added at all.
QString TotalsLine(const RepeaterChoice& c) {
  QString line = QStringLiteral("read %1, with coordinates %2, in range %3, usable %4, placed %5")
                     .arg(c.read)
                     .arg(c.withCoordinates)
                     .arg(c.inRange)
                     .arg(c.usable)
                     .arg(c.placed);
  QStringList skipped;
  // Walks the fate values 0 to kRepeaterFateCount-1, which also index c.fates. Usable and Placed
  // are skipped because they already appear in the counts above.
  for (int f = 0; f < kRepeaterFateCount; ++f) {
    const auto fate = static_cast<RepeaterFate>(f);
    if (fate == RepeaterFate::Usable || fate == RepeaterFate::Placed) continue;
    const int n = c.fates[static_cast<size_t>(f)];
    if (n) skipped << QStringLiteral("%1 %2").arg(Q(std::string(FateText(fate)))).arg(n);
  }
  if (!skipped.isEmpty()) line += QStringLiteral("; ") + skipped.join(QStringLiteral(", "));
  return line;
}

// Builds one JSON object per candidate. Optional directory values (output, input, position,
// locator length) appear only when present.
QJsonObject CandidateJson(const RepeaterCandidate& c, const RepeaterEntry& e) {
  QJsonObject o;
  o[QStringLiteral("line")] = e.line;
  o[QStringLiteral("call")] = Q(e.call);
  o[QStringLiteral("town")] = Q(e.town);
  o[QStringLiteral("region")] = Q(e.region);
  if (e.output) o[QStringLiteral("output")] = *e.output;
  if (e.input) o[QStringLiteral("input")] = *e.input;
  o[QStringLiteral("uplinkTone")] = Q(e.uplinkTone);
  o[QStringLiteral("downlinkTone")] = Q(e.downlinkTone);
  if (e.position) {
    o[QStringLiteral("latitude")] = e.position->lat;
    o[QStringLiteral("longitude")] = e.position->lon;
  }
  if (e.locatorLength) o[QStringLiteral("locatorCharacters")] = e.locatorLength;
  // A negative distanceKm means no distance is known, so the distance, bearing and along-route
  // fields are left out. Distances are rounded to 3 decimals and the bearing to 1, so 12.34567 km
  // becomes 12.346 and 87.06° becomes 87.1.
  if (c.distanceKm >= 0) {
    o[QStringLiteral("distanceKm")] = std::round(c.distanceKm * 1000) / 1000;
    o[QStringLiteral("bearing")] = std::round(c.bearing * 10) / 10;
    o[QStringLiteral("alongKm")] = std::round(c.alongKm * 1000) / 1000;
  }
  o[QStringLiteral("fate")] = Q(std::string(FateText(c.fate)));
  // Tones and receiveOnly are written only for the Placed, Usable, NoRoom and OverMax fates. The
  // channel number and name follow only for Placed.
  if (c.fate == RepeaterFate::Placed || c.fate == RepeaterFate::Usable ||
      c.fate == RepeaterFate::NoRoom || c.fate == RepeaterFate::OverMax) {
    o[QStringLiteral("transmitTone")] = Q(ChosenToneText(c.tx));
    o[QStringLiteral("receiveTone")] = Q(ChosenToneText(c.rx));
    o[QStringLiteral("receiveOnly")] = c.receiveOnly;
  }
  if (c.fate == RepeaterFate::Placed) {
    o[QStringLiteral("channel")] = c.channel;
    o[QStringLiteral("name")] = Q(c.name);
  }
  QJsonArray notes;
  for (const std::string& n : c.notes) notes.append(Q(n));
  o[QStringLiteral("notes")] = notes;
  return o;
}

// --card: the placed channels as a pocket card, drawn by kd52l-pdf (the
// command line links no GUI library).
bool WriteCard(const CliOptions& o, const RepeaterDirectory& dir, const RepeaterChoice& choice,
               const QString& places, CliUi& ui, const CliEnvironment& env) {
  // The card's output path comes from --card. The program that draws it is env.pdfMaker, and every
  // failure below leaves a note and returns false.
  const QString card = o.Text(QStringLiteral("--card"));
  const QFileInfo maker(env.pdfMaker);
  // The maker must be an existing executable file; this is checked before any rows are built.
  if (!maker.isFile() || !maker.isExecutable()) {
    ui.Note(
        QStringLiteral("no card written: %1, which makes the PDF, is missing").arg(env.pdfMaker));
    return false;
  }
  QByteArray rows;
  // Writes one tab-separated row per placed candidate, in the order of choice.candidates, each row
  // ended by a newline.
  for (const RepeaterCandidate& c : choice.candidates) {
    if (c.fate != RepeaterFate::Placed) continue;
    const RepeaterEntry& e = dir.entries[c.entry];
    QString tones = Q(ChosenToneText(c.tx));
    // The receive tone is added after " / " only when one was chosen (rx.type non-zero).
    if (c.rx.type) tones += QStringLiteral(" / ") + Q(ChosenToneText(c.rx));
    QStringList fields{
        QString::number(c.channel),
        Q(c.name),
        Mhz(*e.output),
        c.receiveOnly ? QStringLiteral("RX only") : OffsetText(e),
        tones,
        Q(e.town),
        c.distanceKm >= 0 ? QStringLiteral("%1 km").arg(c.distanceKm, 0, 'f', 1) : QString(),
        c.distanceKm >= 0 ? QStringLiteral("%1° %2")
                                .arg(std::lround(c.bearing))
                                .arg(Q(std::string(CompassPoint(c.bearing))))
                          : QString()};
    // Tab is the field separator, so any tab inside a field becomes a space; otherwise one field
    // could split into two columns.
    for (QString& f : fields) f.replace(QLatin1Char('\t'), QLatin1Char(' '));
    rows += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
  }
  // The temporary file lives until the function returns, which is after the child has finished. It
  // must be flushed so the child reads the full rows from disk.
  QTemporaryFile file;
  if (!file.open() || file.write(rows) != rows.size() || !file.flush()) {
    ui.Note(
        QStringLiteral("no card written: the card's rows cannot be kept for %1").arg(env.pdfMaker));
    return false;
  }
  QProcess process;
  process.setProgram(env.pdfMaker);
  // The title is the place text passed in, and --language is passed through; its declared fallback
  // is "english".
  process.setArguments({QStringLiteral("--card"), file.fileName(), QStringLiteral("--title"),
                        places, QStringLiteral("-o"), card, QStringLiteral("--language"),
                        o.Text(QStringLiteral("--language"))});
  // Standard input comes from the null device, so any read by the child gets end of file instead
  // of waiting on the terminal.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  // A timeout of -1 waits without limit, both here and in waitForFinished below.
  if (!process.waitForStarted(-1)) {
    ui.Note(QStringLiteral("no card written: %1 does not start (%2)")
                .arg(env.pdfMaker, process.errorString()));
    return false;
  }
  process.waitForFinished(-1);
  // Whatever the child wrote on standard error is passed on as ui lines; its standard output is
  // not read.
  const QString messages = QString::fromUtf8(process.readAllStandardError()).trimmed();
  if (!messages.isEmpty()) ui.Lines(messages);
  // Both a crash and a non-zero exit code count as a card that was not written.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ui.Note(QStringLiteral("the card %1 was not written").arg(card));
    return false;
  }
  return true;
}

int RunNear(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  // The data start with the profile of the chosen edition. They are either filled from --into or
  // given a band further down.
  RadioData data(ProfileOf(o));
  const QString into = o.Text(QStringLiteral("--into"));
  // The band is -1 when --band is absent, which later means "pick the edition's default".
  const int band = o.values.Number(QStringLiteral("--band"), -1);
  // The band check applies only without --into; the command's check already refuses --into
  // together with --band. For example, with bandCount 3, --band 3 is refused with the message "0
  // to 2".
  if (!into.isEmpty()) {
    if (!LoadDataFile(data, into, env, ui)) return kExitUsage;
  } else if (band >= data.profile->bandCount) {
    ui.Note(QStringLiteral("--band: edition %1 has the band variants 0 to %2")
                .arg(QChar::fromLatin1(data.profile->edition))
                .arg(data.profile->bandCount - 1));
    return kExitUsage;
  }
  RepeaterRequest request;
  // Without --radius, request.radiusKm keeps the default set in RepeaterRequest.
  if (const QString radius = o.Text(QStringLiteral("--radius")); !radius.isEmpty()) {
    const auto km = ParseRadiusKm(radius.toStdString());
    if (!km) {
      ui.Note(
          QStringLiteral("--radius \"%1\" is no distance: write it as 50km or 30mi").arg(radius));
      return kExitUsage;
    }
    request.radiusKm = *km;
  }
  // The output place is checked before the directory is read, so a bad -o fails without the cost
  // of loading the directory.
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;

  FileFailure failure;
  const RepeaterDirectory dir = LoadRepeaterDirectory(o.input, &failure);
  // A file that cannot be read is reported through ReportFileFailure. A file that was read but is
  // unusable (dir.ok() false) is reported with dir.error. Both end with the usage status.
  if (failure.cause != FileCause::None) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot read the repeater directory %1").arg(o.input));
    return kExitUsage;
  }
  if (!dir.ok()) {
    ui.Note(QStringLiteral("%1 cannot be used: %2").arg(o.input, Q(dir.error)));
    return kExitUsage;
  }
  ui.Lines(QStringLiteral("%1: %2, %3 row(s)").arg(o.input, Q(dir.layout)).arg(dir.rowsRead));

  request.all = o.Flag(QStringLiteral("--all"));
  // The maximum is 0 when --max is absent; the option's check limits given values to 1 to 199.
  request.maxChannels = o.values.Number(QStringLiteral("--max"), 0);
  request.includeClosed = o.Flag(QStringLiteral("--include-closed"));
  request.includeOffAir = o.Flag(QStringLiteral("--include-off-air"));
  request.toneSquelch = o.Flag(QStringLiteral("--tone-squelch"));
  request.receiveOnlyToo = o.Flag(QStringLiteral("--receive-only-too"));
  // Any --names value other than "town" gives callsign names, and the option's check allows only
  // call or town.
  request.names = o.Text(QStringLiteral("--names")) == QStringLiteral("town") ? NameSource::Town
                                                                              : NameSource::Call;
  // Places are --at first, then each non-empty trimmed piece of --route. For example, --route
  // "Albuquerque; ;Taos" adds two places.
  QStringList places;
  if (const QString at = o.Text(QStringLiteral("--at")); !at.isEmpty()) places << at;
  for (const QString& p : o.Text(QStringLiteral("--route")).split(QLatin1Char(';')))
    if (!p.trimmed().isEmpty()) places << p.trimmed();
  const bool coordinates = dir.HasCoordinates();
  // Without coordinates, and without --all, exactly one --at is required, and it must be neither
  // coordinates nor a locator. It then becomes the town filter, and a --route of any kind is
  // refused here.
  if (!request.all && !coordinates) {
    // The short export carries no coordinates: it already is the answer to
    // a search around a place. Its rows can be taken whole or by town.
    const QString at = o.Text(QStringLiteral("--at"));
    if (places.size() != 1 || at.isEmpty() || ParseCoordinates(at.toStdString()) ||
        LocatorCentre(at.toStdString())) {
      ui.Note(QStringLiteral("%1 has no coordinates (a directory's answer to a search around a "
                             "place): take it whole with --all, or name a town of its "
                             "location column with --at")
                  .arg(o.input));
      return kExitUsage;
    }
    request.town = at.trimmed().toStdString();
  }
  // This line is printed whenever the directory lacks coordinates, with --all as well as with a
  // town.
  if (!coordinates)
    ui.Lines(QStringLiteral("%1 has no coordinates (a directory's answer to a search around a "
                            "place): its usable rows are taken in file order")
                 .arg(o.input));
  // Each place is resolved in order, and the first one that fails ends the run with its problem
  // note. With --all, or without coordinates, request.route stays empty.
  if (!request.all && coordinates) {
    for (const QString& p : places) {
      QString problem;
      const auto point = ResolvePlace(p, dir, problem);
      if (!point) {
        ui.Note(problem);
        return kExitUsage;
      }
      request.route.push_back(*point);
    }
  }

  // Only new data need a band. If the edition's start variant has the free-net layout, variant 1
  // is used; otherwise the start variant is kept. An explicit --band overrides both.
  if (into.isEmpty()) {
    // New data hold the directory's channels and nothing else; the 149 MHz
    // service of edition A takes no repeater, so new data start on the
    // edition's wide band unless --band says otherwise.
    int variant = band;
    if (variant < 0)
      variant = IsFreeNetLayout(*data.profile, data.profile->startBandVariant)
                    ? 1
                    : data.profile->startBandVariant;
    SetBand(data, static_cast<int16_t>(variant));
    StartAsTheProgram(data, env.dataFolder);
    ui.Lines(QStringLiteral("band %1, %2").arg(variant).arg(Q(data.band.bandString)));
  }
  // ChooseRepeaters reads data.band, so the band must be settled first, either from --into or from
  // the block above.
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  // PlaceRepeaters is told whether the data are new (no --into). Its table is not yet stored in
  // `data`.
  const ChannelTable table = PlaceRepeaters(data, dir, choice, request, into.isEmpty());

  for (const RepeaterCandidate& c : choice.candidates) {
    if (c.fate != RepeaterFate::Placed) continue;
    const RepeaterEntry& e = dir.entries[c.entry];
    QString line = QStringLiteral("channel %1 %2: %3 MHz %4")
                       .arg(c.channel)
                       .arg(Q(c.name), Mhz(*e.output),
                            c.receiveOnly ? QStringLiteral("receive only") : OffsetText(e));
    if (c.tx.type) line += QStringLiteral(", tone %1").arg(Q(ChosenToneText(c.tx)));
    if (c.rx.type) line += QStringLiteral(", squelch %1").arg(Q(ChosenToneText(c.rx)));
    if (!e.town.empty()) line += QStringLiteral(", %1").arg(Q(e.town));
    // The distance prints with one decimal, followed by the compass point of the bearing, so
    // 12.345 km prints as "12.3 km" and then that point.
    if (c.distanceKm >= 0)
      line += QStringLiteral(", %1 km %2")
                  .arg(c.distanceKm, 0, 'f', 1)
                  .arg(Q(std::string(CompassPoint(c.bearing))));
    ui.Lines(line);
    for (const std::string& n : c.notes)
      ui.Lines(QStringLiteral("  line %1: note: %2").arg(e.line).arg(Q(n)));
  }
  // Reports how many usable repeaters are placed only by a 4-character locator, with the distance
  // uncertainty that length carries, rounded to whole km.
  if (choice.coarseLocators)
    ui.Lines(QStringLiteral("%1 usable repeater(s) are placed by a 4-character locator only: "
                            "their distance is known to about ±%2 km")
                 .arg(choice.coarseLocators)
                 .arg(std::lround(LocatorUncertaintyKm(4))));
  ui.Lines(TotalsLine(choice));

  const bool json = o.Flag(QStringLiteral("--json"));
  // finish returns the status unchanged without --json. With --json it first prints the summary,
  // in which `written` tells whether the data file was saved. It captures by reference, so it
  // reports the band and totals as they stand when it is called.
  auto finish = [&](int status, bool written) {
    if (!json) return status;
    QJsonObject out;
    out[QStringLiteral("file")] = o.input;
    out[QStringLiteral("layout")] = Q(dir.layout);
    out[QStringLiteral("output")] = o.output();
    out[QStringLiteral("written")] = written;
    out[QStringLiteral("band")] = data.band.variant;
    out[QStringLiteral("radiusKm")] = request.radiusKm;
    QJsonArray route;
    for (const GeoPoint& p : request.route) route.append(QJsonArray{p.lat, p.lon});
    out[QStringLiteral("route")] = route;
    out[QStringLiteral("read")] = choice.read;
    out[QStringLiteral("withCoordinates")] = choice.withCoordinates;
    out[QStringLiteral("inRange")] = choice.inRange;
    out[QStringLiteral("usable")] = choice.usable;
    out[QStringLiteral("placed")] = choice.placed;
    QJsonObject skipped;
    // Unlike TotalsLine, the JSON `skipped` object lists every fate except Usable and Placed,
    // including those with a count of zero.
    for (int f = 0; f < kRepeaterFateCount; ++f) {
      const auto fate = static_cast<RepeaterFate>(f);
      if (fate != RepeaterFate::Usable && fate != RepeaterFate::Placed)
        skipped[Q(std::string(FateText(fate)))] = choice.fates[static_cast<size_t>(f)];
    }
    out[QStringLiteral("skipped")] = skipped;
    QJsonArray candidates;
    for (const RepeaterCandidate& c : choice.candidates)
      candidates.append(CandidateJson(c, dir.entries[c.entry]));
    out[QStringLiteral("candidates")] = candidates;
    PrintJson(env, out);
    return status;
  };
  // With nothing placed, no file is written and the run ends with kExitRefused; the JSON summary
  // is still printed.
  if (choice.placed == 0) {
    ui.Note(QStringLiteral("no repeater of %1 could be placed; nothing written").arg(o.input));
    return finish(kExitRefused, false);
  }
  // The new table replaces the data's channels, and only after that are the channel references
  // repointed to it, before saving.
  data.channels = table;
  RepointChannelRefs(data);
  if (!SaveDataFile(data, o.output(), env, ui)) return finish(kExitUsage, false);
  // The card is drawn only after the data file is saved. A card failure returns the usage status
  // while `written` stays true, since the data file already exists.
  if (o.values.Has(QStringLiteral("--card"))) {
    // The card's title is "--all" or the places joined by " - ", for example "Albuquerque - Santa
    // Fe - Taos".
    const QString where =
        request.all ? QStringLiteral("--all") : places.join(QStringLiteral(" - "));
    if (!WriteCard(o, dir, choice, where, ui, env)) return finish(kExitUsage, true);
  }
  return finish(kExitOk, true);
}

}  // namespace

const CliCommand& NearCommand() {
  // Built once on the first call and returned by reference from then on; the options carry their
  // own value checks, fallbacks and completions.
  static const CliCommand command{
      .name = QStringLiteral("near"),
      .summary = QStringLiteral("make channels of the repeaters near a place or along a route\n"
                                "from a downloaded repeater directory"),
      .description = QStringLiteral(
          "Reads a repeater directory file (CSV or JSON, its layout told by its columns) and\n"
          "places the repeaters the radio can use within the radius of a place, or of a\n"
          "route's legs, into channels: the nearest first (along a route, in the route's\n"
          "order). A place is coordinates (35.08,-106.65), a Maidenhead locator (DM65pc) or\n"
          "a town of the directory itself. Usable: analog FM, output and input inside the\n"
          "band's receive and transmit ranges, on the air and open unless asked otherwise.\n"
          "The uplink tone becomes the transmit tone (a tone within 0.1 Hz of the radio's\n"
          "table is taken as that tone); duplicates within 1 km count once; names come\n"
          "from the callsign. Each placed channel is listed on standard error, followed by\n"
          "one line of totals: read, with coordinates, in range, usable, placed, and each\n"
          "reason a row was left out. Nothing is looked up on a network."),
      .options = {OutputOption(QStringLiteral("OUT.dat"), QStringLiteral("the data file to write")),
                  {.names = {QStringLiteral("--at")},
                   .value = QStringLiteral("PLACE"),
                   .help =
                       QStringLiteral("the place: coordinates, a locator or a town of the\n"
                                      "directory (\"TOWN, REGION\" when the name is ambiguous)"),
                   .oneOf = QStringLiteral("where")},
                  {.names = {QStringLiteral("--all")},
                   .help = QStringLiteral("every usable row in file order (a directory without\n"
                                          "coordinates is already a search's answer)"),
                   .oneOf = QStringLiteral("where")},
                  {.names = {QStringLiteral("--route")},
                   .value = QStringLiteral("P1;P2;..."),
                   .help = QStringLiteral("places in order, separated by \";\" (after --at when\n"
                                          "both are given); the distance is to the nearest leg"),
                   .oneOf = QStringLiteral("where")},
                  {.names = {QStringLiteral("--radius")},
                   .value = QStringLiteral("DISTANCE"),
                   .help = QStringLiteral("in km or miles: 50km, 30mi  [50km]")},
                  {.names = {QStringLiteral("--max")},
                   .value = QStringLiteral("N"),
                   .help = QStringLiteral("place at most N channels"),
                   .check =
                       NumberCheck(1, 199, QStringLiteral("--max needs a number from 1 to 199"))},
                  {.names = {QStringLiteral("--include-closed")},
                   .help = QStringLiteral("also closed and private repeaters")},
                  {.names = {QStringLiteral("--include-off-air")},
                   .help = QStringLiteral("also repeaters listed as off the air")},
                  {.names = {QStringLiteral("--tone-squelch")},
                   .help = QStringLiteral("the downlink tone becomes the receive tone")},
                  {.names = {QStringLiteral("--names")},
                   .value = QStringLiteral("call|town"),
                   .help = QStringLiteral("channel names from the callsign or the town  [call]"),
                   .check = WordCheck({QStringLiteral("call"), QStringLiteral("town")},
                                      QStringLiteral("--names is call or town")),
                   .completion = QStringLiteral("words:call town")},
                  {.names = {QStringLiteral("--receive-only-too")},
                   .help = QStringLiteral("a repeater whose input the radio cannot transmit on\n"
                                          "becomes a receive-only channel (transmit off)")},
                  {.names = {QStringLiteral("--into")},
                   .value = QStringLiteral("BASE.dat"),
                   .help = QStringLiteral("add the channels into this data file's free channels;\n"
                                          "without it, new data hold only the repeaters"),
                   .file = FileUse::Input,
                   .completion = QStringLiteral("files:dat"),
                   .oneOf = QStringLiteral("base")},
                  {.names = {QStringLiteral("--band")},
                   .value = QStringLiteral("N"),
                   .help = QStringLiteral("the band variant of the new data  [1]"),
                   .check = NumberCheck(
                       0, 255, QStringLiteral("--band needs a band variant from 0 to 255")),
                   .oneOf = QStringLiteral("base")},
                  {.names = {QStringLiteral("--card")},
                   .value = QStringLiteral("CARD.pdf"),
                   .help = QStringLiteral("also write a pocket card of the channels (kd52l-pdf)"),
                   .file = FileUse::Output,
                   .completion = QStringLiteral("files:pdf")},
                  {.names = {QStringLiteral("--language")},
                   .value = QStringLiteral("L"),
                   .help = QStringLiteral("english or chinese: the card's language  [english]"),
                   .fallback = QStringLiteral("english"),
                   .check = WordCheck({QStringLiteral("english"), QStringLiteral("chinese")},
                                      QStringLiteral("--language is english or chinese")),
                   .completion = QStringLiteral("words:english chinese")},
                  {.names = {QStringLiteral("--json")},
                   .help = QStringLiteral("print the totals and every row with its distance and\n"
                                          "fate as JSON on standard output")},
                  EditionOption(QStringLiteral("the program edition  [a]"))},
      .file = QStringLiteral("DIRECTORY"),
      .fileMissing = QStringLiteral("the repeater directory file is missing"),
      .examples = QStringLiteral(
          "Examples:\n"
          "  kd52l-cli near rptrs.csv --at 35.08,-106.65 --radius 30mi -o abq.dat\n"
          "  kd52l-cli near rptrs.json --route \"Albuquerque;Santa Fe;Taos\" -o trip.dat\n"
          ""),
      .exitStatus = QStringLiteral(
          "Exit status: 0 channels were placed and written, 1 no repeater could be placed\n"
          "(nothing written), 2 a usage mistake or a file that cannot be used.\n"
          ""),
      .oneRequired = {QStringLiteral("where")},
      .check = [](const CliOptions& o) -> std::optional<QString> {
        // This check runs on the parsed options. --into excludes --band, and --all excludes --at
        // and --route. At least one of them must be given, while --at and --route may be combined.
        if (o.values.Has(QStringLiteral("--into")) && o.values.Has(QStringLiteral("--band")))
          return QStringLiteral("--into and --band exclude each other: the base file has its band");
        const bool at = o.values.Has(QStringLiteral("--at"));
        const bool all = o.values.Has(QStringLiteral("--all"));
        const bool route = o.values.Has(QStringLiteral("--route"));
        if (all && (at || route))
          return QStringLiteral("--all takes every row: no --at or --route");
        if (!all && !at && !route)
          return QStringLiteral("say where: --at PLACE, --route P1;P2;... or --all");
        return std::nullopt;
      },
      .run = RunNear,
  };
  return command;
}

}  // namespace kd52l::cli
