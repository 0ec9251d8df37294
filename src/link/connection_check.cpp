/*
 * Diagnoses the serial line to the radio step by step, publishing each step's state, findings and
 * advice through StepChanged and ending with Finished. Start first judges the port, permission,
 * holders, competing system programs and the adapter from a SystemProbe without opening the port.
 * Only when the echo step is still pending does it open the link and talk to the radio. That
 * exchange is a state machine: Send writes a frame and arms a single-shot timer, and BytesArrived
 * or TimedOut hand the bytes to Evaluate. Evaluate moves from PROGRAM through identification and
 * the password block to END, with a try budget for each stage.
 */
#include "link/connection_check.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "core/message_table.h"
#include "link/link_messages.h"
#include "link/qt_serial_link.h"
#include "link/radio_frames.h"
#include "link/serial_link.h"
#include "model/band_plan.h"
#include "model/edition_profile.h"
#include "model/radio_image.h"

namespace kd52l {

namespace {

constexpr int kBaud = 9600;

// Adapters whose chip is a known counterfeit: an FT232R copy whose product
// number a maker's driver erased; the standard drivers no longer take it.
bool IsCounterfeit(const UsbAdapter& a) {
  return a.vendorId == QLatin1String("0403") && a.productId == QLatin1String("0000");
}

// Adapter types the braille-display daemon's device rules claim as braille
// displays (they share these common USB serial chips).
bool BrailleDaemonClaims(const UsbAdapter& a) {
  // Matched as whole strings against Ids(); an adapter whose Ids() text differs in any character
  // is not claimed.
  static const QStringList claimed = {QStringLiteral("1a86:7523"), QStringLiteral("10c4:ea60"),
                                      QStringLiteral("0403:6001")};
  return claimed.contains(a.Ids());
}

using frames::Hex;

// Fixed notation with one decimal, e.g. 3.14159 gives "3.1".
QString Number1(double value) {
  return QString::number(value, 'f', 1);
}

}  // namespace

QString CheckedPortName(const ComPort& port) {
  // A port numbered zero or below is named by its device path alone, and a numbered port without a
  // path by Text() alone; otherwise both are shown.
  if (port.number <= 0) return port.devicePath;
  if (port.devicePath.isEmpty()) return port.Text();
  return port.Text() + QStringLiteral(" (") + port.devicePath + QLatin1Char(')');
}

QString CheckMark(CheckState state) {
  switch (state) {
    case CheckState::Passed:
      return QStringLiteral("✔");
    case CheckState::Failed:
      return QStringLiteral("✘");
    case CheckState::Skipped:
      return QStringLiteral("–");
    case CheckState::Pending:
      break;
  }
  // Pending shows a blank, as does any value outside the listed cases.
  return QStringLiteral(" ");
}

QString CheckStateWord(CheckState state) {
  switch (state) {
    case CheckState::Passed:
      return QStringLiteral("passed");
    case CheckState::Failed:
      return QStringLiteral("failed");
    case CheckState::Skipped:
      return QStringLiteral("skipped");
    case CheckState::Pending:
      break;
  }
  return QStringLiteral("pending");
}

QString CheckStepName(CheckStepId id) {
  switch (id) {
    case CheckStepId::Port:
      return QStringLiteral("port");
    case CheckStepId::Permission:
      return QStringLiteral("permission");
    case CheckStepId::Holder:
      return QStringLiteral("holder");
    case CheckStepId::OtherPrograms:
      return QStringLiteral("other-programs");
    case CheckStepId::Adapter:
      return QStringLiteral("adapter");
    case CheckStepId::Echo:
      return QStringLiteral("echo");
    case CheckStepId::Radio:
      return QStringLiteral("radio");
  }
  // Empty only for a value outside the listed cases.
  return QString();
}

int ConnectionCheck::FullReadExchanges() {
  RadioImage full;
  // The 32 bytes at kValidBitmapAddress are all set to 0xFF, so the count is taken for an image
  // with every bit of that bitmap set.
  for (int i = 0; i < 32; ++i) full[kValidBitmapAddress + i] = 0xFF;
  BlockMap blocks;
  blocks.ResetBlockMap(kTransferRead);
  int count = 0;
  while (blocks.NextBlock(kTransferRead, full) != kNoBlock) ++count;
  // "PROGRAM", identification, password block, the blocks, "END".
  return count + 4;
}

int ConnectionCheck::FullReadLineBytes() {
  // Line bytes of a full read in the order FullReadExchanges counts them: each term adds the bytes
  // sent to the reply bytes. (4 + kBlockReplyLength) * (blocks + 1) covers the data blocks and the
  // password block alike.
  const int blocks = FullReadExchanges() - 4;
  return (7 + 3) + (1 + frames::kIdentReplyLength) +
         (4 + frames::kBlockReplyLength) * (blocks + 1) + (3 + 1);
}

// Ten bits per byte at kBaud: e.g. 96 bytes take 96 * 10 * 1000 / 9600 = 100 ms.
double ConnectionCheck::WireMs(int bytes) {
  return bytes * 10.0 * 1000.0 / kBaud;
}

double ConnectionCheck::PredictFullReadSeconds(double overheadMs) {
  // Wire time of the whole read plus one overhead for each exchange, with a negative overhead
  // counted as zero. For example, 2000 line bytes and 50 exchanges at 20 ms give (2083.3 + 1000) /
  // 1000 ≈ 3.1 s.
  return (WireMs(FullReadLineBytes()) + FullReadExchanges() * std::max(overheadMs, 0.0)) / 1000.0;
}

ConnectionCheck::ConnectionCheck(const MessageTable& messages, SerialLink& link,
                                 ConnectionCheckSetup setup, QObject* parent)
    : QObject(parent), messages_(messages), link_(link), setup_(std::move(setup)) {
  // Steps are appended in CheckStepId order because Step() indexes steps_ by the enum's value;
  // this list must follow the enum's declared order.
  const std::pair<CheckStepId, int> order[] = {{CheckStepId::Port, kMsgCheckStepPort},
                                               {CheckStepId::Permission, kMsgCheckStepPermission},
                                               {CheckStepId::Holder, kMsgCheckStepHolder},
                                               {CheckStepId::OtherPrograms, kMsgCheckStepOthers},
                                               {CheckStepId::Adapter, kMsgCheckStepAdapter},
                                               {CheckStepId::Echo, kMsgCheckStepEcho},
                                               {CheckStepId::Radio, kMsgCheckStepRadio}};
  for (const auto& [id, title] : order)
    steps_.append(CheckStep{id, Msg(title), CheckState::Pending, {}, {}});
  // One single-shot timer serves every reply wait: Send restarts it, while Evaluate and Finish
  // stop it.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ConnectionCheck::TimedOut);
}

ConnectionCheck::~ConnectionCheck() {
  // A check still running disconnects from the link's arrivals before closing the link, so no
  // later BytesArrived reaches this object.
  if (running_) {
    disconnect(arrived_);
    link_.Close();
  }
}

QString ConnectionCheck::Msg(int n) const {
  return messages_.Message(n);
}

CheckStep& ConnectionCheck::Step(CheckStepId id) {
  return steps_[static_cast<int>(id)];
}

void ConnectionCheck::Set(CheckStepId id, CheckState state, const QString& found,
                          const QString& advice) {
  CheckStep& step = Step(id);
  step.state = state;
  step.found = found;
  step.advice = advice;
  // Listeners get the step's index, which equals its CheckStepId value.
  emit StepChanged(static_cast<int>(id));
}

bool ConnectionCheck::AllPassed() const {
  for (const CheckStep& s : steps_) {
    // Skipped counts as not passed, so any skipped step makes the whole check fail.
    if (s.state != CheckState::Passed) return false;
  }
  return true;
}

void ConnectionCheck::SkipRest(const QString& reason) {
  for (int i = 0; i < steps_.size(); ++i) {
    // Only pending steps change; steps already passed or failed keep their result.
    if (steps_[i].state == CheckState::Pending) {
      steps_[i].state = CheckState::Skipped;
      steps_[i].found = reason;
      steps_[i].advice.clear();
      emit StepChanged(i);
    }
  }
}

void ConnectionCheck::Start() {
  if (running_) return;
  for (CheckStep& s : steps_) {
    s.state = CheckState::Pending;
    s.found.clear();
    s.advice.clear();
  }
  // Every step and the radio facts are reset so a rerun reports afresh. When lookUpPort is set it
  // is asked again on each run, so a port that appeared or moved since the last run is found.
  radio_ = {};
  radioFailed_ = false;
  if (setup_.lookUpPort) setup_.port = setup_.lookUpPort();
  running_ = true;
  RunSystemSteps();
  // RunSystemSteps leaves Echo pending only when the port, permission and holder steps allow the
  // line to be used; any other outcome has already skipped it.
  if (Step(CheckStepId::Echo).state == CheckState::Pending) {
    StartLine();
  } else {
    Finish();
  }
}

void ConnectionCheck::Cancel() {
  // Every unfinished step is marked skipped with the cancel reason, then Finish closes the line;
  // no END frame is sent.
  if (!running_) return;
  timer_.stop();
  SkipRest(Msg(kMsgCheckCancelled));
  Finish();
}

void ConnectionCheck::RunSystemSteps() {
  const SystemProbe& probe = setup_.probe;
  const ComPort& port = setup_.port;
  const QString device = port.devicePath;
  // "COM33 (/dev/ttyUSB0)"; a device without a number by its path alone.
  const QString name = CheckedPortName(port);
  // Marks every still-pending step skipped, giving the failed step's title as the reason.
  auto skipAfter = [this](CheckStepId failed) {
    SkipRest(Msg(kMsgCheckSkipped).arg(Step(failed).title));
  };
  const QString choose = Msg(kMsgCheckChooseThePort).arg(setup_.choosePort);

  // The port exists.
  if (device.isEmpty() && port.number > 0) {
    // A number no port of this computer has now, not even through the port
    // map: the cable is out, or the simulated radio runs on another terminal.
    Set(CheckStepId::Port, CheckState::Failed, Msg(kMsgCheckNoSuchPort).arg(port.Text()), choose);
    return skipAfter(CheckStepId::Port);
  }
  // No number and no path: no port was chosen at all.
  if (device.isEmpty()) {
    Set(CheckStepId::Port, CheckState::Failed, Msg(kMsgCheckNoPortChosen), choose);
    return skipAfter(CheckStepId::Port);
  }
  // Called with QSerialPort::NoError and an empty message, since the link is opened only later, in
  // StartLine.
  const PortOpenFacts facts =
      GatherOpenFacts(device, QSerialPort::NoError, QString(), probe.root());
  // The device by its own name, else by the name a link to it (such as
  // /dev/serial/by-id/...) leads to.
  UsbAdapter adapter = probe.AdapterOf(QFileInfo(device).fileName());
  if (!adapter.isUsb) {
    // probe.Path maps the device into the probe's file tree before canonicalFilePath resolves
    // links. An empty result, from a path that does not resolve, keeps the first lookup.
    const QString real = QFileInfo(QFileInfo(probe.Path(device)).canonicalFilePath()).fileName();
    if (!real.isEmpty()) adapter = probe.AdapterOf(real);
  }
  if (!facts.exists) {
    QString advice = Msg(kMsgCheckPlugIn);
    // Only the first adapter without a driver is named, because the loop breaks after one; with
    // none, the advice stays "plug in".
    for (const UsbAdapter& refused : probe.AdaptersWithoutDriver()) {
      advice = Msg(kMsgCheckUnboundAdapter).arg(refused.Ids(), refused.product);
      break;
    }
    Set(CheckStepId::Port, CheckState::Failed, Msg(kMsgCheckPortMissing).arg(name), advice);
    return skipAfter(CheckStepId::Port);
  }
  // A path that exists but is not a character device cannot be a serial port.
  if (!facts.isCharacterDevice) {
    Set(CheckStepId::Port, CheckState::Failed, Msg(kMsgCheckNotSerial).arg(device), choose);
    return skipAfter(CheckStepId::Port);
  }
  if (adapter.isUsb) {
    Set(CheckStepId::Port, CheckState::Passed,
        Msg(kMsgCheckPortUsbFound).arg(name, adapter.Ids(), adapter.driver, adapter.product));
  } else {
    Set(CheckStepId::Port, CheckState::Passed, Msg(kMsgCheckPortFound).arg(name));
  }

  // This user may open it.
  const QString user = CurrentUserName();
  bool lineUsable = true;
  if (facts.permissionDenied) {
    QString advice;
    // With no owning group known, only an administrator can help. A user already listed in the
    // group only needs to log in again; any other user must first be added to it.
    if (facts.ownerGroup.isEmpty()) {
      advice = Msg(kMsgCheckAskAdministrator).arg(device);
    } else if (facts.userInGroupDatabase) {
      advice = Msg(kMsgCheckLogInAgain).arg(user, facts.ownerGroup);
    } else {
      advice = Msg(kMsgCheckAddToGroup).arg(facts.ownerGroup, user);
    }
    Set(CheckStepId::Permission, CheckState::Failed,
        Msg(kMsgCheckMayNotOpen).arg(user, device, facts.ownerGroup), advice);
    // The holder cannot be judged on a port this user may not open, so that step is skipped at
    // once, naming the permission step.
    Set(CheckStepId::Holder, CheckState::Skipped,
        Msg(kMsgCheckSkipped).arg(Step(CheckStepId::Permission).title));
    lineUsable = false;
  } else {
    Set(CheckStepId::Permission, CheckState::Passed, Msg(kMsgCheckMayOpen).arg(user, device));
    // Nobody holds it.
    if (facts.lockPid != 0 && facts.lockPid == QCoreApplication::applicationPid()) {
      Set(CheckStepId::Holder, CheckState::Failed, Msg(kMsgCheckOpenHere).arg(device));
      lineUsable = false;
    } else if (facts.lockPid != 0) {
      QString program = facts.lockProgram;
      if (program.isEmpty()) program = QStringLiteral("?");
      Set(CheckStepId::Holder, CheckState::Failed,
          Msg(kMsgCheckHeldBy).arg(device, program).arg(facts.lockPid), Msg(kMsgCheckCloseHolder));
      lineUsable = false;
    } else if (!facts.holders.isEmpty()) {
      // Every program that has it open, locked or not: one that only reads
      // it takes the radio's replies as surely as one that holds its lock.
      QStringList names;
      for (const ProcessEntry& holder : facts.holders) {
        names << Msg(kMsgCheckProcess)
                     .arg(holder.program.isEmpty() ? QStringLiteral("?") : holder.program)
                     .arg(holder.pid);
      }
      Set(CheckStepId::Holder, CheckState::Failed,
          Msg(kMsgCheckOpenElsewhere).arg(device, names.join(QStringLiteral(", "))),
          Msg(kMsgCheckCloseHolder));
      lineUsable = false;
    } else if (facts.busy) {
      Set(CheckStepId::Holder, CheckState::Failed, Msg(kMsgCheckHeldByUnknown).arg(device),
          Msg(kMsgCheckCloseHolder));
      lineUsable = false;
    } else {
      Set(CheckStepId::Holder, CheckState::Passed, Msg(kMsgCheckNotHeld).arg(device));
    }
  }

  // Nothing else on the system talks to it. Both programs reach only for USB
  // devices; a modem manager leaves alone a device its rules tell it to ignore.
  const ProcessEntry modemManager =
      adapter.isUsb ? probe.FindProcess(QStringLiteral("ModemManager")) : ProcessEntry{};
  // A step reports a program only when its pid is nonzero; a modem manager is reported ahead of
  // the braille daemon.
  const QStringList properties = probe.DeviceProperties(adapter.deviceNumbers);
  // Either property exempts the device from the modem manager, so a running modem manager is not
  // reported for it.
  const bool ignoredByModemManager = properties.contains(QStringLiteral("ID_MM_DEVICE_IGNORE=1")) ||
                                     properties.contains(QStringLiteral("ID_MM_PORT_IGNORE=1"));
  const ProcessEntry brltty = adapter.isUsb && BrailleDaemonClaims(adapter)
                                  ? probe.FindProcess(QStringLiteral("brltty"))
                                  : ProcessEntry{};
  if (modemManager.pid != 0 && !ignoredByModemManager) {
    Set(CheckStepId::OtherPrograms, CheckState::Failed,
        Msg(kMsgCheckModemManager).arg(modemManager.pid), Msg(kMsgCheckModemManagerAdvice));
  } else if (brltty.pid != 0) {
    Set(CheckStepId::OtherPrograms, CheckState::Failed,
        Msg(kMsgCheckBraille).arg(brltty.pid).arg(adapter.Ids()), Msg(kMsgCheckBrailleAdvice));
  } else {
    Set(CheckStepId::OtherPrograms, CheckState::Passed, Msg(kMsgCheckNoOthers));
  }

  // The adapter.
  if (!adapter.isUsb) {
    Set(CheckStepId::Adapter, CheckState::Passed, Msg(kMsgCheckNotUsb));
  } else if (IsCounterfeit(adapter)) {
    Set(CheckStepId::Adapter, CheckState::Failed,
        Msg(kMsgCheckCounterfeit).arg(adapter.Ids(), adapter.product), Msg(kMsgCheckOtherCable));
  } else if (adapter.latencyTimerMs > 1) {
    // Every exchange waits for the timer once, when the reply's last bytes
    // sit in the adapter.
    const double cost = FullReadExchanges() * adapter.latencyTimerMs / 1000.0;
    // A latency timer above 1 ms fails. For example, 16 ms over 50 exchanges adds 50 * 16 / 1000 =
    // 0.8 s, shown with one decimal.
    Set(CheckStepId::Adapter, CheckState::Failed,
        Msg(kMsgCheckLatency).arg(adapter.latencyTimerMs).arg(Number1(cost)),
        Msg(kMsgCheckLatencyAdvice).arg(adapter.latencyTimerFile));
  } else {
    Set(CheckStepId::Adapter, CheckState::Passed,
        Msg(kMsgCheckAdapterFine).arg(adapter.Ids(), adapter.product, adapter.driver));
  }

  // Unlike a port failure, a permission or holder failure still lets the other-programs and
  // adapter steps run. Only afterwards are Echo and Radio skipped, naming permission when it
  // failed and holder otherwise.
  if (!lineUsable) {
    const CheckStepId failed = Step(CheckStepId::Permission).state == CheckState::Failed
                                   ? CheckStepId::Permission
                                   : CheckStepId::Holder;
    SkipRest(Msg(kMsgCheckSkipped).arg(Step(failed).title));
  }
}

void ConnectionCheck::StartLine() {
  // traced_ records that TransferStarted was sent, so that Finish calls TransferEnded once to
  // close that trace.
  if (setup_.observer) {
    setup_.observer->TransferStarted(QStringLiteral("connection check"), setup_.port.devicePath);
    traced_ = true;
  }
  QString reason;
  // A port that will not open fails Echo with the system's reason, and the check ends without any
  // exchange.
  if (!link_.Open(setup_.port.devicePath, &reason)) {
    if (setup_.observer) setup_.observer->Event(QStringLiteral("the port did not open: ") + reason);
    Set(CheckStepId::Echo, CheckState::Failed, Msg(kMsgCheckCannotOpen).arg(reason));
    SkipRest(Msg(kMsgCheckSkipped).arg(Step(CheckStepId::Echo).title));
    Finish();
    return;
  }
  // The connection is kept so that Finish and the destructor can remove exactly this one.
  arrived_ = connect(&link_, &SerialLink::BytesArrived, this, &ConnectionCheck::BytesArrived);
  triesLeft_ = setup_.tries;
  Send(Stage::Program);
}

void ConnectionCheck::Send(Stage stage) {
  // A new stage gets a fresh budget: setup_.tries, or a single try for END. A repeat of the same
  // stage keeps counting down. For example, with tries = 3, PROGRAM is sent at most three times.
  if (stage != stage_) triesLeft_ = stage == Stage::End ? 1 : setup_.tries;
  stage_ = stage;
  switch (stage) {
    case Stage::Program:
      frame_ = frames::ProgramFrame();
      replyLength_ = static_cast<int>(frames::ProgramAnswer().size());
      break;
    case Stage::Ident:
      frame_ = frames::IdentRequest();
      replyLength_ = frames::kIdentReplyLength;
      break;
    case Stage::Password:
      frame_ = frames::PasswordRequest();
      replyLength_ = frames::kBlockReplyLength;
      break;
    case Stage::End:
      frame_ = frames::EndFrame();
      replyLength_ = 1;
      break;
    case Stage::Idle:
      return;
  }
  // Each send uses one try. The link's buffers and received_ are emptied so the reply belongs to
  // this frame alone, and the clock starts just before the write.
  --triesLeft_;
  received_.clear();
  link_.ClearBuffers();
  clock_.start();
  if (setup_.observer) setup_.observer->BytesSent(frame_);
  link_.Write(frame_);
  timer_.start(setup_.replyTimeoutMs);
}

void ConnectionCheck::BytesArrived() {
  if (!running_ || stage_ == Stage::Idle) return;
  Received(link_.ReadAll());
  // Echo plus reply length completes an exchange. Surplus bytes trigger evaluation too, and
  // Evaluate then treats the size mismatch as incomplete.
  if (received_.size() >= frame_.size() + replyLength_) {
    Evaluate(false);
  } else if (stage_ == Stage::Program && received_.size() >= frame_.size() &&
             !received_.startsWith(frame_)) {
    // A spoilt echo is known as soon as it is in.
    Evaluate(false);
  }
}

void ConnectionCheck::TimedOut() {
  if (!running_) return;
  // Bytes that arrived without a signal are collected first, so a reply that is late but whole
  // still counts as complete.
  Received(link_.ReadAll());
  if (setup_.observer)
    setup_.observer->Event(QStringLiteral("time-out after %1 ms with %2 of %3 bytes")
                               .arg(setup_.replyTimeoutMs)
                               .arg(received_.size())
                               .arg(frame_.size() + replyLength_));
  Evaluate(true);
}

void ConnectionCheck::Evaluate(bool timedOut) {
  timer_.stop();
  // The elapsed time runs from just before the frame was written to this evaluation.
  const double elapsedMs = clock_.nsecsElapsed() / 1e6;
  const QByteArray echo = received_.left(frame_.size());
  const QByteArray reply = received_.mid(frame_.size());
  // Complete means exactly frame plus reply length, with an echo equal to the frame.
  const bool complete = received_.size() == frame_.size() + replyLength_ && echo == frame_;
  const Stage stage = stage_;
  // PROGRAM goes to FinishProgram, which tells a missing, garbled or wrong reply apart. END is not
  // judged: its reply or time-out only ends the check.
  if (stage == Stage::Program) return FinishProgram(timedOut, echo, reply);
  if (stage == Stage::End) return Finish();
  if (!complete) {
    if (triesLeft_ > 0) return Send(stage);
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckRadioSilent),
        Msg(kMsgCheckRadioSilentAdvice));
    return SendEndThenFinish();
  }
  // Overhead is the time beyond the exchange's wire time. For example, 120 ms for 96 bytes (100 ms
  // on the wire) leaves 20 ms. Ident sets the overhead, and Password averages its own into it.
  const double overheadMs = elapsedMs - WireMs(frame_.size() + replyLength_);
  if (stage == Stage::Ident) {
    radio_.roundTripMs = elapsedMs;
    radio_.wireMs = WireMs(frame_.size() + replyLength_);
    radio_.overheadMs = overheadMs;
    return FinishIdent(reply);
  }
  radio_.overheadMs = (radio_.overheadMs + overheadMs) / 2;
  FinishPassword(reply);
}

