#include "cli/batch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <span>

#include "cli/batch_console.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "core/address_text.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "core/replace_file_with.h"
#include "files/safe_file.h"
#include "files/snapshot.h"
#include "link/radio_job.h"
#include "link/transfer_trace.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/edition_profile.h"
#include "model/write_check.h"

namespace kd52l::cli {

namespace {

// How often a watched port is looked at: whether its device is there, and
// whether a new device matches a pattern. A cable plugged in is seen within
// half a second, as the port dialog sees it.
constexpr int kWatchPeriodMs = 500;
// How long a port rests between two looks at a radio that was done: whether
// it is still connected.
constexpr int kRemovalProbePauseMs = 1000;

// ---------------------------------------------------------------- the batch

struct BatchPlan {
  bool reading = false;   // batch read; otherwise batch write
  bool checking = false;  // batch verify: read and compare with the data file, write nothing
  bool ifDifferent =
      false;  // batch write --if-different: read first, skip a radio holding the data
  const EditionProfile* profile = nullptr;
  const CliEnvironment* env = nullptr;
  std::optional<std::string> password;
  int retries = 0;
  bool verify = false;
  bool wait = false;
  bool quiet = false;
  QString backupDir;
  QString outputDir;
  const RadioData* loaded = nullptr;  // the data file to write
  // The files the command line names: a --wait run's later radios (and
  // ports) make files no check before the start could name.
  QList<NamedFile> commandFiles;
};

class PortJob;

class Batch {
 public:
  Batch(const BatchPlan& plan, BatchConsole& console, const BatchOutput& output)
      : plan_(plan), console_(console), output_(output) {}

  const BatchPlan& plan() const { return plan_; }
  BatchConsole& console() { return console_; }
  bool Stopping() const { return stopping_; }

  void Add(const BatchPort& port);
  // --wait: every kWatchPeriodMs.
  void Look();
  bool Has(const QString& device) const;
  void Record(const BatchResult& result);
  // A job has nothing running any more (after Ctrl+C, or its one radio done).
  void JobIdle();
  void Stop();
  std::vector<BatchResult>& Results() { return results_; }
  void Run(QEventLoop& loop);

 private:
  bool AllIdle() const;

  const BatchPlan& plan_;
  BatchConsole& console_;
  const BatchOutput& output_;
  std::vector<std::unique_ptr<PortJob>> jobs_;
  std::vector<BatchResult> results_;
  bool stopping_ = false;
  QEventLoop* loop_ = nullptr;
};

// One port: its radios one after the other, each through the job of a
// single write (or read, or check), and with --wait the looks at the port in
// between.
class PortJob : public JobReport {
 public:
  enum class Stage {
    WaitingForPort,     // --wait: the device is not there
    Listening,          // --wait: "PROGRAM" goes out until a radio answers
    Working,            // a radio's transfers
    WaitingForRemoval,  // --wait: the radio that was done is still connected
    Done,               // nothing more to do
  };

  PortJob(Batch& batch, BatchPort port)
      : batch_(batch),
        port_(std::move(port)),
        ui_(batch.console(), port_.name, batch.plan().retries) {
    password_.given = batch.plan().password;
    password_.mayPrompt = false;  // one terminal cannot answer for many radios
    ui_.listening = [this] { return stage_ == Stage::Listening && !HeardNow(); };
    ui_.stopping = [this] { return batch_.Stopping(); };
    ui_.SetQuiet(batch.plan().quiet);
    // One trace file for every port: each port's lines carry its name.
    if (batch.plan().env->trace) ui_.trace = batch.plan().env->trace->Channel(port_.name);
  }

  const BatchPort& Port() const { return port_; }
  bool Idle() const { return stage_ == Stage::Done || (batch_.Stopping() && !Busy()); }
  bool Busy() const { return (job_ && job_->Running()) || (probe_ && probe_->Running()); }

  void Begin() {
    if (batch_.plan().wait) {
      Enter(Stage::WaitingForPort, QStringLiteral("waiting for the port"));
      Look();
    } else {
      StartRadio();
    }
  }

