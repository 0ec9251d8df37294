#include "link/radio_commands.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/radio_backup.h"
#include "core/ui.h"
#include "link/link_messages.h"
#include "link/transfer_engine.h"
#include "model/comm_data.h"
#include "model/data_check.h"
#include "model/write_check.h"

namespace kd52l {

RadioCommands::RadioCommands(AppContext& app, TransferEngine& engine,
                             std::function<void()> runTransfer)
    : app_(app), engine_(engine), runTransfer_(std::move(runTransfer)) {
  // What follows the end of a transfer in the window is the command's; the
  // engine only says what ended.
  readApplied_ = QObject::connect(&engine_, &TransferEngine::ReadApplied, &engine_, [this] {
    if (hooks.takeSnapshot) hooks.takeSnapshot();
    if (hooks.showListByData) hooks.showListByData();
  });
  modelInfoRead_ = QObject::connect(&engine_, &TransferEngine::ModelInfoRead, &engine_, [this] {
    if (hooks.showModelInfo) hooks.showModelInfo();
  });
}

RadioCommands::~RadioCommands() {
  QObject::disconnect(readApplied_);
  QObject::disconnect(modelInfoRead_);
}

bool RadioCommands::OpenPort(int16_t mode) {
  app_.data.transferMode = mode;
  if (engine_.OpenCommPort()) return true;
  app_.data.transferMode = kTransferIdle;
  return false;
}

bool RadioCommands::OpenPortAndConfirm(int16_t mode, BuiltinText confirmation) {
  if (!OpenPort(mode)) return false;
  if (app_.ui.Show(app_.messages.Builtin(confirmation), UiButtons::OkCancel, UiIcon::Question) ==
      UiAnswer::Ok)
    return true;
  engine_.CloseCommPort();
  app_.data.transferMode = kTransferIdle;
  return false;
}

bool RadioCommands::RunTransfer() {
  bool success = false;
  const QMetaObject::Connection outcome =
      QObject::connect(&engine_, &TransferEngine::TransferFinished, &engine_,
                       [&success](int, bool ok) { success = ok; });
  if (runTransfer_) {
    runTransfer_();
  } else {
    QEventLoop loop;
    QObject::connect(&engine_, &TransferEngine::TransferFinished, &loop, &QEventLoop::quit);
    // Started from the loop, so that a transfer ending at once still finds it running.
    QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
    loop.exec();
  }
  QObject::disconnect(outcome);
  return success;
}

void RadioCommands::KeepBackup() {
  if (backupFolder_.isEmpty()) return;
  const QString folder = backupFolder_;
  const BackupResult backup = WriteReadBackup(app_.data, folder);
  if (backup.ok) return;
  // The read itself went well and its data stay in the program; only the
  // safety copy is missing, which the user should know once.
  app_.ui.Show(app_.messages.Message(kMsgBackupFailed).arg(QDir::toNativeSeparators(folder)) +
                   QStringLiteral("\r\n") + FileCauseText(app_.messages, backup.failure.cause),
               UiButtons::Ok, UiIcon::Warning);
}

void RadioCommands::CheckWrite(const RadioImage& written, const std::vector<int>& sent) {
  RadioData& data = app_.data;
  const auto notConfirmed = [this] {
    app_.ui.Show(app_.messages.Message(kMsgWriteFailed) + QStringLiteral("\r\n") +
                     app_.messages.Message(kMsgVerifyNotRead),
                 UiButtons::Ok, UiIcon::Critical);
  };
  data.transferMode = kTransferVerify;
  if (!engine_.OpenCommPort()) {
    data.transferMode = kTransferIdle;
    notConfirmed();
    return;
  }
  MarkBlocksToCheck(data.blocks, sent);
  data.image.Clear();
  const bool readBack = RunTransfer();
  const RadioImage radio = data.image;
  // The transfer buffer holds the data written again, as after any write.
  data.image = written;
  if (!readBack) {
    notConfirmed();
    return;
  }
  const std::vector<BlockDifference> differences = CompareWrittenBlocks(written, radio, sent);
  if (differences.empty()) {
    app_.ui.Show(app_.messages.Message(kMsgWriteDone) + QStringLiteral("\r\n") +
                     app_.messages.Message(kMsgVerifyMatches).arg(sent.size()),
                 UiButtons::Ok);
    return;
  }
  constexpr size_t kListed = 16;
  QString text = app_.messages.Message(kMsgWriteFailed) + QStringLiteral("\r\n") +
                 app_.messages.Message(kMsgVerifyDiffers);
  for (size_t i = 0; i < differences.size() && i < kListed; ++i) {
    const QString address = QString::number(differences[i].block, 16).toUpper();
    text += QStringLiteral("\r\n0x") + address.rightJustified(4, QLatin1Char('0'));
  }
  if (differences.size() > kListed) {
    text += QStringLiteral("\r\n") +
            app_.messages.Message(kMsgMoreProblems).arg(differences.size() - kListed);
  }
  app_.ui.Show(text, UiButtons::Ok, UiIcon::Critical);
}

void RadioCommands::mnuProRead_Click() {
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  if (hooks.askUnsavedChanges) hooks.askUnsavedChanges();
  if (!OpenPortAndConfirm(kTransferRead, BuiltinText::ReadConfirm)) return;
  ClearCommData(app_.data);
  if (!verifyAfterRead_) {
    if (RunTransfer()) KeepBackup();
    return;
  }
  engine_.SetReadApplyHeld(true);
  const bool read = RunTransfer();
  engine_.SetReadApplyHeld(false);
  if (!read || !ConfirmRead(app_.data.image)) return;
  app_.data.transferMode = kTransferRead;
  engine_.ApplyRead();
  app_.data.transferMode = kTransferIdle;
  KeepBackup();
}

bool RadioCommands::ReadBlocksAgain(const std::vector<int>& addresses) {
  RadioData& data = app_.data;
  if (!OpenPort(kTransferVerify)) return false;
  MarkBlocksToCheck(data.blocks, addresses);
  data.image.Clear();
  return RunTransfer();
}

bool RadioCommands::ConfirmRead(const RadioImage& first) {
  RadioData& data = app_.data;
  ReadAgreement agreement(first);
  // The second reading of every block, then two more for those that differ:
  // noise that hits the same block three times over is no noise.
  constexpr int kReadings = 4;
  for (int round = 1; round < kReadings && !agreement.Doubtful().empty(); ++round) {
    if (!ReadBlocksAgain(agreement.Doubtful())) {
      data.image = first;
      app_.ui.Show(app_.messages.Message(kMsgReadFailed), UiButtons::Ok);
      return false;
    }
    agreement.Add(data.image);
  }
  data.image = agreement.Image();
  const std::vector<int>& doubtful = agreement.Doubtful();
  if (doubtful.empty()) return true;
  QString text = app_.messages.Message(kMsgReadFailed) + QStringLiteral("\r\n") +
                 app_.messages.Message(kMsgReadNeverSame);
  constexpr size_t kListed = 16;
  for (size_t i = 0; i < doubtful.size() && i < kListed; ++i) {
    const QString address = QString::number(doubtful[i], 16).toUpper();
    text += QStringLiteral("\r\n0x") + address.rightJustified(4, QLatin1Char('0'));
  }
  if (doubtful.size() > kListed) {
    text += QStringLiteral("\r\n") +
            app_.messages.Message(kMsgMoreProblems).arg(doubtful.size() - kListed);
  }
  app_.ui.Show(text, UiButtons::Ok, UiIcon::Critical);
  return false;
}

bool RadioCommands::ReadForCompare(RadioData& into) {
  RadioData& data = app_.data;
  // The engine reads into the document; it is put back whole afterwards, so
  // nothing the user has open changes, saved or not.
  const RadioData kept = data;
  const RadioCommandHooks keptHooks = hooks;
  hooks = {};
  bool read = false;
  if (OpenPort(kTransferRead)) {
    ClearCommData(data);
    read = RunTransfer();
    if (read) {
      KeepBackup();
      into = data;
    }
  }
  hooks = keptHooks;
  // A password asked for this radio is the one to use with it next time.
  const std::string password = data.password;
  data = kept;
  data.password = password;
  data.transferMode = kTransferIdle;
  return read;
}

void RadioCommands::MnuProWrite_Click() {
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  // Damaged values (a data file has no checksum) are never sent: the radio
  // would take them as settings. Nothing is opened or asked.
  const std::vector<DataProblem> problems = CheckData(app_.data);
  if (const auto refused = Refusals(problems); !refused.empty()) {
    app_.ui.Show(DataProblemsText(app_.messages, kMsgDamagedOnWrite, refused), UiButtons::Ok,
                 UiIcon::Critical);
    return;
  }
  // Settings outside the lists that a radio can hold all the same (one read
  // from a radio gives them back): the user decides.
  if (const auto warned = Warnings(problems); !warned.empty()) {
    const QString text = DataProblemsText(app_.messages, kMsgUnlistedOnWrite, warned) +
                         QStringLiteral("\r\n") + app_.messages.Message(kMsgWriteUnlisted);
    if (app_.ui.Show(text, UiButtons::YesNo, UiIcon::Warning) != UiAnswer::Yes) return;
  }
  if (!OpenPortAndConfirm(kTransferWrite, BuiltinText::WriteConfirm)) return;
  ClearCommData(app_.data);
  const EncodeResult encoded = SetCommData(app_.data);
  if (!encoded.ok) {
    // Nothing is sent. The port stays open and the mode stays "write" until
    // the next transfer opens the port and sets its own mode.
    app_.ui.Show(QString::fromStdString(encoded.error));
    if (!encoded.values.empty()) {
      app_.ui.Show(DataProblemsText(app_.messages, kMsgCannotEncodeValue, encoded.values),
                   UiButtons::Ok, UiIcon::Critical);
    }
    return;
  }
  const RadioImage written = app_.data.image;
  const std::vector<int> sent = BlocksToWrite(app_.data.blocks, app_.data.image);
  // The radio's one-byte acknowledge names no block: after a resend, a
  // time-out or stray bytes a late or doubled acknowledge may have counted a
  // block as written that was not. Such a write is read back before it is
  // called a success, whatever "Verify after write" says; a clean one only
  // with it.
  engine_.SetWriteSuccessHeld(verifyAfterWrite_);
  engine_.SetSuccessHeldAfterTrouble(true);
  const bool wrote = RunTransfer();
  engine_.SetWriteSuccessHeld(false);
  engine_.SetSuccessHeldAfterTrouble(false);
  if (wrote && (verifyAfterWrite_ || engine_.SawTrouble())) CheckWrite(written, sent);
}

void RadioCommands::ReadRMGDataFromRadio() {
  if (!OpenPort(kTransferInfo)) return;
  ClearCommData(app_.data);
  engine_.SendProgram();
}

}  // namespace kd52l
