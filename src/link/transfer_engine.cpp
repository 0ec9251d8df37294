#include "link/transfer_engine.h"

#include <QTimer>
#include <cmath>

#include "core/address_text.h"
#include "core/app_context.h"
#include "core/message_table.h"
#include "core/programming_password.h"
#include "link/link_messages.h"
#include "link/radio_frames.h"
#include "link/serial_link.h"
#include "link/transfer_trace.h"
#include "model/band_plan.h"
#include "model/comm_data.h"

namespace kd52l {

namespace {

using frames::kAck;
using frames::kResend;
constexpr int kReadLength = frames::kBlockLength;  // bytes per read request
constexpr int kBlockReplyLength = frames::kBlockReplyLength;
constexpr int kTries = 3;
// A radio asks for a block again after a checksum it did not like, and such
// requests do not use up the block's tries. A radio that asks for ever (a
// memory it cannot write, a cable that garbles every frame) would then hold
// the writer for ever: this many requests in a row for the same block count
// as one unanswered send of it.
constexpr int kResendRunLimit = 10;

uint8_t At(const QByteArray& bytes, qsizetype i) {
  return static_cast<uint8_t>(bytes.at(i));
}

QString TransferName(int mode) {
  switch (mode) {
    case kTransferRead:
      return QStringLiteral("read");
    case kTransferWrite:
      return QStringLiteral("write");
    case kTransferInfo:
      return QStringLiteral("model information read");
    case kTransferVerify:
      return QStringLiteral("read-back check");
    default:
      return QStringLiteral("transfer (mode %1)").arg(mode);
  }
}

// What the engine waits for in `state`; `address` is the block phase's.
QString StateName(LinkState state, int address) {
  switch (state) {
    case LinkState::Program:
      return QStringLiteral("the answer to \"PROGRAM\"");
    case LinkState::Ident:
      return QStringLiteral("the identification");
    case LinkState::Password:
      return QStringLiteral("the password block");
    case LinkState::Blocks:
      return QStringLiteral("the answer for the block at 0x") + Hex(address, 4);
    case LinkState::End:
      return QStringLiteral("the answer to \"END\"");
    default:
      return QStringLiteral("nothing");
  }
}

QString AnswerName(UiAnswer answer) {
  switch (answer) {
    case UiAnswer::Ok:
      return QStringLiteral("OK");
    case UiAnswer::Cancel:
      return QStringLiteral("Cancel");
    case UiAnswer::Yes:
      return QStringLiteral("Yes");
    case UiAnswer::No:
      return QStringLiteral("No");
    case UiAnswer::Retry:
      return QStringLiteral("Retry");
  }
  return QString();
}

}  // namespace

// Holds the receive path off while a question or dialog is open in the middle
// of a transfer: bytes arriving then must not move the transfer on behind the
// user's back. When the box closes, whatever arrived meanwhile is thrown away.
class TransferEngine::ModalScope {
 public:
  explicit ModalScope(TransferEngine& engine) : engine_(engine) { ++engine_.modalDepth_; }
  ~ModalScope() {
    if (--engine_.modalDepth_ == 0 && engine_.link_.IsOpen()) {
      const QByteArray late = engine_.link_.ReadAll();
      if (engine_.trace_ && !late.isEmpty()) {
        engine_.trace_->BytesReceived(late);
        engine_.Trace(QStringLiteral("arrived while a question was open: dropped"));
      }
      engine_.link_.ClearBuffers();
    }
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  TransferEngine& engine_;
};

TransferEngine::TransferEngine(AppContext& app, SerialLink& link,
                               std::function<QString(int)> deviceForPort, int waitPeriodMs,
                               QObject* parent)
    : QObject(parent), app_(app), link_(link), deviceForPort_(std::move(deviceForPort)) {
  WaitTimer = new QTimer(this);
  WaitTimer->setObjectName("WaitTimer");
  WaitTimer->setInterval(waitPeriodMs);
  WaitTimer->setSingleShot(true);
  connect(WaitTimer, &QTimer::timeout, this, &TransferEngine::WaitTimer_Timer);
  QuietTimer = new QTimer(this);
  QuietTimer->setObjectName("QuietTimer");
  QuietTimer->setInterval(kQuietMs);
  QuietTimer->setSingleShot(true);
  connect(QuietTimer, &QTimer::timeout, this, &TransferEngine::QuietTimer_Timer);
  connect(&link_, &SerialLink::BytesArrived, this, &TransferEngine::MSComm1_OnComm);
  blockRetries_.fill(kTries);
}

TransferEngine::~TransferEngine() = default;

int TransferEngine::Mode() const {
  return app_.data.transferMode;
}

void TransferEngine::Trace(const QString& text) {
  if (trace_) trace_->Event(text);
}

void TransferEngine::TraceShown(const QString& text) {
  Trace(QStringLiteral("message \"%1\"").arg(text));
}

UiAnswer TransferEngine::Ask(const QString& text, UiButtons buttons, UiIcon icon) {
  ModalScope scope(*this);
  const UiAnswer answer = app_.ui.Show(text, buttons, icon);
  if (trace_) {
    Trace(buttons == UiButtons::Ok
              ? QStringLiteral("message \"%1\"").arg(text)
              : QStringLiteral("question \"%1\", answered %2").arg(text, AnswerName(answer)));
  }
  return answer;
}

// ---------------------------------------------------------------- port

void TransferEngine::OpenFailed(const QString& reason) {
  portReason_ = reason;
  Trace(QStringLiteral("the port did not open: %1").arg(reason));
}

bool TransferEngine::OpenPort() {
  app_.FinishPortCheck();
  if (link_.IsOpen()) link_.Close();
  QString reason;
  const QString device = deviceForPort_ ? deviceForPort_(app_.comPort) : QString();
  if (link_.Open(device, &reason)) return true;
  OpenFailed(reason);
  return false;
}

bool TransferEngine::OpenCommPort() {
  app_.data.blocks.ResetBlockMap(Mode());
  WaitTimer->stop();
  linkState_ = LinkState::Idle;
  heardRadio_ = false;
  troubleSeen_ = false;
  started_ = false;
  resendsExhausted_ = false;
  QuietTimer->stop();
  resendRunBlock_ = -1;
  blocksTaken_ = 0;
  portReason_.clear();
  refused_ = {};
  radioHasPassword_ = false;
  result_ = TransferResult{};
  result_.mode = Mode();
  ResetRetryCounters();
  app_.FinishPortCheck();
  if (trace_) {
    trace_->TransferStarted(TransferName(Mode()),
                            deviceForPort_ ? deviceForPort_(app_.comPort) : QString());
  }
  if (!OpenPort()) {
    result_.end = TransferEnd::PortUnavailable;
    result_.portReason = portReason_;
    if (trace_) trace_->TransferEnded(false);
    return false;
  }
  shownProgress_ = 0;
  return true;
}

void TransferEngine::CloseCommPort() {
  WaitTimer->stop();
  QuietTimer->stop();
  if (link_.IsOpen()) link_.Close();
}

void TransferEngine::ResetRetryCounters() {
  stateRetries_.fill(kTries);
  resendRun_ = 0;
  // Every mode gets fresh block tries, the model-information read included:
  // its block phase resends like a read.
  blockRetries_.fill(kTries);
}

// ---------------------------------------------------------------- sending

void TransferEngine::SendFrame(const QByteArray& bytes, int replyLength) {
  WaitTimer->stop();
  sentFrame_ = bytes;
  link_.ClearBuffers();
  threshold_ = static_cast<int>(bytes.size()) + replyLength;
  if (link_.IsOpen()) {
    if (trace_) trace_->BytesSent(bytes);
    link_.Write(bytes);
  } else {
    // The port went away under the transfer (a pulled adapter): nothing goes
    // out, and the log must not pretend otherwise. The time-out carries on.
    Trace(QStringLiteral("the port is closed: nothing sent"));
  }
  WaitTimer->start();
}

bool TransferEngine::StartLink(bool resetProgress) {
  linkState_ = LinkState::Program;
  if (resetProgress) shownProgress_ = 0;
  if (!link_.IsOpen()) {
    QString reason;
    const QString device = deviceForPort_ ? deviceForPort_(app_.comPort) : QString();
    Trace(QStringLiteral("opening %1 again").arg(device));
    if (!link_.Open(device, &reason)) {
      OpenFailed(reason);
      // Nothing was sent, so nothing would ever end the transfer: end it here
      // rather than leave the progress window waiting for ever.
      EndTransfer(TransferEnd::PortUnavailable);
      return false;
    }
  }
  started_ = true;
  StartQuietWatch();
  return true;
}

void TransferEngine::StartQuietWatch() {
  WaitTimer->stop();
  quietRestarts_ = 0;
  const QByteArray left = link_.ReadAll();
  if (!left.isEmpty()) DiscardLeftovers(left);
  QuietTimer->start();
  emit QuietWatchStarted();
}

void TransferEngine::DiscardLeftovers(const QByteArray& bytes) {
  if (trace_) {
    trace_->BytesReceived(bytes);
    Trace(QStringLiteral("left on the line before \"PROGRAM\": discarded"));
  }
}

void TransferEngine::ExpireQuietTimer() {
  if (QuietTimer->isActive()) QuietTimer_Timer();
}

void TransferEngine::QuietTimer_Timer() {
  QuietTimer->stop();
  if (quietRestarts_ >= kQuietRestarts) {
    Trace(QStringLiteral("the line did not fall quiet: \"PROGRAM\" goes out all the same"));
  }
  SendFrame(frames::ProgramFrame(), frames::ProgramAnswer().size());
}

void TransferEngine::SendProgram() {
  StartLink(true);
}

void TransferEngine::RestartLink() {
  StartLink(false);
}

void TransferEngine::SendIdentRequest() {
  SendFrame(frames::IdentRequest(), frames::kIdentReplyLength);
}

void TransferEngine::SendPasswordRequest() {
  SendFrame(frames::PasswordRequest(), kBlockReplyLength);
}

void TransferEngine::SendEnd() {
  SendFrame(frames::EndFrame(), 1);
}

void TransferEngine::EndBlockPhase() {
  linkState_ = LinkState::End;
  SendEnd();
}

// ---------------------------------------------------------------- receiving

void TransferEngine::MSComm1_OnComm() {
  if (QuietTimer->isActive()) {  // listening for silence before "PROGRAM"
    const QByteArray left = link_.ReadAll();
    if (left.isEmpty()) return;
    DiscardLeftovers(left);
    if (++quietRestarts_ < kQuietRestarts) {
      QuietTimer->start();
      emit QuietWatchStarted();
    }
    return;
  }
  if (modalDepth_ > 0 || linkState_ == LinkState::Idle) {
    // Nobody is waiting for these bytes.
    const QByteArray stray = link_.ReadAll();
    if (trace_ && !stray.isEmpty()) {
      trace_->BytesReceived(stray);
      Trace(QStringLiteral("nobody waits for these bytes: dropped"));
    }
    return;
  }
  if (link_.BytesAvailable() < threshold_) return;
  const QByteArray received = link_.ReadAll();
  if (trace_) trace_->BytesReceived(received);
  Dispatch(received);
}

void TransferEngine::Dispatch(const QByteArray& received) {
  // Whatever precedes the reply must be the cable's echo of the request just
  // sent. A late answer to an earlier request, or a stray byte, in front of
  // the echo would shift everything (a write frame's own closing 06 would look
  // like the radio's acknowledge), so such bytes are no usable reply: the
  // time-out resends.
  const std::optional<QByteArray> afterEcho = frames::AfterEcho(received, sentFrame_);
  if (!afterEcho) {
    troubleSeen_ = true;
    Trace(QStringLiteral("no usable reply: the bytes do not start with the echo of the request"));
    return;
  }
  const QByteArray& reply = *afterEcho;
  const qsizetype n = reply.size();

  if (n == 1 && reply.at(0) == kAck) {
    resendRun_ = 0;
    resendRunBlock_ = -1;
    if (linkState_ == LinkState::Blocks && Mode() == kTransferWrite) ++blocksTaken_;
    NextStep();
    return;
  }
  if (n == 1 && reply.at(0) == kResend) {
    troubleSeen_ = true;
    Trace(QStringLiteral("the radio asks for the block again (0A)"));
    // Only a write block is ever answered "send it again".
    if (Mode() == kTransferWrite && linkState_ == LinkState::Blocks) {
      WaitTimer->stop();
      if (++resendRun_ >= kResendRunLimit) {
        // As if the radio had not answered this send: the block's tries and
        // then the Retry/Cancel question, never an endless exchange.
        resendRun_ = 0;
        resendsExhausted_ = true;
        resendRunBlock_ = app_.data.blocks.cursor;
        Trace(QStringLiteral("%1 requests in a row for the block: counted as one unanswered send")
                  .arg(kResendRunLimit));
        WaitTimer_Timer();
        return;
      }
      SendWriteBlock();
    }
    return;
  }
  if (linkState_ == LinkState::Program && reply == frames::ProgramAnswer()) {
    NextStep();
    return;
  }
  if (linkState_ == LinkState::Ident && frames::IsIdentReply(reply) &&
      !frames::IdentTextsReadable(reply)) {
    // A byte no model or version text holds: the line garbled the reply.
    // It is no answer (the model string stays); the identification's own
    // resends, then the Retry/Cancel question, ask again.
    Trace(QStringLiteral("the identification holds bytes no model or version has: dropped"));
    return;
  }
  if (linkState_ == LinkState::Ident && frames::IsIdentReply(reply)) {
    TakeIdentity(reply);
    WaitTimer->stop();
    refused_ = CheckIdentity();
    if (!refused_.Any()) {
      NextStep();
    } else {
      Trace(QStringLiteral("the radio is not one this data can go to: %1%2%3")
                .arg(refused_.model ? QStringLiteral("model ") : QString(),
                     refused_.version ? QStringLiteral("version ") : QString(),
                     refused_.band ? QStringLiteral("band") : QString()));
      EndTransfer(TransferEnd::IdentityRefused);
    }
    return;
  }
  if (linkState_ == LinkState::Password && frames::IsBlockReply(reply, kPasswordAddress)) {
    PasswordStep(reply);
    return;
  }
  if (linkState_ == LinkState::Blocks && Mode() != kTransferWrite &&
      frames::IsBlockReply(reply, app_.data.blocks.cursor) && At(reply, 3) == kReadLength) {
    StoreBlock(reply);
    ++blocksTaken_;
    NextStep();
    return;
  }
  // Anything else is dropped; the time-out resends.
  troubleSeen_ = true;
  Trace(QStringLiteral("no usable reply while waiting for %1: dropped")
            .arg(StateName(linkState_, app_.data.blocks.cursor)));
}

void TransferEngine::NextStep() {
  WaitTimer->stop();
  switch (linkState_) {
    case LinkState::Program:
      heardRadio_ = true;
      linkState_ = LinkState::Ident;
      if (Mode() != kTransferInfo) emit ProgressChanged(0);
      SendIdentRequest();
      break;
    case LinkState::Ident:
      linkState_ = LinkState::Password;
      SendPasswordRequest();
      break;
    case LinkState::Password:
    case LinkState::Blocks:
      linkState_ = LinkState::Blocks;
      if (Mode() == kTransferWrite) {
        NextWriteBlock();
      } else {
        NextReadBlock();
      }
      break;
    case LinkState::End:
      EndTransfer(TransferEnd::Finished);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- handshake

void TransferEngine::TakeIdentity(const QByteArray& reply) {
  const frames::Identification reported = frames::ParseIdentification(reply);
  RadioIdentity& id = app_.data.identity;
  id.model = reported.model;
  id.bandVariant = reported.bandVariant;
  id.version = reported.version;
  // The reported model names the initial data file of the next New, whether
  // or not the checks below pass.
  app_.data.modelString = reported.model;
  result_.identified = true;
  result_.identity = id;
}

IdentityRefusal TransferEngine::CheckIdentity() const {
  const RadioIdentity& id = app_.data.identity;
  IdentityRefusal refused;
  if (id.model != std::string(app_.profile.modelString)) {
    refused.model = true;
  } else if (id.version != "V100") {
    refused.version = true;
  }
  // Independently of the two above: a write goes only to a radio of the
  // data's band variant.
  if (Mode() == kTransferWrite && id.bandVariant != app_.data.band.variant) refused.band = true;
  return refused;
}

bool TransferEngine::RadioPasswordMatches(const QByteArray& reply) const {
  return RadioPassword(reply) == QString::fromUtf8(app_.data.password);
}

QString TransferEngine::RadioPassword(const QByteArray& reply) {
  // Data bytes 12..15 are radio addresses 0x3D4C..0x3D4F; the password ends at
  // the first erased (FF) or empty (00) byte.
  return CleanPasswordText(QString::fromLatin1(frames::PasswordBytes(reply)));
}

void TransferEngine::PasswordStep(const QByteArray& reply) {
  radioHasPassword_ = !RadioPassword(reply).isEmpty();
  if (RadioPasswordMatches(reply)) {
    NextStep();
    return;
  }
  WaitTimer->stop();
  Trace(QStringLiteral("the radio's programming password is not the one given: asking for it"));
  result_.passwordAsked = true;
  bool loaded = false;
  {
    ModalScope scope(*this);
    loaded = passwordPrompt_ && passwordPrompt_();
  }
  // One attempt per transfer: a second wrong password ends it.
  if (!loaded || !RadioPasswordMatches(reply)) {
    EndTransfer(TransferEnd::PasswordRefused);
    return;
  }
  ResetRetryCounters();
  NextStep();
}

// ---------------------------------------------------------------- blocks

void TransferEngine::SendReadRequest() {
  const int address = app_.data.blocks.cursor;
  if (address >= kImageSize) {
    EndBlockPhase();
    return;
  }
  SendFrame(frames::ReadRequest(address), kBlockReplyLength);
}

void TransferEngine::StoreBlock(const QByteArray& reply) {
  const int address = app_.data.blocks.cursor;
  const int length = At(reply, 3);
  for (int i = 0; i < length && address + i < kImageSize; ++i) {
    app_.data.image[address + i] = At(reply, 4 + i);
  }
}

void TransferEngine::NextReadBlock() {
  BlockMap& blocks = app_.data.blocks;
  if (blocks.NextBlock(Mode(), app_.data.image) == kNoBlock) {
    EndBlockPhase();
    return;
  }
  if (blocks.markSought == 1 && Mode() != kTransferInfo) UpdateProgress();
  SendReadRequest();
}

void TransferEngine::NextWriteBlock() {
  if (app_.data.blocks.NextBlock(Mode(), app_.data.image) == kNoBlock) {
    EndBlockPhase();
    return;
  }
  UpdateProgress();
  SendWriteBlock();
}

void TransferEngine::SendWriteBlock() {
  const int address = app_.data.blocks.cursor;
  if (address > kImageSize - 1 || address < 0) {
    EndBlockPhase();
    return;
  }
  QByteArray data(frames::kBlockLength, '\0');
  for (int i = 0; i < frames::kBlockLength && address + i < kImageSize; ++i)
    data[i] = static_cast<char>(app_.data.image[address + i]);
  SendFrame(frames::WriteFrame(address, data), 1);
}

void TransferEngine::UpdateProgress() {
  const BlockMap& blocks = app_.data.blocks;
  if (blocks.markSought != 1) return;
  // Halves go to the even neighbour (the default rounding mode).
  const int p = static_cast<int>(std::nearbyint(blocks.TransferProgress(blocks.cursor)));
  if (p - shownProgress_ < 1) return;
  shownProgress_ = static_cast<int16_t>(p);
  emit ProgressChanged(p);
}

// ---------------------------------------------------------------- time-outs

void TransferEngine::RetryOrCancel(bool reopenPort) {
  if (reopenPort && link_.IsOpen()) link_.Close();
  if (Ask(app_.messages.Message(kMsgRadioNoAnswer), UiButtons::RetryCancel) == UiAnswer::Retry) {
    ResetRetryCounters();
    RestartLink();
  } else {
    EndTransfer(TransferEnd::Cancelled);
  }
}

void TransferEngine::ExpireWaitTimer() {
  if (WaitTimer->isActive()) WaitTimer_Timer();
}

void TransferEngine::WaitTimer_Timer() {
  WaitTimer->stop();
  if (modalDepth_ > 0) {
    // A question is open; the time-out counts once the user has answered.
    WaitTimer->start();
    return;
  }
  if (linkState_ == LinkState::Blocks) troubleSeen_ = true;
  if (trace_) {
    // What came of the reply so far is thrown away with the next send: the
    // log shows it (an echo without an answer tells a lot).
    if (link_.IsOpen() && link_.BytesAvailable() > 0) trace_->BytesReceived(link_.ReadAll());
    Trace(QStringLiteral("time-out: no usable reply while waiting for %1")
              .arg(StateName(linkState_, app_.data.blocks.cursor)));
  }
  switch (linkState_) {
    case LinkState::Program:
    case LinkState::Ident:
    case LinkState::Password: {
      int16_t& tries = stateRetries_.at(static_cast<size_t>(linkState_) - 1);
      if (--tries > 0) {
        Trace(QStringLiteral("resend, try %1 of %2").arg(kTries - tries + 1).arg(kTries));
        if (linkState_ == LinkState::Program) {
          SendFrame(frames::ProgramFrame(), frames::ProgramAnswer().size());
        } else if (linkState_ == LinkState::Ident) {
          SendIdentRequest();
        } else {
          SendPasswordRequest();
        }
        return;
      }
      if (Mode() == kTransferInfo) {
        EndTransfer(TransferEnd::NoAnswer);
        return;
      }
      // Before the password step the port is closed and opened again, which
      // also gives a cable that hung a fresh start.
      RetryOrCancel(linkState_ != LinkState::Password);
      return;
    }
    case LinkState::Blocks: {
      BlockMap& blocks = app_.data.blocks;
      const int index = blocks.cursor / kBlockSize;
      if (blocks.cursor < 0 || index >= kBlockCount) {
        EndTransfer(TransferEnd::NoAnswer);
        return;
      }
      int16_t& tries = blockRetries_.at(static_cast<size_t>(index));
      if (--tries > 0) {
        Trace(QStringLiteral("resend of the block at 0x%1, try %2 of %3")
                  .arg(Hex(blocks.cursor, 4))
                  .arg(kTries - tries + 1)
                  .arg(kTries));
        if (Mode() == kTransferWrite) {
          SendWriteBlock();
        } else {
          SendReadRequest();
        }
        return;
      }
      // A radio that refused the block again and again did answer: the box
      // says so below its own text, so the user does not look for a loose
      // cable only.
      QString question = app_.messages.Message(kMsgRadioNoAnswer);
      if (resendRunBlock_ == blocks.cursor)
        question += QStringLiteral("\r\n") +
                    app_.messages.Message(kMsgRadioKeptAskingResend).arg(Hex(blocks.cursor, 4));
      if (Ask(question, UiButtons::RetryCancel) == UiAnswer::Retry) {
        ResetRetryCounters();
        // The block search after the handshake starts one block past the
        // cursor; step back so that the block that timed out comes first.
        blocks.cursor -= kBlockSize;
        RestartLink();
      } else {
        EndTransfer(TransferEnd::Cancelled);
      }
      return;
    }
    case LinkState::End:
      // A radio that does not acknowledge "END" has still taken everything.
      EndTransfer(TransferEnd::Finished);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- the end

void TransferEngine::EndTransfer(TransferEnd end) {
  const int mode = Mode();
  const bool success = end == TransferEnd::Finished;
  emit TransferEnding();
  WaitTimer->stop();
  QuietTimer->stop();
  if (link_.IsOpen()) link_.Close();
  // From here on no reply belongs to this transfer any more.
  linkState_ = LinkState::Idle;
  result_.mode = static_cast<int16_t>(mode);
  result_.end = end;
  result_.portReason = portReason_;
  result_.started = started_;
  result_.heardRadio = heardRadio_;
  result_.refused = refused_;
  result_.dataBand = app_.data.band.variant;
  result_.radioHasPassword = radioHasPassword_;
  result_.blocksTaken = blocksTaken_;
  result_.trouble = troubleSeen_;
  // Given up on the very block the radio kept asking for again.
  result_.resendsExhausted =
      !success && resendsExhausted_ && resendRunBlock_ == app_.data.blocks.cursor;
  result_.stoppedAt = success ? -1 : app_.data.blocks.cursor;
  result_.image = app_.data.image;
  app_.data.transferMode = kTransferIdle;
  if (trace_) trace_->TransferEnded(success);
  emit TransferFinished(mode, success);
}

}  // namespace kd52l