  // --wait: called every kWatchPeriodMs.
  void Look() {
    if (batch_.Stopping() || Busy()) return;
    const bool present = QFileInfo::exists(port_.device);
    switch (stage_) {
      case Stage::WaitingForPort:
        if (present) StartRadio();
        break;
      case Stage::WaitingForRemoval:
        if (!present) {
          Enter(Stage::WaitingForPort, QStringLiteral("waiting for the port"));
        } else if (probeDue_.isValid() && probeDue_.hasExpired(kRemovalProbePauseMs)) {
          Probe();
        }
        break;
      default:
        break;
    }
  }

  void Stop() {
    if (!Busy()) stage_ = Stage::Done;
  }

  // ------------------------------------------------------ the radio's steps

  bool Unanswered(TransferSeat&, const TransferResult& result) override {
    return NobodyAnswered(result);
  }
  void Answered(TransferSeat& seat, const TransferResult&) override { Heard(SessionOf(seat)); }

  void Failed(JobStep step, TransferSeat&, const TransferResult& result, int blocksTaken) override {
    switch (step) {
      case JobStep::Look:
        Fail(FailureLine(result, *batch_.plan().profile, password_) +
             QStringLiteral("; nothing was written"));
        return;
      case JobStep::Backup:
        Fail(QStringLiteral("backup: ") + FailureLine(result, *batch_.plan().profile, password_) +
             QStringLiteral("; nothing was written"));
        return;
      case JobStep::Write:
        result_.blocks = blocksTaken;
        Fail(result.end == TransferEnd::NotStarted
                 ? QStringLiteral("the data cannot be encoded")
                 : FailureLine(result, *batch_.plan().profile, password_));
        return;
      case JobStep::ReadBack:
        result_.blocks = blocksTaken;
        Fail(QStringLiteral("verify: the written blocks could not be read back (%1)")
                 .arg(FailureLine(result, *batch_.plan().profile, password_)));
        return;
      case JobStep::Read:
        Fail(FailureLine(result, *batch_.plan().profile, password_));
        return;
      case JobStep::Agree:
        Fail(QStringLiteral("verify: the blocks could not be read again (%1)")
                 .arg(FailureLine(result, *batch_.plan().profile, password_)));
        return;
    }
  }

  void NeverAgreed(TransferSeat&, const std::vector<int>& doubtful) override {
    Fail(QStringLiteral("verify: %1 block(s) never read the same twice, the first at %2")
             .arg(doubtful.size())
             .arg(Hex(doubtful.front(), 4)));
  }

  // batch verify: each difference is a line with the port in front.
  // batch write --if-different: a radio that already holds the data is left
  // alone and reported "unchanged"; any other goes on to the backup and the
  // write as usual.
  bool Compared(JobStep step, TransferSeat& s, const DocumentComparison& comparison) override {
    if (step == JobStep::Look) {
      if (!comparison.Equal()) return true;
      result_.ok = true;
      result_.reason = QStringLiteral("unchanged");
      Finish(QStringLiteral("unchanged"));
      return false;
    }
    result_.blocks = ReadBlockCount(s.Data().image);
    if (comparison.Equal()) {
      Succeed();
      return false;
    }
    const MessageTable messages(batch_.plan().env->messagesFolder);
    const QStringList lines = CompareLines(comparison, s.Data(), *batch_.plan().loaded, messages);
    for (const QString& line : lines) ui_.Lines(line);
    Fail(QStringLiteral("differs from the data file in %1 place(s)").arg(lines.size()));
    return false;
  }

  bool BackedUp(TransferSeat& s) override {
    const QString file = FileIn(batch_.plan().backupDir, ".img");
    if (!FileOfItsOwn("--backup-dir", file) ||
        !SaveImage(s.Data().image, file, *batch_.plan().env, ui_)) {
      Fail(QStringLiteral("cannot save the backup %1; nothing was written").arg(file));
      return false;
    }
    result_.file = file;
    return true;
  }

