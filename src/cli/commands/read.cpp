#include "cli/commands/commands.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "core/address_text.h"
#include "core/record_text.h"
#include "files/snapshot.h"
#include "link/port_list.h"
#include "link/radio_job.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "model/value_codecs.h"
#include "model/write_check.h"

namespace kd52l::cli {

namespace {

// read --json: what a script needs to know of the read, whether it
// succeeded or not.
QJsonObject ReadJson(const CliOptions& o, RadioSession& session, bool ok, const QString& reason,
                     double seconds) {
  const RadioData& data = session.data();
  QJsonObject json;
  json[QStringLiteral("port")] = o.port();
  json[QStringLiteral("result")] = ok ? QStringLiteral("ok") : QStringLiteral("failed");
  json[QStringLiteral("reason")] = reason;
  json[QStringLiteral("seconds")] = std::round(seconds * 1000.0) / 1000.0;
  if (!data.identity.model.empty()) {
    json[QStringLiteral("model")] = QString::fromLatin1(data.identity.model);
    json[QStringLiteral("version")] = QString::fromLatin1(data.identity.version);
    json[QStringLiteral("band")] = data.identity.bandVariant;
    json[QStringLiteral("bandText")] =
        QString::fromStdString(BandPlan(*data.profile).BandString(data.identity.bandVariant));
  }
  if (!ok) return json;
  json[QStringLiteral("blocks")] = ReadBlockCount(data.image);
  json[QStringLiteral("file")] = o.output();
  if (!o.Text(QStringLiteral("--image")).isEmpty())
    json[QStringLiteral("image")] = o.Text(QStringLiteral("--image"));
  QJsonArray channels;
  for (const ChannelRecord& c : data.channels.records) {
    if (IsVfo(c) || c.Valid != 1) continue;
    QJsonObject channel;
    channel[QStringLiteral("channel")] = c.ChID;
    channel[QStringLiteral("receive")] = QString::fromStdString(DecimalText(c.RxFre, 5));
    const double transmit = c.ShiftDir == 1   ? c.RxFre + c.OffsetFre
                            : c.ShiftDir == 2 ? c.RxFre - c.OffsetFre
                                              : c.RxFre;
    channel[QStringLiteral("transmit")] = QString::fromStdString(DecimalText(transmit, 5));
    channel[QStringLiteral("name")] = CleanRecordText(c.Name);
    channels.append(channel);
  }
  json[QStringLiteral("channels")] = channels;
  return json;
}

int RunRead(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  PasswordSource password = PasswordOf(o, env);
  if (!PortNameUsable(o.port(), env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;
  if (!o.Text(QStringLiteral("--image")).isEmpty() &&
      !OutputPlaceUsable(o.Text(QStringLiteral("--image")), ui))
    return kExitUsage;
  const QString device = DeviceForPort(o.port(), env.programFolder);
  // The read is the job a batch read runs on each of its ports.
  struct ReadEnd : JobReport {
    ReadEnd(CliUi& ui, const EditionProfile& profile, const PasswordSource& password)
        : ui(ui), profile(profile), password(password) {}
    CliUi& ui;
    const EditionProfile& profile;
    const PasswordSource& password;
    bool read = false;
    QString reason;
    void Failed(JobStep step, TransferSeat&, const TransferResult& result, int) override {
      reason = FailureLine(result, profile, password);
      if (step == JobStep::Agree) {
        ui.Note(QStringLiteral("verify: the blocks could not be read again"));
        reason = QStringLiteral("verify: ") + reason;
      }
    }
    void NeverAgreed(TransferSeat&, const std::vector<int>& doubtful) override {
      QStringList addresses;
      for (int a : doubtful) addresses << AddressText(a);
      reason = QStringLiteral("verify: %1 block(s) never read the same twice: %2")
                   .arg(addresses.size())
                   .arg(addresses.join(QStringLiteral(", ")));
      ui.Note(reason);
    }
    void Read(TransferSeat& seat) override {
      read = true;
      TakeSnapshot(seat.Data());
    }
  } report(ui, ProfileOf(o), password);
  JobPlan plan;
  plan.goal = JobPlan::Goal::Read;
  // The block checksum is an 8-bit sum: two changes that cancel pass it.
  // --verify reads every block again; one that differs is read until two
  // readings agree, at most four readings in all.
  plan.agree = o.Flag(QStringLiteral("--verify"));
  SessionSeats seats(ProfileOf(o), env.messagesFolder, ui, device, password, env.dataFolder);
  RadioJob job(plan, report, [&](JobStep step) -> TransferSeat& { return seats.For(step); });
  QElapsedTimer clock;
  clock.start();
  RunToEnd(job);
  RadioSession& session = SessionOf(*job.Seat());
  auto result = [&](int status, const QString& reason) {
    if (o.Flag(QStringLiteral("--json"))) {
      PrintJson(env, ReadJson(o, session, status == kExitOk, reason,
                              static_cast<double>(clock.nsecsElapsed()) / 1e9));
    }
    return status;
  };
  if (!report.read) return result(kExitRadio, report.reason);
  if (plan.agree) ui.Note(QStringLiteral("verified: every block read the same twice"));
  if (!SaveDataFile(session.data(), o.output(), env, ui)) {
    return result(kExitUsage, QStringLiteral("cannot write the data file"));
  }
  if (!o.Text(QStringLiteral("--image")).isEmpty() &&
      !SaveImage(session.data().image, o.Text(QStringLiteral("--image")), env, ui)) {
    return result(kExitUsage, QStringLiteral("cannot write the image"));
  }
  return result(kExitOk, QString());
}

}  // namespace

const CliCommand& ReadCommand() {
  static const CliCommand command{
      .name = QStringLiteral("read"),
      .summary = QStringLiteral("read the radio into a data file (and its raw memory image)"),
      .description = QStringLiteral(
          "Reads the radio as the program's Read command does: handshake, password\n"
          "check, the channel bitmaps, then the options, the VFO and every channel in\n"
          "use. The radio's band variant is taken over and the data are written to\n"
          "FILE.dat as \"Save As\" writes them."),
      .options =
          [] {
            QList<OptionDecl> options{
                PortOption(QStringLiteral("the radio's serial port")),
                OutputOption(QStringLiteral("FILE.dat"), QStringLiteral("the data file to write")),
                {.names = {QStringLiteral("--image")},
                 .value = QStringLiteral("FILE.img"),
                 .help = QStringLiteral("also save the memory image the read filled (16384 bytes;\n"
                                        "blocks a read does not fetch are 0)"),
                 .file = FileUse::Output,
                 .completion = QStringLiteral("files:img")},
                {.names = {QStringLiteral("--verify")},
                 .help = QStringLiteral("read the memory a second time and compare; blocks that\n"
                                        "differ are read again, and one that never reads the\n"
                                        "same twice fails the read (exit 1)")},
                {.names = {QStringLiteral("--json")},
                 .help =
                     QStringLiteral("also print the result as JSON on standard output (the\n"
                                    "read's port, model, band, blocks, seconds and channels)")}};
            return options + RadioOptions();
          }(),
      .examples =
          QStringLiteral("Examples:\n"
                         "  kd52l-cli read --port /dev/ttyUSB0 -o radio.dat --image radio.img\n"
                         "  kd52l-cli read --port COM33 --password 1234 -o radio.dat\n"
                         ""),
      .run = RunRead,
  };
  return command;
}

}  // namespace kd52l::cli
