#include "dialogs/transfer_windows.h"

#include <QPointer>
#include <QWidget>

#include "core/app_context.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_progress.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"

namespace kd52l {

void AttachPasswordDialog(AppContext& app, TransferEngine& engine, QWidget* parent) {
  QPointer<QWidget> owner(parent);
  engine.SetPasswordPrompt([&app, owner] {
    FrmPassWord dialog(app.messages, app.data.password, owner);
    dialog.exec();
    return dialog.Loaded();
  });
}

void RunTransferWithProgress(AppContext& app, TransferEngine& engine, QWidget* parent) {
  FrmProgress progress(
      app.messages, app.ui, app.data.transferMode, [&engine] { engine.SendProgram(); }, parent);
  const QMetaObject::Connection shown =
      QObject::connect(&engine, &TransferEngine::ProgressChanged, &progress, [&progress](int p) {
        if (progress.isVisible()) progress.SetProgressValue(p);
      });
  const QMetaObject::Connection ending = QObject::connect(
      &engine, &TransferEngine::TransferEnding, &progress, [&progress] { progress.Unload(); });
  progress.exec();
  QObject::disconnect(shown);
  QObject::disconnect(ending);
}

std::unique_ptr<RadioCommands> MakeRadioCommandsWithWindows(AppContext& app, TransferEngine& engine,
                                                            QWidget* parent) {
  AttachPasswordDialog(app, engine, parent);
  QPointer<QWidget> owner(parent);
  return std::make_unique<RadioCommands>(
      app, engine, [&app, &engine, owner] { RunTransferWithProgress(app, engine, owner); });
}

}  // namespace kd52l