void ConnectionCheck::FinishProgram(bool timedOut, const QByteArray& echo,
                                    const QByteArray& reply) {
  Q_UNUSED(timedOut);
  // triesLeft_ was already reduced by the Send that wrote this frame, so retry is true only while
  // a further try remains.
  const bool retry = triesLeft_ > 0;
  // Not even the echo came back. Further tries are used first; after the last one, Echo fails and
  // the rest is skipped.
  if (received_.isEmpty()) {
    if (retry) return Send(Stage::Program);
    Set(CheckStepId::Echo, CheckState::Failed, Msg(kMsgCheckNothingBack),
        Msg(kMsgCheckNothingBackAdvice));
    SkipRest(Msg(kMsgCheckSkipped).arg(Step(CheckStepId::Echo).title));
    return Finish();
  }
  if (echo != frame_) {
    if (retry) return Send(Stage::Program);
    int differ = 0;
    // Counts the positions where the echo differs or is missing. For example, a 7-byte frame with
    // 5 bytes echoed, one of them wrong, gives 3 of 7.
    for (int i = 0; i < frame_.size(); ++i) {
      if (i >= echo.size() || echo[i] != frame_[i]) ++differ;
    }
    Set(CheckStepId::Echo, CheckState::Failed,
        Msg(kMsgCheckEchoGarbled).arg(differ).arg(frame_.size()), Msg(kMsgCheckEchoGarbledAdvice));
    SkipRest(Msg(kMsgCheckSkipped).arg(Step(CheckStepId::Echo).title));
    return Finish();
  }
  // Only the first good echo sets Echo; later tries of PROGRAM leave it as it is.
  if (Step(CheckStepId::Echo).state == CheckState::Pending)
    Set(CheckStepId::Echo, CheckState::Passed, Msg(kMsgCheckEchoGood));
  // answered means the radio is in its programming state, which SendEndThenFinish requires before
  // it sends END.
  if (reply == frames::ProgramAnswer()) {
    radio_.answered = true;
    return Send(Stage::Ident);
  }
  // A good echo with a missing or wrong answer is retried while tries remain. After that, Finish
  // runs directly and no END is sent.
  if (retry) return Send(Stage::Program);
  if (reply.isEmpty()) {
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckRadioSilent),
        Msg(kMsgCheckRadioSilentAdvice));
  } else {
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckRadioStrange).arg(Hex(reply)),
        Msg(kMsgCheckRadioSilentAdvice));
  }
  Finish();
}

