#pragma once
// One transfer with the radio for the command-line companion: the program's
// own document, serial link (QSerialPort) and transfer engine, opened on one
// device. The engine runs from the application's event loop exactly as in the
// programs; its progress feeds the progress lines on standard error, and its
// password prompt asks on the terminal.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "link/qt_serial_link.h"
#include "link/radio_job.h"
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

class RadioSession : public TransferSeat {
 public:
  // `messagesFolder` holds language/english.ini, the texts of the messages.
  RadioSession(const EditionProfile& profile, const QString& messagesFolder, CliUi& ui,
               QString device, PasswordSource& password);

  RadioData& data() { return app_.data; }
  AppContext& app() { return app_; }
  TransferEngine& engine() { return engine_; }
  // How the last transfer ended.
  const TransferResult& Result() const { return result_; }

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

  // TransferSeat: one step of a radio job, labelled by its step.
  RadioData& Data() override { return app_.data; }
  void Start(const TransferRequest& request,
             std::function<void(const TransferResult&)> finished) override;

 private:
  bool AskPassword();  // the engine's password prompt
  void Begin(int16_t mode, const QString& progressLabel,
             const std::function<bool(RadioData&)>& prepare,
             std::function<void(const TransferResult&)> finished);
  void Finish(const TransferResult& result);
  // The end of the transfer in words: the program's closing messages as lines.
  void SayEnd(const TransferResult& result);

  CliUi& ui_;
  AppContext app_;
  QtSerialLink link_;
  TransferEngine engine_;
  PasswordSource& password_;
  std::function<void(const TransferResult&)> finished_;
  QMetaObject::Connection doneConnection_, progressConnection_;
  TransferResult result_;
  bool showsProgress_ = false;
  bool running_ = false;
  bool passwordRefused_ = false;
};

// The session a command-line seat is (every seat of the command line is one).
RadioSession& SessionOf(TransferSeat& seat);

// Why a transfer failed, in a few words for a summary line: the port, a
// silent radio, the model, version or band it reports, the password (worded
// for the command line's --password).
QString FailureLine(const TransferResult& result, const EditionProfile& profile,
                    const PasswordSource& password);

// The seats of one radio's job: a fresh session (document, port, engine) for
// every transfer, as one command run per transfer would have. A read starts
// from the program's start-up data, as the program's Read does.
class SessionSeats {
 public:
  SessionSeats(const EditionProfile& profile, QString messagesFolder, CliUi& ui, QString device,
               PasswordSource& password, QString dataFolder);
  TransferSeat& For(JobStep step);
  // The session of the current (or last) step; null before the first.
  RadioSession* Current() const { return sessions_.empty() ? nullptr : sessions_.back().get(); }

 private:
  const EditionProfile& profile_;
  QString messagesFolder_;
  CliUi& ui_;
  QString device_;
  PasswordSource& password_;
  QString dataFolder_;
  // Kept for the job's life: a step is started from the callback of the one
  // before, and an agreement's reads decode into the first read's data.
  std::vector<std::unique_ptr<RadioSession>> sessions_;
};

}  // namespace kd52l::cli