  void EncodeFailed(const EncodeResult& encoded) override {
    ui_.Lines(QString::fromStdString(encoded.error));
  }

  void Written(const TransferResult&, int blocks, bool readBack,
               const std::vector<BlockDifference>& differences) override {
    result_.blocks = blocks;
    if (readBack) {
      for (const BlockDifference& d : differences) ui_.Note(DescribeDifference(d));
      if (!differences.empty()) {
        Fail(QStringLiteral("verify: %1 of %2 written blocks differ, the first at %3")
                 .arg(differences.size())
                 .arg(blocks)
                 .arg(Hex(differences.front().block, 4)));
        return;
      }
    }
    Succeed();
  }

  void Read(TransferSeat& s) override {
    result_.blocks = ReadBlockCount(s.Data().image);
    TakeSnapshot(s.Data());
    const QString file = FileIn(batch_.plan().outputDir, ".dat");
    if (!FileOfItsOwn("-o", file) || !SaveDataFile(s.Data(), file, *batch_.plan().env, ui_)) {
      Fail(QStringLiteral("cannot write the data file %1").arg(file));
      return;
    }
    result_.file = file;
    Succeed();
  }

 private:
  RadioSession* Current() const { return seats_ ? seats_->Current() : nullptr; }
  bool HeardNow() const { return Current() && Current()->engine().HeardRadio(); }

  void Enter(Stage stage, const QString& status) {
    stage_ = stage;
    batch_.console().Status(port_.name, status);
  }

  std::unique_ptr<RadioSession> NewSession() {
    const BatchPlan& plan = batch_.plan();
    return std::make_unique<RadioSession>(*plan.profile, plan.env->messagesFolder, ui_,
                                          port_.device, password_);
  }

  // The first step of a radio: in a --wait run it listens until a radio
  // answers; otherwise a silent radio fails at once, as in a single write.
  void StartRadio() {
    ++radioNumber_;
    result_ = BatchResult{};
    result_.port = port_.name;
    result_.device = port_.device;
    result_.radio = batch_.plan().wait ? radioNumber_ : 0;
    clock_.start();
    ui_.quietText.clear();
    if (batch_.plan().wait) {
      Enter(Stage::Listening, QStringLiteral("waiting for a radio"));
    } else {
      stage_ = Stage::Working;
    }
    const BatchPlan& plan = batch_.plan();
    JobPlan steps;
    steps.goal = plan.reading    ? JobPlan::Goal::Read
                 : plan.checking ? JobPlan::Goal::Check
                                 : JobPlan::Goal::Write;
    steps.look = plan.ifDifferent;
    steps.backup = !plan.backupDir.isEmpty();
    steps.readBack = plan.verify && !plan.reading;
    steps.agree = plan.verify && plan.reading;
    steps.loaded = plan.loaded;
    retiredJob_ = std::move(job_);
    retiredSeats_ = std::move(seats_);
    seats_ = std::make_unique<SessionSeats>(*plan.profile, plan.env->messagesFolder, ui_,
                                            port_.device, password_, plan.env->dataFolder);
    job_ = std::make_unique<RadioJob>(
        steps, *this, [this](JobStep step) -> TransferSeat& { return seats_->For(step); });
    job_->Start({});
    if (stage_ == Stage::Listening) {
      // The radio's time counts from its first answer, not from the wait.
      TransferEngine& engine = Current()->engine();
      QObject::connect(&engine, &TransferEngine::ProgressChanged, &engine, [this] {
        if (stage_ != Stage::Listening) return;
        stage_ = Stage::Working;
        clock_.restart();
      });
    }
  }

  // After a step: no radio answered while listening.
  bool NobodyAnswered(const TransferResult& result) {
    if (stage_ != Stage::Listening || result.heardRadio) return false;
    --radioNumber_;
    if (!ui_.quietText.isEmpty() && ui_.quietText != lastQuietText_ &&
        QFileInfo::exists(port_.device)) {
      // A port that is there but will not open is worth one line.
      ui_.Lines(ui_.quietText);
    }
    lastQuietText_ = ui_.quietText;
    if (batch_.Stopping()) {
      stage_ = Stage::Done;
      batch_.JobIdle();
    } else {
      Enter(Stage::WaitingForPort, QStringLiteral("waiting for the port"));
    }
    return true;
  }