void ConnectionCheck::FinishIdent(const QByteArray& reply) {
  if (!frames::IsIdentReply(reply)) {
    if (triesLeft_ > 0) return Send(Stage::Ident);
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckRadioStrange).arg(Hex(reply)),
        Msg(kMsgCheckRadioSilentAdvice));
    return SendEndThenFinish();
  }
  // setup_.profile is dereferenced here without a check, so it must be set.
  const EditionProfile& profile = *setup_.profile;
  const frames::Identification id = frames::ParseIdentification(reply);
  radio_.identified = true;
  radio_.model = QString::fromLatin1(id.model);
  radio_.bandVariant = id.bandVariant;
  radio_.version = QString::fromLatin1(id.version);
  const BandPlan plan(profile);
  radio_.bandName = QString::fromStdString(plan.BandString(radio_.bandVariant));

  const QString expectedModel = QString::fromLatin1(
      profile.modelString.data(), static_cast<qsizetype>(profile.modelString.size()));
  // With no band required, any band the plan knows is right; with a required band, only that exact
  // variant is.
  const bool bandKnown = radio_.bandVariant < plan.Count();
  const bool bandRight = setup_.band ? radio_.bandVariant == *setup_.band : bandKnown;
  // Model, then version, then band are checked, and only the first mismatch is reported. The
  // password block is still read afterwards, and END then follows.
  if (radio_.model != expectedModel) {
    // The other edition's radio: where the check can be run for it here
    // (the command line's option), say how.
    const EditionProfile& other = profile.edition == kEditionA.edition ? kEditionB : kEditionA;
    const bool otherEdition =
        radio_.model == QString::fromLatin1(other.modelString.data(),
                                            static_cast<qsizetype>(other.modelString.size()));
    const QString advice =
        otherEdition && !setup_.otherEdition.isEmpty()
            ? Msg(kMsgCheckOtherEdition)
                  .arg(setup_.otherEdition.arg(QChar::fromLatin1(other.edition).toLower()))
            : Msg(kMsgCheckWrongModelAdvice);
    Set(CheckStepId::Radio, CheckState::Failed,
        Msg(kMsgCheckWrongModel).arg(radio_.model, expectedModel), advice);
    radioFailed_ = true;
  } else if (radio_.version != QLatin1String("V100")) {
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckWrongVersion).arg(radio_.version),
        Msg(kMsgCheckWrongVersionAdvice));
    radioFailed_ = true;
  } else if (!bandRight) {
    // For example, with no band required and a plan of 4 bands, the wanted text is "0..3".
    const QString wanted =
        setup_.band ? QString::number(*setup_.band) : QStringLiteral("0..%1").arg(plan.Count() - 1);
    Set(CheckStepId::Radio, CheckState::Failed,
        Msg(kMsgCheckWrongBand).arg(radio_.bandVariant).arg(radio_.bandName, wanted),
        Msg(kMsgCheckWrongBandAdvice));
    radioFailed_ = true;
  }
  Send(Stage::Password);
}

