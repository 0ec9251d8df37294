#include "link/radio_commands.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "core/address_text.h"
#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/radio_backup.h"
#include "core/ui.h"
#include "link/link_messages.h"
#include "link/transfer_engine.h"
#include "model/comm_data.h"
#include "model/data_check.h"
#include "model/write_check.h"

namespace kd52l {

namespace {

// "0x0010" lines, the first sixteen, then how many more.
QString AddressLines(const MessageTable& messages, const std::vector<int>& addresses) {
  const AddressList list = ListAddresses(addresses);
  QString text;
  for (const QString& address : list.shown) text += QStringLiteral("\r\n") + address;
  if (list.more > 0)
    text += QStringLiteral("\r\n") + messages.Message(kMsgMoreProblems).arg(list.more);
  return text;
}

}  // namespace

// What the program says at each end of the job: the described messages of a
// read and a write, and the words of the read-back and the agreement.
class RadioCommands::WindowReport : public JobReport {
 public:
  explicit WindowReport(RadioCommands& commands, RadioData* compareInto = nullptr)
      : c_(commands), compareInto_(compareInto) {}

  bool ended = false;
  bool read = false;

  void Failed(JobStep step, TransferSeat&, const TransferResult& result, int) override {
    ended = true;
    const MessageTable& messages = c_.app_.messages;
    c_.SayAll(TransferFailureTexts(result, messages, std::string(c_.app_.profile.modelString)));
    if (result.end == TransferEnd::Declined || result.end == TransferEnd::NotStarted) return;
    if (step == JobStep::ReadBack) {
      c_.Say(messages.Message(kMsgWriteFailed) + QStringLiteral("\r\n") +
                 messages.Message(kMsgVerifyNotRead),
             UiIcon::Critical);
    } else if (step == JobStep::Agree) {
      c_.Say(messages.Message(kMsgReadFailed));
    }
  }

  void EncodeFailed(const EncodeResult& encoded) override {
    // Nothing is sent. The port stays open and the mode stays "write" until
    // the next transfer opens the port and sets its own mode.
    c_.app_.ui.Show(QString::fromStdString(encoded.error));
    if (!encoded.values.empty()) {
      c_.app_.ui.Show(DataProblemsText(c_.app_.messages, kMsgCannotEncodeValue, encoded.values),
                      UiButtons::Ok, UiIcon::Critical);
    }
  }

  void Written(const TransferResult&, int blocks, bool readBack,
               const std::vector<BlockDifference>& differences) override {
    ended = true;
    const MessageTable& messages = c_.app_.messages;
    if (!readBack) {
      c_.Say(messages.Message(kMsgWriteDone));
      return;
    }
    if (differences.empty()) {
      c_.Say(messages.Message(kMsgWriteDone) + QStringLiteral("\r\n") +
             messages.Message(kMsgVerifyMatches).arg(blocks));
      return;
    }
    std::vector<int> addresses;
    for (const BlockDifference& d : differences) addresses.push_back(d.block);
    c_.Say(messages.Message(kMsgWriteFailed) + QStringLiteral("\r\n") +
               messages.Message(kMsgVerifyDiffers) + AddressLines(messages, addresses) +
               QStringLiteral("\r\n") + DifferingBlocksText(messages, addresses),
           UiIcon::Critical);
  }

  void NeverAgreed(TransferSeat&, const std::vector<int>& doubtful) override {
    ended = true;
    const MessageTable& messages = c_.app_.messages;
    c_.Say(messages.Message(kMsgReadFailed) + QStringLiteral("\r\n") +
               messages.Message(kMsgReadNeverSame) + AddressLines(messages, doubtful),
           UiIcon::Critical);
  }

  void Read(TransferSeat& seat) override {
    ended = true;
    read = true;
    RadioData& data = seat.Data();
    data.untitled = true;
    data.dataFileName = "new.dat";
    if (compareInto_) {
      *compareInto_ = data;
    } else {
      if (c_.hooks.takeSnapshot) c_.hooks.takeSnapshot();
      if (c_.hooks.showListByData) c_.hooks.showListByData();
    }
    c_.Say(c_.app_.messages.Message(kMsgReadDone));
    c_.KeepBackup();
  }