  void Heard(RadioSession& session) {
    if (stage_ == Stage::Listening) {
      stage_ = Stage::Working;
      lastQuietText_.clear();
    }
    const RadioIdentity& id = session.data().identity;
    if (result_.model.isEmpty() && !id.model.empty()) {
      result_.model = QString::fromLatin1(id.model);
      result_.bandVariant = id.bandVariant;
      result_.bandText =
          QString::fromStdString(BandPlan(*batch_.plan().profile).BandString(id.bandVariant));
    }
  }

  QString FileIn(const QString& folder, const char* suffix) const {
    return PortFilePath(folder, port_.device, batch_.plan().wait ? radioNumber_ : 0, suffix);
  }

  // A --wait run's later radios (and ports) make names the check before the
  // start could not see.
  bool FileOfItsOwn(const char* what, const QString& file) {
    const NamedFile made{QLatin1String(what), file, FileUse::Output};
    return OutputsOfTheirOwn(batch_.plan().commandFiles + QList<NamedFile>{made},
                             *batch_.plan().env, ui_);
  }

  // --wait: is the radio that was done still there? A model-information read
  // asks it; a radio that no longer answers has been taken away. The read
  // ends with "END", so a radio left connected is never left in programming
  // mode.
  void Probe() {
    probeDue_.invalidate();
    // Started from the timer; the probe before has long ended.
    probe_ = NewSession();
    RadioSession& s = *probe_;
    ui_.listening = [this] { return stage_ == Stage::WaitingForRemoval; };
    s.Start(kTransferInfo, QString(), {}, [this](RadioSession::Outcome) {
      const bool there = probe_->engine().HeardRadio();
      ui_.listening = [this] { return stage_ == Stage::Listening && !HeardNow(); };
      if (batch_.Stopping()) {
        stage_ = Stage::Done;
        batch_.JobIdle();
        return;
      }
      if (there) {
        probeDue_.start();
      } else {
        // Gone: the next radio is programmed as soon as it answers.
        StartRadio();
      }
    });
  }

  void Fail(const QString& reason) {
    result_.ok = false;
    result_.reason = reason;
    Finish(QStringLiteral("FAILED: ") + reason);
  }

  void Succeed() {
    result_.ok = true;
    Finish(batch_.plan().reading    ? QStringLiteral("read")
           : batch_.plan().checking ? QStringLiteral("holds the data")
                                    : QStringLiteral("written"));
  }

  void Finish(const QString& status) {
    result_.seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    batch_.Record(result_);
    if (!batch_.plan().wait || batch_.Stopping()) {
      stage_ = Stage::Done;
      batch_.console().Status(port_.name, status);
      batch_.JobIdle();
      return;
    }
    Enter(Stage::WaitingForRemoval, status + QStringLiteral(" - take the radio off"));
    probeDue_.start();
  }