void ConnectionCheck::FinishPassword(const QByteArray& reply) {
  // A good reply passes IsBlockReply for the password block and has exactly kBlockReplyLength
  // bytes.
  const bool good = frames::IsBlockReply(reply, frames::kPasswordBlock) &&
                    reply.size() == frames::kBlockReplyLength;
  if (!good && triesLeft_ > 0) return Send(Stage::Password);
  // An empty PasswordBytes result means the radio has no password.
  if (good) radio_.hasPassword = !frames::PasswordBytes(reply).isEmpty();
  // A damaged reply is reported only when identification has not already failed the Radio step, so
  // the first cause found stays shown.
  if (!good && !radioFailed_) {
    // The radio answers, but every block reply it gives is damaged: a
    // transfer would fail on every block the same way.
    Set(CheckStepId::Radio, CheckState::Failed, Msg(kMsgCheckBlocksDamaged).arg(Hex(reply)),
        Msg(kMsgCheckBlocksDamagedAdvice));
    radioFailed_ = true;
  }
  if (!radioFailed_) {
    const QString password =
        !radio_.hasPassword ? QStringLiteral("?")
                            : Msg(*radio_.hasPassword ? kMsgCheckPasswordSet : kMsgCheckNoPassword);
    // The advice line predicts a full read from the overhead measured for each exchange.
    Set(CheckStepId::Radio, CheckState::Passed,
        Msg(kMsgCheckRadioFound)
            .arg(radio_.model, radio_.version)
            .arg(radio_.bandVariant)
            .arg(radio_.bandName, password, Number1(radio_.roundTripMs), Number1(radio_.wireMs)),
        Msg(kMsgCheckReadTime).arg(Number1(PredictFullReadSeconds(radio_.overheadMs))));
  }
  SendEndThenFinish();
}

void ConnectionCheck::SendEndThenFinish() {
  // Only a radio that took up "PROGRAM" is in its programming state.
  if (!radio_.answered) return Finish();
  Send(Stage::End);
}

void ConnectionCheck::Received(const QByteArray& bytes) {
  // Every byte read goes to the observer before it joins received_.
  if (bytes.isEmpty()) return;
  if (setup_.observer) setup_.observer->BytesReceived(bytes);
  received_ += bytes;
}

void ConnectionCheck::Finish() {
  timer_.stop();
  // Idle makes any late BytesArrived return at once.
  stage_ = Stage::Idle;
  disconnect(arrived_);
  if (link_.IsOpen()) link_.Close();
  // TransferEnded is called with the overall result only when a trace was begun.
  if (traced_) setup_.observer->TransferEnded(AllPassed());
  traced_ = false;
  // Only the first Finish of a run emits Finished; a later call only makes sure the line is
  // closed.
  if (!running_) return;
  running_ = false;
  emit Finished(AllPassed());
}

}  // namespace kd52l
