#pragma once
// One transfer with the radio for the command-line companion: the program's
// own document, serial link (QSerialPort) and transfer engine, opened on one
// device. The engine runs from the application's event loop exactly as in the
// programs; its progress feeds the progress lines on standard error, and its
// password prompt asks on the terminal.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "link/qt_serial_link.h"
#include "link/transfer_engine.h"

namespace kd52l::cli {

class CliUi;

// The device to open for PORT: "COM<n>" through the program's port numbering
// and the port map of the settings file in `programFolder`; a bare name such
// as "ttyUSB0" in /dev; a path as it stands.
QString DeviceForPort(const QString& port, const QString& programFolder);

// Where the programming password comes from, shared by the transfers of one
// command (a password typed once serves the backup, the write and the check).
struct PasswordSource {
  std::optional<std::string> given;  // --password, or what was typed at the prompt
  bool mayPrompt = false;            // standard input is a terminal
};

class RadioSession {
 public:
  // `messagesFolder` holds language/english.ini, the texts of the messages.
  RadioSession(const EditionProfile& profile, const QString& messagesFolder, CliUi& ui,
               QString device, PasswordSource& password);

  RadioData& data() { return app_.data; }
  AppContext& app() { return app_; }
  TransferEngine& engine() { return engine_; }

  enum class Outcome {
    Done,        // the transfer ended successfully
    Failed,      // the port, the radio or the transfer failed (already reported)
    NotStarted,  // `prepare` refused; nothing was sent
  };

  // Runs one transfer of `mode` (read, write or model-information read) the
  // way the program's commands do: open the port, clear the image, then
  // `prepare` (encode, or choose the blocks), then "PROGRAM" and the engine's
  // handlers until the end. Returns once the transfer has ended.
  Outcome Run(int16_t mode, const QString& progressLabel,
              const std::function<bool()>& prepare = {});

  // The same transfer without waiting for it: `finished` is called once,
  // from the event loop (never from inside Start), when it has ended. Several
  // sessions on different ports run side by side in one event loop this way.
  void Start(int16_t mode, const QString& progressLabel, const std::function<bool()>& prepare,
             std::function<void(Outcome)> finished);
  bool Running() const { return running_; }

  // Why the last transfer failed, in a few words for a summary line: the
  // port, a silent radio, the model, version or band it reports, the
  // password.
  QString FailureReason() const;

 private:
  bool AskPassword();  // the engine's password prompt
  void Finish(Outcome outcome);

  CliUi& ui_;
  AppContext app_;
  QtSerialLink link_;
  TransferEngine engine_;
  PasswordSource& password_;
  std::function<void(Outcome)> finished_;
  QMetaObject::Connection doneConnection_, progressConnection_;
  bool showsProgress_ = false;
  bool running_ = false;
  bool passwordRefused_ = false;
};

}  // namespace kd52l::cli
