#include "link/radio_commands.h"

#include <QEventLoop>
#include <QTimer>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/ui.h"
#include "link/transfer_engine.h"
#include "model/comm_data.h"
#include "model/data_check.h"

namespace kd52l {

RadioCommands::RadioCommands(AppContext& app, TransferEngine& engine,
                             std::function<void()> runTransfer)
    : app_(app), engine_(engine), runTransfer_(std::move(runTransfer)) {}

void RadioCommands::RunTransfer() {
  if (runTransfer_) {
    runTransfer_();
    return;
  }
  QEventLoop loop;
  QObject::connect(&engine_, &TransferEngine::TransferFinished, &loop, &QEventLoop::quit);
  // Started from the loop, so that a transfer ending at once still finds it running.
  QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
  loop.exec();
}

void RadioCommands::mnuProRead_Click() {
  const RadioCommandHooks& hooks = engine_.hooks;
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  if (hooks.askUnsavedChanges) hooks.askUnsavedChanges();
  app_.data.transferMode = kTransferRead;
  if (!engine_.OpenCommPort()) {
    app_.data.transferMode = kTransferIdle;
    return;
  }
  if (app_.ui.Show(app_.messages.Builtin(BuiltinText::ReadConfirm), UiButtons::OkCancel,
                   UiIcon::Question) != UiAnswer::Ok) {
    engine_.CloseCommPort();
    app_.data.transferMode = kTransferIdle;
    return;
  }
  ClearCommData(app_.data);
  RunTransfer();
}

void RadioCommands::MnuProWrite_Click() {
  const RadioCommandHooks& hooks = engine_.hooks;
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  // Damaged values (a data file has no checksum) are never sent: the radio
  // would take them as settings. Nothing is opened or asked.
  if (const auto problems = CheckData(app_.data); !problems.empty()) {
    app_.ui.Show(DataProblemsText(app_.messages, kMsgDamagedOnWrite, problems), UiButtons::Ok,
                 UiIcon::Critical);
    return;
  }
  app_.data.transferMode = kTransferWrite;
  if (!engine_.OpenCommPort()) {
    app_.data.transferMode = kTransferIdle;
    return;
  }
  if (app_.ui.Show(app_.messages.Builtin(BuiltinText::WriteConfirm), UiButtons::OkCancel,
                   UiIcon::Question) != UiAnswer::Ok) {
    engine_.CloseCommPort();
    app_.data.transferMode = kTransferIdle;
    return;
  }
  ClearCommData(app_.data);
  const EncodeResult encoded = SetCommData(app_.data);
  if (!encoded.ok) {
    // Nothing is sent. The port stays open and the mode stays "write" until
    // the next transfer opens the port and sets its own mode.
    app_.ui.Show(QString::fromStdString(encoded.error));
    return;
  }
  RunTransfer();
}

void RadioCommands::ReadRMGDataFromRadio() {
  app_.data.transferMode = kTransferInfo;
  if (!engine_.OpenCommPort()) {
    app_.data.transferMode = kTransferIdle;
    return;
  }
  ClearCommData(app_.data);
  engine_.SendProgram();
}

}  // namespace kd52l