  Batch& batch_;
  BatchPort port_;
  PortUi ui_;
  PasswordSource password_;
  // A new radio's job is started from the end of the one before, still on
  // the stack: that job and its seats are kept until the next.
  std::unique_ptr<SessionSeats> seats_, retiredSeats_;
  std::unique_ptr<RadioJob> job_, retiredJob_;
  std::unique_ptr<RadioSession> probe_;
  Stage stage_ = Stage::WaitingForPort;
  BatchResult result_;
  QElapsedTimer clock_;
  QElapsedTimer probeDue_;  // since when the radio that was done has rested
  int radioNumber_ = 0;
  QString lastQuietText_;
};

void Batch::Add(const BatchPort& port) {
  console_.AddPort(port.name);
  jobs_.push_back(std::make_unique<PortJob>(*this, port));
  jobs_.back()->Begin();
}

void Batch::Look() {
  for (auto& job : jobs_) job->Look();
}

bool Batch::Has(const QString& device) const {
  return std::any_of(jobs_.begin(), jobs_.end(),
                     [&](const auto& job) { return job->Port().device == device; });
}

void Batch::Record(const BatchResult& result) {
  results_.push_back(result);
  if (!plan_.wait) {
    // The summary lists the radios in the order of their ports.
    auto order = [this](const BatchResult& r) {
      return std::find_if(jobs_.begin(), jobs_.end(),
                          [&](const auto& job) { return job->Port().device == r.device; }) -
             jobs_.begin();
    };
    std::stable_sort(
        results_.begin(), results_.end(),
        [&](const BatchResult& a, const BatchResult& b) { return order(a) < order(b); });
    return;
  }
  // One line per radio on standard output as it is done.
  const QString line = RadioLine(result, results_.size());
  output_.out((line + QLatin1Char('\n')).toUtf8());
}

bool Batch::AllIdle() const {
  return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job->Idle(); });
}

void Batch::JobIdle() {
  if (loop_ && (!plan_.wait || stopping_) && AllIdle()) loop_->quit();
}

void Batch::Stop() {
  if (stopping_) return;
  stopping_ = true;
  console_.Note(QStringLiteral("stopping: radios already answering are finished first"));
  for (auto& job : jobs_) job->Stop();
  JobIdle();
}

void Batch::Run(QEventLoop& loop) {
  loop_ = &loop;
  if (AllIdle() && (!plan_.wait || stopping_)) return;
  loop.exec();
  loop_ = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the command

int RunBatch(const CliOptions& o, const CliEnvironment& env, const BatchOutput& output,
             const std::function<void(std::function<void()>)>& stopRequests) {
  BatchConsole console(output);
  // Usage and file mistakes are found before any radio is touched.
  CliUi fileUi(false, 0, output.err);
  const EditionProfile& profile = ProfileOf(o);
  BatchPlan plan;
  plan.reading = o.Is(QStringLiteral("batch read"));
  plan.checking = o.Is(QStringLiteral("batch verify"));
  plan.ifDifferent = o.FlagIfTaken(QStringLiteral("--if-different"));
  plan.profile = &profile;
  plan.env = &env;
  if (const auto password = o.password()) plan.password = password->toStdString();
  plan.retries = o.retries();
  // A write is read back unless the user says otherwise: an acknowledge
  // names no block. A read is read twice only when asked.
  plan.verify = plan.reading ? o.FlagIfTaken(QStringLiteral("--verify"))
                             : !o.FlagIfTaken(QStringLiteral("--no-verify"));
  plan.wait = o.FlagIfTaken(QStringLiteral("--wait"));
  plan.quiet = o.FlagIfTaken(QStringLiteral("--quiet"));
  plan.backupDir = o.TextIfTaken(QStringLiteral("--backup-dir"));
  plan.outputDir = o.TextIfTaken(QStringLiteral("-o"));
  const QString report = o.TextIfTaken(QStringLiteral("--report"));
  const QStringList portsGiven = o.Texts(QStringLiteral("--port"));
  const bool allPorts = o.Flag(QStringLiteral("--all-ports"));

  RadioData loaded(profile);
  if (!plan.reading) {
    if (!LoadDataToWrite(loaded, o.input, env, fileUi)) return kExitUsage;
    plan.loaded = &loaded;
  }
  for (const QString& folder : {plan.backupDir, plan.reading ? plan.outputDir : QString()}) {
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
      fileUi.Note(QStringLiteral("the folder %1 does not exist").arg(folder));
      return kExitUsage;
    }
  }
  if (!report.isEmpty() && !OutputPlaceUsable(report, fileUi)) return kExitUsage;
  for (const QString& port : portsGiven) {
    if (!IsPattern(port) && !PortNameUsable(port, env, fileUi)) return kExitUsage;
  }

  QStringList unmatched;
  const QList<BatchPort> ports = ResolvePorts(portsGiven, allPorts, env.programFolder, &unmatched);
  if (!plan.wait) {
    // Without --wait a pattern is looked at once: one that finds nothing is
    // most likely a typing mistake.
    if (!unmatched.isEmpty()) {
      fileUi.Note(QStringLiteral("no port matches %1").arg(unmatched.join(QStringLiteral(", "))));
      return kExitUsage;
    }
    if (ports.isEmpty()) {
      fileUi.Note(QStringLiteral("the port list finds no serial port"));
      return kExitUsage;
    }
  }

  plan.commandFiles = FilesOf(o);
  Batch batch(plan, console, output);
  for (const BatchPort& port : ports) batch.Add(port);
  QTimer watch;
  // Ctrl+C ends every batch in order: what is running finishes (or, in
  // trouble, is given up) and the table and the report cover what ended.
  if (stopRequests) stopRequests([&batch] { batch.Stop(); });
  if (plan.wait) {
    console.Note(QStringLiteral("waiting for radios; Ctrl+C ends"));
    watch.setInterval(kWatchPeriodMs);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (batch.Stopping()) return;
      // Patterns and the port list again: a cable plugged in adds a port.
      for (const BatchPort& port : ResolvePorts(portsGiven, allPorts, env.programFolder)) {
        if (!batch.Has(port.device)) batch.Add(port);
      }
      batch.Look();
    });
    watch.start();
  }
  QEventLoop loop;
  batch.Run(loop);
  watch.stop();
  console.Close();

  const std::vector<BatchResult>& results = batch.Results();
  output.out(SummaryTable(results).toUtf8());
  int status =
      std::all_of(results.begin(), results.end(), [](const BatchResult& r) { return r.ok; })
          ? kExitOk
          : kExitRadio;
  if (!report.isEmpty()) {
    const bool json = report.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    const QByteArray bytes = json ? ReportJson(results) : ReportCsv(results);
    FileFailure failure;
    if (!ReplaceFileWith(report, bytes, &failure)) {
      fileUi.Note(QStringLiteral("cannot write the report %1: %2")
                      .arg(report, QString::fromLocal8Bit(failure.text.c_str())));
      status = kExitUsage;
    }
  }
  return status;
}

