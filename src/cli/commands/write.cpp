#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "link/port_list.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/edition_profile.h"
#include "model/write_check.h"

namespace kd52l::cli {

namespace {

int RunWrite(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  PasswordSource password = PasswordOf(o, env);
  const EditionProfile& profile = ProfileOf(o);
  RadioData loaded(profile);
  if (!LoadDataToWrite(loaded, o.input, env, ui)) return kExitUsage;
  if (!PortNameUsable(o.port(), env, ui)) return kExitUsage;
  if (!o.Text(QStringLiteral("--backup")).isEmpty() &&
      !OutputPlaceUsable(o.Text(QStringLiteral("--backup")), ui))
    return kExitUsage;
  const QString device = DeviceForPort(o.port(), env.programFolder);

  const bool plan = o.Flag(QStringLiteral("--plan"));
  if (plan || o.Flag(QStringLiteral("--if-different"))) {
    // What the radio holds now, read as the program's Read reads it.
    RadioSession look(profile, env.messagesFolder, ui, device, password);
    StartAsTheProgram(look.data(), env.dataFolder);
    if (look.Run(kTransferRead, ReadLabel()) != RadioSession::Outcome::Done) {
      ui.Note(QStringLiteral("the radio could not be read; nothing was written"));
      return plan ? kExitUsage : kExitRadio;
    }
    const DocumentComparison comparison = CompareDocuments(look.data(), loaded);
    if (plan) {
      const MessageTable messages(env.messagesFolder);
      const QStringList lines = CompareLines(comparison, look.data(), loaded, messages);
      if (env.out) {
        for (const QString& line : lines) env.out((line + QLatin1Char('\n')).toUtf8());
      }
      ui.Note(comparison.Equal()
                  ? QStringLiteral("the radio already holds %1; nothing was written").arg(o.input)
                  : QStringLiteral("a write of %1 would change %2 block(s); nothing was written")
                        .arg(o.input)
                        .arg(comparison.differingBlocks.size()));
      return comparison.Equal() ? kExitOk : kExitDifferent;
    }
    if (comparison.Equal()) {
      ui.Note(QStringLiteral("unchanged: the radio already holds %1").arg(o.input));
      return kExitOk;
    }
  }

  if (!o.Text(QStringLiteral("--backup")).isEmpty()) {
    RadioSession backup(profile, env.messagesFolder, ui, device, password);
    const auto outcome =
        backup.Run(kTransferRead, QStringLiteral("Backup: ") + ReadLabel(), [&backup] {
          MarkWholeImage(backup.data().blocks);
          return true;
        });
    if (outcome != RadioSession::Outcome::Done) {
      ui.Note(QStringLiteral("the backup failed; nothing was written to the radio"));
      return kExitRadio;
    }
    if (!SaveImage(backup.data().image, o.Text(QStringLiteral("--backup")), env, ui)) {
      ui.Note(QStringLiteral("nothing was written to the radio"));
      return kExitUsage;
    }
    ui.Note(QStringLiteral("the radio's memory before the write is saved in %1")
                .arg(o.Text(QStringLiteral("--backup"))));
  }

  RadioSession session(profile, env.messagesFolder, ui, device, password);
  RadioData& data = session.data();
  data = loaded;
  // Say which band each side has when the radio refuses the data's band.
  const QString bandWrong = Builtin(BuiltinText::BandWrong, 1);
  ui.onShow = [&](const QString& text) {
    if (text != bandWrong) return;
    ui.Note(
        QStringLiteral("the radio reports band variant %1 (%2), %3 is for band variant %4 "
                       "(%5)")
            .arg(QString::number(data.identity.bandVariant),
                 QString::fromStdString(BandPlan(profile).BandString(data.identity.bandVariant)),
                 o.input, QString::number(data.band.variant),
                 QString::fromStdString(data.band.bandString)));
  };
  RadioImage written;
  std::vector<int> sent;
  const auto outcome = session.Run(kTransferWrite, Builtin(BuiltinText::WriteTitle, 1), [&] {
    // The Write command's encode: OpenCommPort has reset the block map for a
    // write and the image is cleared.
    const EncodeResult encoded = SetCommData(data);
    if (!encoded.ok) {
      ReportEncodeFailure(encoded, env, ui);
      return false;
    }
    written = data.image;
    sent = WriteOrder(data);
    return true;
  });
  ui.onShow = nullptr;
  if (outcome == RadioSession::Outcome::NotStarted) return kExitUsage;
  if (outcome != RadioSession::Outcome::Done) return kExitRadio;
  // The radio's one-byte acknowledge names no block, so a late or doubled
  // one can make a block count as written that was not: only reading the
  // blocks back tells, and a script has nobody to look.
  if (o.Flag(QStringLiteral("--no-verify"))) return kExitOk;

  RadioSession check(profile, env.messagesFolder, ui, device, password);
  const auto checked =
      check.Run(kTransferRead, QStringLiteral("Verify: ") + ReadLabel(), [&check, &sent] {
        MarkBlocksToCheck(check.data().blocks, sent);
        return true;
      });
  if (checked != RadioSession::Outcome::Done) {
    ui.Note(QStringLiteral("verify: the written blocks could not be read back"));
    return kExitRadio;
  }
  const std::vector<BlockDifference> differences =
      CompareWrittenBlocks(written, check.data().image, sent);
  for (const BlockDifference& d : differences) ui.Note(DescribeDifference(d));
  const size_t differing = differences.size();
  if (differing > 0) {
    ui.Note(QStringLiteral("verify failed: %1 of %2 written blocks differ")
                .arg(differing)
                .arg(sent.size()));
    return kExitRadio;
  }
  ui.Note(QStringLiteral("verified: the radio holds all %1 written blocks").arg(sent.size()));
  return kExitOk;
}

}  // namespace

const CliCommand& WriteCommand() {
  static const CliCommand command{
      .name = QStringLiteral("write"),
      .summary = QStringLiteral("write a data file to the radio (optionally backing up first and\n"
                                "verifying afterwards)"),
      .usage =
          QStringLiteral("write --port PORT FILE.dat [--backup FILE.img] [--no-verify]\n"
                         "                       [--plan | --if-different]\n"
                         "                       [--password PW] [--retries N] [--edition a|b]"),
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
                 .help = QStringLiteral("do not read the written blocks back")},
                {.names = {QStringLiteral("--plan")},
                 .help = QStringLiteral("only read the radio and print what the write would\n"
                                        "change, one line per difference; writes nothing; exits\n"
                                        "0 nothing to change, 1 changes, 2 a failure")},
                {.names = {QStringLiteral("--if-different")},
                 .help = QStringLiteral("read the radio first and write only when it does not\n"
                                        "already hold the data (\"unchanged\" otherwise)")}};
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
