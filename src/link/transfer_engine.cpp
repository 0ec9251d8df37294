#include "link/transfer_engine.h"

#include <QTimer>
#include <cmath>

#include "core/app_context.h"
#include "core/message_table.h"
#include "core/programming_password.h"
#include "link/link_messages.h"
#include "link/serial_link.h"
#include "link/transfer_trace.h"
#include "model/band_plan.h"
#include "model/comm_data.h"

namespace kd52l {

namespace {

constexpr char kAck = 0x06;
constexpr char kResend = 0x0A;
constexpr int kReadLength = kBlockSize;   // bytes per read request
constexpr int kWriteLength = kBlockSize;  // bytes per write frame
constexpr int kBlockReplyLength = kReadLength + 6;
constexpr int kTries = 3;
// A radio asks for a block again after a checksum it did not like, and such
// requests do not use up the block's tries. A radio that asks for ever (a
// memory it cannot write, a cable that garbles every frame) would then hold
// the writer for ever: this many requests in a row for the same block count
// as one unanswered send of it.
constexpr int kResendRunLimit = 10;
// The radio family's maker code before the acknowledge of "PROGRAM".
constexpr char kProgramAck[] = {'K', 'D', kAck};

const QByteArray& ProgramFrame() {
  static const QByteArray frame("PROGRAM");
  return frame;
}

uint8_t At(const QByteArray& bytes, qsizetype i) {
  return static_cast<uint8_t>(bytes.at(i));
}

uint8_t Checksum(const QByteArray& bytes, qsizetype from, qsizetype to) {
  unsigned sum = 0;
  for (qsizetype i = from; i < to; ++i) sum += At(bytes, i);
  return static_cast<uint8_t>(sum & 0xFF);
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

QString Hex4(int value) {
  return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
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
      return QStringLiteral("the answer for the block at 0x") + Hex4(address);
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

QByteArray ReadRequest(int address) {
  QByteArray frame(4, '\0');
  frame[0] = 'R';
  frame[1] = static_cast<char>((address >> 8) & 0xFF);
  frame[2] = static_cast<char>(address & 0xFF);
  frame[3] = static_cast<char>(kReadLength);
  return frame;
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

void TransferEngine::ShowOpenError(const QString& reason) {
  QString text = app_.messages.Message(kMsgPortCannotOpen);
  if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
  Ask(text, UiButtons::Ok);
}

bool TransferEngine::OpenPort() {
  app_.FinishPortCheck();
  if (link_.IsOpen()) link_.Close();
  QString reason;
  const QString device = deviceForPort_ ? deviceForPort_(app_.comPort) : QString();
  if (link_.Open(device, &reason)) return true;
  ShowOpenError(reason);
  return false;
}

bool TransferEngine::OpenCommPort() {
  app_.data.blocks.ResetBlockMap(Mode());
  WaitTimer->stop();
  linkState_ = LinkState::Idle;
  heardRadio_ = false;
  troubleSeen_ = false;
  ResetRetryCounters();
  app_.FinishPortCheck();
  if (trace_) {
    trace_->TransferStarted(TransferName(Mode()),
                            deviceForPort_ ? deviceForPort_(app_.comPort) : QString());
  }
  if (!OpenPort()) {
    if (trace_) trace_->TransferEnded(false);
    return false;
  }
  shownProgress_ = 0;
  return true;
}

void TransferEngine::CloseCommPort() {
  WaitTimer->stop();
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
  if (trace_) trace_->BytesSent(bytes);
  link_.Write(bytes);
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
      ShowOpenError(reason);
      // Nothing was sent, so nothing would ever end the transfer: end it here
      // rather than leave the progress window waiting for ever.
      EndTransfer(false);
      return false;
    }
  }
  SendFrame(ProgramFrame(), sizeof kProgramAck);
  return true;
}

void TransferEngine::SendProgram() {
  StartLink(true);
}

void TransferEngine::RestartLink() {
  StartLink(false);
}

void TransferEngine::SendIdentRequest() {
  SendFrame(QByteArray(1, '\x02'), 16);
}

void TransferEngine::SendPasswordRequest() {
  SendFrame(ReadRequest(kPasswordAddress), kBlockReplyLength);
}

void TransferEngine::SendEnd() {
  SendFrame(QByteArrayLiteral("END"), 1);
}

void TransferEngine::EndBlockPhase() {
  linkState_ = LinkState::End;
  SendEnd();
}

// ---------------------------------------------------------------- receiving

void TransferEngine::MSComm1_OnComm() {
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

bool TransferEngine::IsBlockReply(const QByteArray& reply, int address) const {
  const qsizetype n = reply.size();
  if (n < kBlockReplyLength || At(reply, 0) != 'W') return false;
  if ((At(reply, 1) << 8 | At(reply, 2)) != address) return false;
  const int length = At(reply, 3);
  if (n != length + 6 || At(reply, n - 1) != kAck) return false;
  return Checksum(reply, 1, 4 + length) == At(reply, 4 + length);
}

void TransferEngine::Dispatch(const QByteArray& received) {
  const qsizetype echo = sentFrame_.size();
  // Whatever precedes the reply must be the cable's echo of the request just
  // sent. A late answer to an earlier request, or a stray byte, in front of
  // the echo would shift everything (a write frame's own closing 06 would look
  // like the radio's acknowledge), so such bytes are no usable reply: the
  // time-out resends.
  if (received.size() < echo || !received.startsWith(sentFrame_)) {
    troubleSeen_ = true;
    Trace(QStringLiteral("no usable reply: the bytes do not start with the echo of the request"));
    return;
  }
  const QByteArray reply = received.mid(echo);
  const qsizetype n = reply.size();

  if (n == 1 && reply.at(0) == kAck) {
    resendRun_ = 0;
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
        Trace(QStringLiteral("%1 requests in a row for the block: counted as one unanswered send")
                  .arg(kResendRunLimit));
        WaitTimer_Timer();
        return;
      }
      SendWriteBlock();
    }
    return;
  }
  if (linkState_ == LinkState::Program && n == sizeof kProgramAck &&
      reply == QByteArray(kProgramAck, sizeof kProgramAck)) {
    NextStep();
    return;
  }
  if (linkState_ == LinkState::Ident && n == 16 && At(reply, 0) == 'I' && At(reply, 15) == kAck) {
    TakeIdentity(reply);
    if (CheckIdentity()) {
      NextStep();
    } else {
      WaitTimer->stop();
      EndTransfer(false);
    }
    return;
  }
  if (linkState_ == LinkState::Password && IsBlockReply(reply, kPasswordAddress)) {
    PasswordStep(reply);
    return;
  }
  if (linkState_ == LinkState::Blocks && Mode() != kTransferWrite &&
      IsBlockReply(reply, app_.data.blocks.cursor) && At(reply, 3) == kReadLength) {
    StoreBlock(reply);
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
      EndTransfer(true);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- handshake

void TransferEngine::TakeIdentity(const QByteArray& reply) {
  std::string model;
  for (int i = 1; i <= 7; ++i) {
    const uint8_t b = At(reply, i);
    if (b == 0x00 || b == 0xFF) break;
    model.push_back(static_cast<char>(b));
  }
  std::string version;
  for (int i = 9; i <= 12; ++i) {
    const uint8_t b = At(reply, i);
    if (b != 0x00 && b != 0xFF) version.push_back(static_cast<char>(b));
  }
  RadioIdentity& id = app_.data.identity;
  id.model = model;
  id.bandVariant = At(reply, 8);
  id.version = version;
  // The reported model names the initial data file of the next New, whether
  // or not the checks below pass.
  app_.data.modelString = model;
}

bool TransferEngine::CheckIdentity() {
  WaitTimer->stop();
  const RadioIdentity& id = app_.data.identity;
  const std::string edition(app_.profile.modelString);
  bool ok = true;
  if (id.model != edition) {
    Ask(app_.messages.Builtin(BuiltinText::ModelWrong) + QStringLiteral("\r\nPC is ") +
            QString::fromLatin1(edition) + QStringLiteral("\r\nRadio is ") +
            QString::fromLatin1(id.model),
        UiButtons::Ok);
    ok = false;
  } else if (id.version != "V100") {
    Ask(app_.messages.Builtin(BuiltinText::VersionWrong), UiButtons::Ok);
    ok = false;
  }
  if (Mode() == kTransferWrite && id.bandVariant != app_.data.band.variant) {
    Ask(app_.messages.Builtin(BuiltinText::BandWrong), UiButtons::Ok, UiIcon::Warning);
    ok = false;
  }
  return ok;
}

bool TransferEngine::RadioPasswordMatches(const QByteArray& reply) const {
  return RadioPassword(reply) == QString::fromUtf8(app_.data.password);
}

QString TransferEngine::RadioPassword(const QByteArray& reply) const {
  // Data bytes 12..15 are radio addresses 0x3D4C..0x3D4F; the password ends at
  // the first erased (FF) or empty (00) byte.
  QByteArray stored;
  for (int i = 12; i < 16; ++i) {
    const uint8_t b = At(reply, 4 + i);
    if (b == 0x00 || b == 0xFF) break;
    stored.append(static_cast<char>(b));
  }
  return CleanPasswordText(QString::fromLatin1(stored));
}

void TransferEngine::PasswordStep(const QByteArray& reply) {
  radioHasPassword_ = !RadioPassword(reply).isEmpty();
  if (RadioPasswordMatches(reply)) {
    NextStep();
    return;
  }
  WaitTimer->stop();
  Trace(QStringLiteral("the radio's programming password is not the one given: asking for it"));
  bool loaded = false;
  {
    ModalScope scope(*this);
    loaded = passwordPrompt_ && passwordPrompt_();
  }
  // One attempt per transfer: a second wrong password ends it.
  if (!loaded || !RadioPasswordMatches(reply)) {
    EndTransfer(false);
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
  SendFrame(ReadRequest(address), kBlockReplyLength);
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
  QByteArray frame(4 + kWriteLength + 2, '\0');
  frame[0] = 'W';
  frame[1] = static_cast<char>((address >> 8) & 0xFF);
  frame[2] = static_cast<char>(address & 0xFF);
  frame[3] = static_cast<char>(kWriteLength);
  for (int i = 0; i < kWriteLength; ++i) {
    frame[4 + i] = address + i < kImageSize ? static_cast<char>(app_.data.image[address + i]) : 0;
  }
  frame[4 + kWriteLength] = static_cast<char>(Checksum(frame, 1, 4 + kWriteLength));
  frame[5 + kWriteLength] = kAck;
  SendFrame(frame, 1);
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
    EndTransfer(false);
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
          SendFrame(ProgramFrame(), sizeof kProgramAck);
        } else if (linkState_ == LinkState::Ident) {
          SendIdentRequest();
        } else {
          SendPasswordRequest();
        }
        return;
      }
      if (Mode() == kTransferInfo) {
        EndTransfer(false);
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
        EndTransfer(false);
        return;
      }
      int16_t& tries = blockRetries_.at(static_cast<size_t>(index));
      if (--tries > 0) {
        Trace(QStringLiteral("resend of the block at 0x%1, try %2 of %3")
                  .arg(Hex4(blocks.cursor))
                  .arg(kTries - tries + 1)
                  .arg(kTries));
        if (Mode() == kTransferWrite) {
          SendWriteBlock();
        } else {
          SendReadRequest();
        }
        return;
      }
      if (Ask(app_.messages.Message(kMsgRadioNoAnswer), UiButtons::RetryCancel) ==
          UiAnswer::Retry) {
        ResetRetryCounters();
        // The block search after the handshake starts one block past the
        // cursor; step back so that the block that timed out comes first.
        blocks.cursor -= kBlockSize;
        RestartLink();
      } else {
        EndTransfer(false);
      }
      return;
    }
    case LinkState::End:
      // A radio that does not acknowledge "END" has still taken everything.
      EndTransfer(true);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- the end

void TransferEngine::ApplyRead() {
  RadioData& data = app_.data;
  const QString done = app_.messages.Message(kMsgReadDone);
  SetBand(data, data.identity.bandVariant);
  GetCommData(data);
  data.untitled = true;
  data.dataFileName = "new.dat";
  emit ReadApplied();
  Ask(done, UiButtons::Ok);
}

void TransferEngine::EndTransfer(bool success) {
  const int mode = Mode();
  emit TransferEnding();
  WaitTimer->stop();
  if (link_.IsOpen()) link_.Close();
  // From here on no reply belongs to this transfer any more.
  linkState_ = LinkState::Idle;
  switch (mode) {
    case kTransferRead:
      if (success) {
        if (!readApplyHeld_) ApplyRead();
      } else {
        Ask(app_.messages.Message(kMsgReadFailed), UiButtons::Ok);
      }
      break;
    case kTransferWrite:
      // With a check to follow, the write is not a success until the radio
      // has given the blocks back; the command says how it ended.
      if (!success || !(writeSuccessHeld_ || (successHeldAfterTrouble_ && troubleSeen_))) {
        Ask(app_.messages.Message(success ? 2005 : 2007), UiButtons::Ok);
      }
      break;
    case kTransferVerify:
      // The comparison and its message are the write command's.
      break;
    case kTransferInfo:
      if (success) {
        GetModelInfo(app_.data);
        emit ModelInfoRead();
      } else {
        Ask(app_.messages.Message(kMsgInfoReadFailed), UiButtons::Ok);
      }
      break;
    default:
      break;
  }
  linkState_ = LinkState::Idle;
  app_.data.transferMode = kTransferIdle;
  if (trace_) trace_->TransferEnded(success);
  emit TransferFinished(mode, success);
}

}  // namespace kd52l
