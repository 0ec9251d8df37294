#pragma once
// The radio transfer engine: the request/reply exchange with the radio over
// the programming cable, driven entirely by events on the user-interface
// thread. Every request arms the receive path for exactly the cable's echo of
// the request plus the expected reply and starts WaitTimer; the receive
// handler checks the reply and advances the link state; the timer resends on
// silence (three sends per request) and then asks Retry or Cancel.
//
// The engine builds no window: it asks through the `Ui` seam, asks for the
// programming password through a prompt the owner sets, and reports progress
// and the end of a transfer by signals. The programs connect the password
// dialog and the progress window; the command line its terminal prompt and
// progress lines.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/ui.h"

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
  // While set, a write that ends well shows no success message: a read-back
  // check follows and the write command reports the outcome.
  void SetWriteSuccessHeld(bool held) { writeSuccessHeld_ = held; }
  // While set, a write that ends well after trouble (SawTrouble) shows no
  // success message either: the owner reads the blocks back first.
  void SetSuccessHeldAfterTrouble(bool held) { successHeldAfterTrouble_ = held; }
  // While set, a read that ends well leaves the bytes in the transfer buffer
  // and applies nothing: a second read to compare follows, and the read
  // command calls ApplyRead once the bytes are confirmed.
  void SetReadApplyHeld(bool held) { readApplyHeld_ = held; }
  // Reports every transfer to `observer` (the transfer log): the bytes both
  // ways, time-outs, resends, questions with their answers and the end.
  // nullptr: nobody.
  void SetTraceObserver(TransferObserver* observer) { trace_ = observer; }
  // What a successful read does with the transfer buffer: the band, the
  // records (then ReadApplied), message 2004.
  void ApplyRead();

  // Prepares a transfer for the current transfer mode and opens the port.
  // Shows message 2002 with the reason and returns false when it cannot.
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
  // The block phase of the current (or last) transfer met a resend request, a
  // time-out or bytes that were no expected reply. The radio's one-byte
  // acknowledge names no block, so after such trouble a late or doubled
  // acknowledge may have counted a block as written that was not: only
  // reading it back tells.
  bool SawTrouble() const { return troubleSeen_; }
  QTimer* WaitTimer;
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
  // The transfer is over and its closing message comes next: a progress
  // display closes now.
  void TransferEnding();
  // Raised at the very end of a transfer, after its closing message.
  void TransferFinished(int transferMode, bool success);
  // A read's records have just replaced the document's, before message 2004:
  // its owner makes them the unmodified state and shows them.
  void ReadApplied();
  // A model-information read has just been decoded into the document: its
  // owner shows it.
  void ModelInfoRead();

 private:
  void SendFrame(const QByteArray& bytes, int replyLength);
  void MSComm1_OnComm();
  void Dispatch(const QByteArray& received);
  void NextStep();
  void WaitTimer_Timer();
  void RetryOrCancel(bool reopenPort);
  void EndTransfer(bool success);
  bool StartLink(bool resetProgress);
  void SendIdentRequest();
  void SendPasswordRequest();
  void SendEnd();
  void TakeIdentity(const QByteArray& reply);
  bool CheckIdentity();
  void PasswordStep(const QByteArray& reply);
  bool RadioPasswordMatches(const QByteArray& reply) const;
  QString RadioPassword(const QByteArray& reply) const;
  void SendReadRequest();
  void NextReadBlock();
  void StoreBlock(const QByteArray& reply);
  void NextWriteBlock();
  void SendWriteBlock();
  void EndBlockPhase();
  void UpdateProgress();
  bool IsBlockReply(const QByteArray& reply, int address) const;
  bool OpenPort();
  void ShowOpenError(const QString& reason);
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
  bool writeSuccessHeld_ = false;
  bool successHeldAfterTrouble_ = false;
  bool readApplyHeld_ = false;
  bool heardRadio_ = false;
  bool troubleSeen_ = false;
  int resendRun_ = 0;  // resend requests in a row for the block last sent
};

}  // namespace kd52l