int RunBatch(const CliOptions& o, const CliEnvironment& env) {
  BatchOutput output;
  output.terminal = env.errorIsTerminal;
  output.width = env.terminalWidth;
  output.out = env.out ? env.out : [](const QByteArray&) {};
  output.err = env.err ? env.err : [](const QByteArray&) {};
  return RunBatch(o, env, output, env.onStopRequest);
}

OptionDecl BatchPortOption() {
  return {.names = {QStringLiteral("--port")},
          .value = QStringLiteral("PORT"),
          .help = QStringLiteral("a radio's serial port; give it once per radio. A pattern\n"
                                 "such as '/dev/ttyUSB*' (quoted) stands for every device\n"
                                 "it matches"),
          .completion = QStringLiteral("ports"),
          .repeatable = true,
          .oneOf = QStringLiteral("ports")};
}

OptionDecl BatchAllPortsOption() {
  return {.names = {QStringLiteral("--all-ports")},
          .help = QStringLiteral("every serial port the port list finds"),
          .oneOf = QStringLiteral("ports")};
}

OptionDecl BatchReportOption() {
  return {.names = {QStringLiteral("--report")},
          .value = QStringLiteral("FILE"),
          .help = QStringLiteral("also write the results as CSV or JSON (by the ending)"),
          .file = FileUse::Output,
          .check = [](QString& value) -> std::optional<QString> {
            if (value.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ||
                value.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
              return std::nullopt;
            return QStringLiteral("--report needs a file ending in .csv or .json");
          },
          .completion = QStringLiteral("files:csv|json")};
}

std::optional<QString> BatchPortsGiven(const CliOptions& o) {
  if (o.Texts(QStringLiteral("--port")).isEmpty() && !o.Flag(QStringLiteral("--all-ports")))
    return QStringLiteral("--port or --all-ports is missing");
  return std::nullopt;
}

}  // namespace kd52l::cli