 private:
  RadioCommands& c_;
  RadioData* compareInto_;
};

RadioCommands::RadioCommands(AppContext& app, TransferEngine& engine,
                             std::function<void()> runTransfer)
    : app_(app), engine_(engine), runTransfer_(std::move(runTransfer)) {
  // The model-information read ends on its own while the window stays usable.
  infoEnded_ = QObject::connect(&engine_, &TransferEngine::TransferFinished, &engine_,
                                [this](int mode, bool) {
                                  if (mode == kTransferInfo) InfoReadEnded();
                                });
}

RadioCommands::~RadioCommands() {
  QObject::disconnect(infoEnded_);
}

RadioData& RadioCommands::Data() {
  return app_.data;
}

void RadioCommands::Say(const QString& text, UiIcon icon) {
  engine_.TraceShown(text);
  app_.ui.Show(text, UiButtons::Ok, icon);
}

void RadioCommands::SayAll(const std::vector<EndText>& texts) {
  for (const EndText& t : texts) Say(t.text, t.icon);
}

void RadioCommands::Start(const TransferRequest& request,
                          std::function<void(const TransferResult&)> finished) {
  RadioData& data = app_.data;
  data.transferMode = request.mode;
  if (!engine_.OpenCommPort()) {
    data.transferMode = kTransferIdle;
    finished(engine_.Result());
    return;
  }
  TransferResult notSent;
  notSent.mode = request.mode;
  const bool asks = request.step == JobStep::Read || request.step == JobStep::Write;
  if (confirm_ && asks) {
    const BuiltinText confirmation =
        request.step == JobStep::Read ? BuiltinText::ReadConfirm : BuiltinText::WriteConfirm;
    if (app_.ui.Show(app_.messages.Builtin(confirmation), UiButtons::OkCancel, UiIcon::Question) !=
        UiAnswer::Ok) {
      engine_.CloseCommPort();
      data.transferMode = kTransferIdle;
      notSent.end = TransferEnd::Declined;
      finished(notSent);
      return;
    }
  }
  if (request.mode == kTransferVerify) {
    data.image.Clear();
  } else {
    ClearCommData(data);
  }
  if (request.prepare && !request.prepare(data)) {
    notSent.end = TransferEnd::NotStarted;
    finished(notSent);
    return;
  }
  finished(RunTransfer());
}

const TransferResult& RadioCommands::RunTransfer() {
  if (runTransfer_) {
    runTransfer_();
  } else {
    QEventLoop loop;
    QObject::connect(&engine_, &TransferEngine::TransferFinished, &loop, &QEventLoop::quit);
    // Started from the loop, so that a transfer ending at once still finds it running.
    QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
    loop.exec();
  }
  return engine_.Result();
}

void RadioCommands::RunJob(const JobPlan& plan, WindowReport& report, bool confirm) {
  confirm_ = confirm;
  RadioJob job(plan, report, [this](JobStep) -> TransferSeat& { return *this; });
  RunToEnd(job);
  confirm_ = false;
}

void RadioCommands::KeepBackup() {
  if (backupFolder_.isEmpty()) return;
  const QString folder = backupFolder_;
  const BackupResult backup = WriteReadBackup(app_.data, folder);
  if (backup.ok) return;
  // The read itself went well and its data stay in the program; only the
  // safety copy is missing, which the user should know once.
  app_.ui.Show(app_.messages.Message(kMsgBackupFailed).arg(QDir::toNativeSeparators(folder)) +
                   QStringLiteral("\r\n") + FileCauseText(app_.messages, backup.failure.cause),
               UiButtons::Ok, UiIcon::Warning);
}

void RadioCommands::mnuProRead_Click() {
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  if (hooks.askUnsavedChanges) hooks.askUnsavedChanges();
  JobPlan plan;
  plan.goal = JobPlan::Goal::Read;
  plan.agree = verifyAfterRead_;
  WindowReport report(*this);
  RunJob(plan, report, true);
}

bool RadioCommands::ReadForCompare(RadioData& into) {
  RadioData& data = app_.data;
  // The read goes into the document; it is put back whole afterwards, so
  // nothing the user has open changes, saved or not.
  const RadioData kept = data;
  JobPlan plan;
  plan.goal = JobPlan::Goal::Read;
  WindowReport report(*this, &into);
  RunJob(plan, report, false);
  // A password asked for this radio is the one to use with it next time.
  const std::string password = data.password;
  data = kept;
  data.password = password;
  data.transferMode = kTransferIdle;
  return report.read;
}

void RadioCommands::MnuProWrite_Click() {
  if (hooks.saveOldGridData) hooks.saveOldGridData();
  // Damaged values (a data file has no checksum) are never sent: the radio
  // would take them as settings. Nothing is opened or asked.
  const std::vector<DataProblem> problems = CheckData(app_.data);
  if (const auto refused = Refusals(problems); !refused.empty()) {
    app_.ui.Show(DataProblemsText(app_.messages, kMsgDamagedOnWrite, refused), UiButtons::Ok,
                 UiIcon::Critical);
    return;
  }
  // Settings outside the lists that a radio can hold all the same (one read
  // from a radio gives them back): the user decides.
  if (const auto warned = Warnings(problems); !warned.empty()) {
    const QString text = DataProblemsText(app_.messages, kMsgUnlistedOnWrite, warned) +
                         QStringLiteral("\r\n") + app_.messages.Message(kMsgWriteUnlisted);
    if (app_.ui.Show(text, UiButtons::YesNo, UiIcon::Warning) != UiAnswer::Yes) return;
  }
  JobPlan plan;
  plan.goal = JobPlan::Goal::Write;
  plan.readBack = verifyAfterWrite_;
  plan.loaded = &app_.data;
  WindowReport report(*this);
  RunJob(plan, report, true);
}

void RadioCommands::ReadRMGDataFromRadio() {
  app_.data.transferMode = kTransferInfo;
  if (!engine_.OpenCommPort()) {
    app_.data.transferMode = kTransferIdle;
    SayAll(TransferFailureTexts(engine_.Result(), app_.messages,
                                std::string(app_.profile.modelString)));
    return;
  }
  ClearCommData(app_.data);
  engine_.SendProgram();
}

void RadioCommands::InfoReadEnded() {
  const TransferResult& result = engine_.Result();
  if (result.Succeeded()) {
    GetModelInfo(app_.data);
    if (hooks.showModelInfo) hooks.showModelInfo();
    return;
  }
  SayAll(TransferFailureTexts(result, app_.messages, std::string(app_.profile.modelString)));
}

}  // namespace kd52l
