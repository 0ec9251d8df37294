#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "cli/stop_note.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "link/port_list.h"
#include "link/radio_job.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/edition_profile.h"
#include "model/write_check.h"

namespace kd52l::cli {

namespace {

QString Counted(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The first line of --plan: how much a write would change, by area.
QString PlanTotals(const DocumentComparison& comparison) {
  if (comparison.mismatch != CompareMismatch::None)
    return QStringLiteral("total: the radio is for other data altogether");
  qsizetype channels = 0;
  bool vfo = false;
  for (const ChannelDifference& d : comparison.channels) {
    if (d.channel == 0) {
      vfo = true;
    } else {
      ++channels;
    }
  }
  QString line =
      QStringLiteral("total: %1, %2, %3 changed")
          .arg(Counted(channels, "channel", "channels"),
               Counted(static_cast<qsizetype>(comparison.options.size()), "option", "options"),
               Counted(static_cast<qsizetype>(comparison.scan.size()), "scan setting",
                       "scan settings"));
  if (vfo) line += QStringLiteral(", and the VFO");
  if (comparison.powerOnTextDiffers) line += QStringLiteral(", and the power-on text");
  return line;
}

// What a single write says of each step, and its exit status.
class WriteReport : public JobReport {
 public:
  WriteReport(const CliOptions& o, CliUi& ui, const CliEnvironment& env, const RadioData& loaded)
      : o_(o),
        ui_(ui),
        env_(env),
        loaded_(loaded),
        verify_(!o.Flag(QStringLiteral("--no-verify"))) {}

  int status = kExitOk;

  void Failed(JobStep step, TransferSeat&, const TransferResult& result, int) override {
    switch (step) {
      case JobStep::Look:
        ui_.Note(QStringLiteral("the radio could not be read; nothing was written"));
        status = o_.Flag(QStringLiteral("--plan")) ? kExitUsage : kExitRadio;
        return;
      case JobStep::Backup:
        ui_.Note(QStringLiteral("the backup failed; nothing was written to the radio"));
        status = kExitRadio;
        return;
      case JobStep::Write:
        status = result.end == TransferEnd::NotStarted ? kExitUsage : kExitRadio;
        return;
      case JobStep::ReadBack:
        ui_.Note(QStringLiteral("verify: the written blocks could not be read back"));
        status = kExitRadio;
        return;
      case JobStep::Read:
      case JobStep::Agree:
        status = kExitRadio;
        return;
    }
  }

  bool Compared(JobStep, TransferSeat& look, const DocumentComparison& comparison) override {
    if (o_.Flag(QStringLiteral("--plan"))) {
      const MessageTable messages(env_.messagesFolder);
      QStringList lines = CompareLines(comparison, look.Data(), loaded_, messages);
      // The totals first, so a long list need not be counted by hand.
      if (!lines.isEmpty()) lines.prepend(PlanTotals(comparison));
      if (env_.out) {
        for (const QString& line : lines)
          env_.out((TerminalText(line) + QLatin1Char('\n')).toUtf8());
      }
      ui_.Note(comparison.Equal()
                   ? QStringLiteral("the radio already holds %1; nothing was written").arg(o_.input)
                   : QStringLiteral("a write of %1 would change %2 block(s); nothing was written")
                         .arg(o_.input)
                         .arg(comparison.differingBlocks.size()));
      status = comparison.Equal() ? kExitOk : kExitDifferent;
      return false;
    }
    if (comparison.Equal()) {
      ui_.Note(QStringLiteral("unchanged: the radio already holds %1").arg(o_.input));
      return false;
    }
    return true;
  }

  bool BackedUp(TransferSeat& backup) override {
    const QString file = o_.Text(QStringLiteral("--backup"));
    if (!SaveImage(backup.Data().image, file, env_, ui_)) {
      ui_.Note(QStringLiteral("nothing was written to the radio"));
      status = kExitUsage;
      return false;
    }
    ui_.Note(QStringLiteral("the radio's memory before the write is saved in %1").arg(file));
    return true;
  }

  void EncodeFailed(const EncodeResult& encoded) override {
    ReportEncodeFailure(encoded, env_, ui_);
  }

  // Stopped from the radio's first answer on, the user learns what the
  // radio may hold before the program is gone.
  void WriteStarting(TransferSeat& seat) override {
    TransferEngine& engine = SessionOf(seat).engine();
    QObject::connect(&engine, &TransferEngine::ProgressChanged, &engine,
                     [this](int percent) { SetStopNote(StoppedWriteText(percent)); });
  }

  QString StoppedWriteText(int percent) const {
    return percent == 0 ? QStringLiteral(
                              "stopped as the write of %1 began: the radio may hold part of "
                              "the new data; write %1 again before using the radio")
                              .arg(o_.input)
                        : QStringLiteral(
                              "stopped during the write of %1: the radio now holds part of the "
                              "new data and part of what it held; write %1 again before using "
                              "the radio")
                              .arg(o_.input);
  }
  void WriteEnded() override { ClearStopNote(); }

  void Written(const TransferResult& write, int blocks, bool readBack,
               const std::vector<BlockDifference>& differences) override {
    if (!readBack) return;
    // Asked for with --no-verify: a write that met trouble is read back all the same.
    if (!verify_ && write.trouble)
      ui_.Note(
          QStringLiteral("the write met trouble on the line: the written blocks are read back"));
    for (const BlockDifference& d : differences) ui_.Note(DescribeDifference(d));
    if (!differences.empty()) {
      ui_.Note(QStringLiteral("verify failed: %1 of %2 written blocks differ")
                   .arg(differences.size())
                   .arg(blocks));
      // What those blocks hold, and what to do.
      std::vector<int> differing;
      for (const BlockDifference& d : differences) differing.push_back(d.block);
      const MessageTable messages(env_.messagesFolder);
      for (const QString& line :
           DifferingBlocksText(messages, differing).split(QStringLiteral("\r\n")))
        ui_.Note(line);
      status = kExitRadio;
      return;
    }
    ui_.Note(QStringLiteral("verified: the radio holds all %1 written blocks").arg(blocks));
  }

 private:
  const CliOptions& o_;
  CliUi& ui_;
  const CliEnvironment& env_;
  const RadioData& loaded_;
  bool verify_;
};

int RunWrite(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  PasswordSource password = PasswordOf(o, env);
  const EditionProfile& profile = ProfileOf(o);
  RadioData loaded(profile);
  if (!LoadDataToWrite(loaded, o.input, env, ui)) return kExitUsage;
  if (!PortNameUsable(o.port(), env, ui)) return kExitUsage;
  const QString backup = o.Text(QStringLiteral("--backup"));
  if (!backup.isEmpty() && !OutputPlaceUsable(backup, ui)) return kExitUsage;
  const QString device = DeviceForPort(o.port(), env.programFolder);

  JobPlan plan;
  plan.goal = JobPlan::Goal::Write;
  plan.look = o.Flag(QStringLiteral("--plan")) || o.Flag(QStringLiteral("--if-different"));
  plan.backup = !backup.isEmpty();
  // A script has nobody to look, so the written blocks are read back unless
  // the user says otherwise (a write that met trouble on the line always is).
  plan.readBack = !o.Flag(QStringLiteral("--no-verify"));
  plan.loaded = &loaded;
  WriteReport report(o, ui, env, loaded);
  SessionSeats seats(profile, env.messagesFolder, ui, device, password, env.dataFolder);
  RadioJob job(plan, report, [&](JobStep step) -> TransferSeat& { return seats.For(step); });
  RunToEnd(job);
  return report.status;
}

}  // namespace

const CliCommand& WriteCommand() {
  static const CliCommand command{
      .name = QStringLiteral("write"),
      .summary = QStringLiteral("write a data file to the radio and read the written blocks back\n"
                                "to verify them (optionally backing up first)"),
      .description = QStringLiteral(
          "Writes FILE.dat to the radio as the program's Write command does: the data\n"
          "are encoded into a cleared image and the blocks the encoders marked are sent.\n"
          "The radio must report the data file's band variant. The written blocks are\n"
          "then read back and compared (--no-verify leaves that out)."),
      .options =
          [] {
            QList<OptionDecl> options{
                PortOption(QStringLiteral("the radio's serial port")),
                {.names = {QStringLiteral("--backup")},
                 .value = QStringLiteral("FILE.img"),
                 .help = QStringLiteral("first read the radio's whole memory (all 1024 blocks,\n"
                                        "the channel bitmaps first) and save it; nothing is\n"
                                        "written when that read fails"),
                 .file = FileUse::Output,
                 .completion = QStringLiteral("files:img")},
                {.names = {QStringLiteral("--verify")},
                 .help = QStringLiteral("afterwards read back every block that was written and\n"
                                        "compare it byte for byte; any difference exits 1 (the\n"
                                        "default)")},
                {.names = {QStringLiteral("--no-verify")},
                 .help = QStringLiteral("do not read the written blocks back after a clean write\n"
                                        "(one that met trouble on the line always is)")},
                {.names = {QStringLiteral("--plan")},
                 .help = QStringLiteral("only read the radio and print what the write would\n"
                                        "change, one line per difference; writes nothing; exits\n"
                                        "0 nothing to change, 1 changes, 2 a failure"),
                 .oneOf = QStringLiteral("plan")},
                {.names = {QStringLiteral("--if-different")},
                 .help = QStringLiteral("read the radio first and write only when it does not\n"
                                        "already hold the data (\"unchanged\" otherwise)"),
                 .oneOf = QStringLiteral("plan")}};
            return options + RadioOptions();
          }(),
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples =
          QStringLiteral("Examples:\n"
                         "  kd52l-cli write --port ttyUSB0 fleet.dat --backup before.img\n"
                         "  kd52l-cli write --port COM33 --edition b --retries 2 fleet.dat\n"
                         ""),
      .check = [](const CliOptions& o) -> std::optional<QString> {
        if (!o.Flag(QStringLiteral("--plan"))) return std::nullopt;
        for (const char* other : {"--backup", "--verify", "--no-verify", "--if-different"}) {
          if (o.values.Has(QLatin1String(other)))
            return QStringLiteral("--plan writes nothing: it takes no %1")
                .arg(QLatin1String(other));
        }
        return std::nullopt;
      },
      .run = RunWrite,
  };
  return command;
}

}  // namespace kd52l::cli
