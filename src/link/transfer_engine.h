#pragma once
// The radio transfer engine: the request/reply exchange with the radio over
// the programming cable, driven entirely by events on the user-interface
// thread. Every request arms the receive path for exactly the cable's echo of
// the request plus the expected reply and starts WaitTimer; the receive
// handler checks the reply and advances the link state; the timer resends on
// silence (three sends per request) and then asks Retry or Cancel.
//
// The engine builds no window and says nothing at the end of a transfer: it
// ends with a typed result (`Result`) that its owner turns into words. What
// is asked mid-transfer stays here: the Retry/Cancel question through the
// `Ui` seam and the programming password through a prompt the owner sets.
// Progress and the end are signals: the programs connect the password dialog
// and the progress window; the command line its terminal prompt and progress
// lines.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/ui.h"
#include "link/transfer_result.h"

class QTimer;

namespace kd52l {

class AppContext;
class SerialLink;
class TransferObserver;

// Where the exchange with the radio stands.
enum class LinkState {
  Idle = 0,
  Program = 1,   // "PROGRAM" sent
  Ident = 2,     // identification requested
  Password = 3,  // password block requested
  Blocks = 4,    // block phase
  End = 69,      // "END" sent
};

class TransferEngine : public QObject {
  Q_OBJECT
 public:
  // `deviceForPort` turns the COM port number of the settings into the device
  // to open. `waitPeriodMs` is WaitTimer's period: 300 in the programs.
  TransferEngine(AppContext& app, SerialLink& link, std::function<QString(int)> deviceForPort,
                 int waitPeriodMs = 300, QObject* parent = nullptr);
  ~TransferEngine() override;

  // Asks the user for the programming password when the radio's differs from
  // the document's, while the transfer waits (modally): the answer goes into
  // the document's password. Returns false when the question could not be
  // asked. Without a prompt the password step fails, as after a wrong answer.
  void SetPasswordPrompt(std::function<bool()> prompt) { passwordPrompt_ = std::move(prompt); }
  // Reports every transfer to `observer` (the transfer log): the bytes both
  // ways, time-outs, resends, questions with their answers and the end.
  // nullptr: nobody.
  void SetTraceObserver(TransferObserver* observer) { trace_ = observer; }
  // What the owner showed at the end of a transfer, for the transfer log.
  void TraceShown(const QString& text);

  // Prepares a transfer for the current transfer mode and opens the port.
  // False when it cannot: `Result` then says why (PortUnavailable, with the
  // system's reason); nothing is shown.
  bool OpenCommPort();
  // Closes the port (a command the user declined at its confirmation).
  void CloseCommPort();
  // Link state 1, shown progress 0, sends "PROGRAM" (opening the port first if
  // it is closed). The start of every transfer.
  void SendProgram();
  // As SendProgram but keeps the shown progress: the restart after Retry.
  void RestartLink();
  // Sets every request's tries back to three.
  void ResetRetryCounters();

  LinkState State() const { return linkState_; }
  bool Busy() const { return linkState_ != LinkState::Idle; }
  // The radio acknowledged "PROGRAM" during the current (or last) transfer:
  // something is connected and speaks the protocol, whatever went wrong later.
  bool HeardRadio() const { return heardRadio_; }
  // Whether the radio of this transfer holds a programming password (known
  // once the password block has arrived).
  bool RadioHasPassword() const { return radioHasPassword_; }
  // How the last transfer ended (complete once TransferFinished is raised).
  const TransferResult& Result() const { return result_; }
  QTimer* WaitTimer;
  // Before "PROGRAM" goes out (the first time and after Retry) the engine
  // listens until the line has been quiet for kQuietMs, so that the tail of
  // an earlier transfer's reply (one that was stopped while the radio still
  // answered) cannot sit in front of the new echo. QuietTimer measures that
  // silence; every arrival starts it again, at most kQuietRestarts times,
  // then "PROGRAM" goes out whatever the line does.
  QTimer* QuietTimer;
  static constexpr int kQuietMs = 30;  // about 30 characters at 9600 baud
  static constexpr int kQuietRestarts = 10;
  // Runs QuietTimer's time-out now when it is running (see ExpireWaitTimer).
  void ExpireQuietTimer();
  // Runs WaitTimer's time-out now when the timer is running, as if its period
  // had passed. For drivers that keep a clock of their own (the fault
  // campaign and the fuzz target give the engine a period it never reaches and
  // decide themselves when silence has lasted long enough); the programs let
  // the timer fire.
  void ExpireWaitTimer();

 signals:
  // The shown progress of a read or write in percent: 0 when the radio has
  // answered "PROGRAM", then each whole percent the block phase reaches.
  void ProgressChanged(int percent);
  // The transfer is over: a progress display closes now.
  void TransferEnding();
  // Raised at the very end of a transfer, the port closed and `Result`
  // complete; its owner says how it ended.
  void TransferFinished(int transferMode, bool success);
  // QuietTimer was started or started again: for drivers with a clock of
  // their own, which count its period from here.
  void QuietWatchStarted();

 private:
  void SendFrame(const QByteArray& bytes, int replyLength);
  void MSComm1_OnComm();
  void Dispatch(const QByteArray& received);
  void NextStep();
  void WaitTimer_Timer();
  void StartQuietWatch();
  void QuietTimer_Timer();
  void DiscardLeftovers(const QByteArray& bytes);
  void RetryOrCancel(bool reopenPort);
  void EndTransfer(TransferEnd end);
  bool StartLink(bool resetProgress);
  void SendIdentRequest();
  void SendPasswordRequest();
  void SendEnd();
  void TakeIdentity(const QByteArray& reply);
  IdentityRefusal CheckIdentity() const;
  void PasswordStep(const QByteArray& reply);
  bool RadioPasswordMatches(const QByteArray& reply) const;
  static QString RadioPassword(const QByteArray& reply);
  void SendReadRequest();
  void NextReadBlock();
  void StoreBlock(const QByteArray& reply);
  void NextWriteBlock();
  void SendWriteBlock();
  void EndBlockPhase();
  void UpdateProgress();
  bool OpenPort();
  void OpenFailed(const QString& reason);
  int Mode() const;
  void Trace(const QString& text);

  // Shows a box through the Ui with the receive path held off meanwhile.
  UiAnswer Ask(const QString& text, UiButtons buttons, UiIcon icon = UiIcon::None);

  class ModalScope;

  AppContext& app_;
  SerialLink& link_;
  std::function<QString(int)> deviceForPort_;
  std::function<bool()> passwordPrompt_;
  TransferObserver* trace_ = nullptr;

  LinkState linkState_ = LinkState::Idle;
  QByteArray sentFrame_;  // the request last sent, which the cable echoes
  int threshold_ = 1;     // echo plus expected reply: bytes to wait for
  std::array<int16_t, 3> stateRetries_{3, 3, 3};
  std::array<int16_t, 1024> blockRetries_{};
  int16_t shownProgress_ = 0;
  bool radioHasPassword_ = false;
  int modalDepth_ = 0;  // questions and dialogs open while a transfer waits
  bool heardRadio_ = false;
  bool started_ = false;
  bool resendsExhausted_ = false;
  int blocksTaken_ = 0;
  QString portReason_;
  IdentityRefusal refused_;
  TransferResult result_;
  bool troubleSeen_ = false;
  int resendRun_ = 0;  // resend requests in a row for the block last sent
  int quietRestarts_ = 0;
  // The block whose last send ended in a run of resend requests rather than
  // silence (-1: none since the last acknowledge).
  int resendRunBlock_ = -1;
};

}  // namespace kd52l
