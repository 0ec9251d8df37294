#pragma once
// The windows of a radio transfer in the programs: the password dialog that
// answers the engine's password prompt, and the modal progress window that
// starts a read or write once it is on screen, follows its progress and
// closes when it ends.

#include <memory>

class QWidget;

namespace kd52l {

class AppContext;
class RadioCommands;
class TransferEngine;

// The engine asks for the password with the password dialog, parented to `parent`.
void AttachPasswordDialog(AppContext& app, TransferEngine& engine, QWidget* parent);

// Runs the prepared read or write behind the modal progress window; returns
// when the transfer has ended.
void RunTransferWithProgress(AppContext& app, TransferEngine& engine, QWidget* parent);

// The radio commands as the programs have them: both windows attached.
std::unique_ptr<RadioCommands> MakeRadioCommandsWithWindows(AppContext& app, TransferEngine& engine,
                                                            QWidget* parent);

}  // namespace kd52l
