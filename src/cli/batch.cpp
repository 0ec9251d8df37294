#include "cli/batch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>

#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "files/channel_csv.h"
#include "files/safe_file.h"
#include "link/port_list.h"
#include "link/transfer_trace.h"
#include "model/band_plan.h"
#include "model/document_compare.h"
#include "model/edition_profile.h"

namespace kd52l::cli {

namespace {

// How often a watched port is looked at: whether its device is there, and
// whether a new device matches a pattern. A cable plugged in is seen within
// half a second, as the port dialog sees it.
constexpr int kWatchPeriodMs = 500;
// How long a port rests between two looks at a radio that was done: whether
// it is still connected.
constexpr int kRemovalProbePauseMs = 1000;

bool IsPattern(const QString& port) {
  return port.contains(QLatin1Char('*')) || port.contains(QLatin1Char('?')) ||
         port.contains(QLatin1Char('['));
}

// ttyUSB2 before ttyUSB10: runs of digits compare by value.
bool NaturalLess(const QString& a, const QString& b) {
  static const QRegularExpression parts(QStringLiteral("(\\d+)|(\\D+)"));
  auto ia = parts.globalMatch(a);
  auto ib = parts.globalMatch(b);
  while (ia.hasNext() && ib.hasNext()) {
    const QRegularExpressionMatch ma = ia.next();
    const QRegularExpressionMatch mb = ib.next();
    const bool da = ma.capturedLength(1) > 0, db = mb.capturedLength(1) > 0;
    if (da && db) {
      const qulonglong va = ma.captured(1).toULongLong(), vb = mb.captured(1).toULongLong();
      if (va != vb) return va < vb;
    } else if (ma.captured(0) != mb.captured(0)) {
      return ma.captured(0) < mb.captured(0);
    }
  }
  return ib.hasNext();
}

QStringList ExpandPattern(const QString& pattern) {
  const QString path =
      pattern.contains(QLatin1Char('/')) ? pattern : QStringLiteral("/dev/") + pattern;
  const QFileInfo info(path);
  QDir dir(info.path());
  QStringList devices;
  for (const QString& name :
       dir.entryList({info.fileName()}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    // The pseudo-terminal multiplexer sits beside the terminals: no radio is there.
    if (name == QLatin1String("ptmx")) continue;
    devices << dir.filePath(name);
  }
  std::sort(devices.begin(), devices.end(), NaturalLess);
  return devices;
}

QString Number(double value) {
  return QString::number(value, 'f', 1);
}

// The report's fields are quoted as the channel lists' are.
QString CsvField(const QString& text) {
  return QString::fromStdString(kd52l::CsvField(text.toStdString()));
}

QString ResultWord(const BatchResult& r) {
  return r.ok ? QStringLiteral("ok") : QStringLiteral("FAILED");
}

QString BandColumn(const BatchResult& r) {
  return r.bandVariant < 0 ? QStringLiteral("-") : QString::number(r.bandVariant);
}

QString ModelColumn(const BatchResult& r) {
  return r.model.isEmpty() ? QStringLiteral("-") : r.model;
}

// ---------------------------------------------------------------- console

// Standard error of a batch. On a terminal, a block of status lines at the
// bottom, one per port, redrawn in place; what a port has to say is printed
// above it. Otherwise plain lines, each starting with its port, and progress
// every 10 %.
class BatchConsole {
 public:
  explicit BatchConsole(const BatchOutput& output) : output_(output) {}

  void AddPort(const QString& port) {
    if (rowOf_.count(port) > 0) return;
    rowOf_[port] = rows_.size();
    rows_.push_back({port, QString()});
    portWidth_ = std::max(portWidth_, static_cast<int>(port.size()));
  }

  // A state worth a line in a log too ("waiting for a radio", "done").
  void Status(const QString& port, const QString& status) {
    Row& row = rows_.at(rowOf_.at(port));
    if (row.status == status) return;
    row.status = status;
    if (output_.terminal) {
      Redraw();
    } else {
      Emit(port + QStringLiteral(": ") + status + QLatin1Char('\n'));
    }
  }

  void Progress(const QString& port, const QString& label, int percent, int& lastTenth) {
    const QString text = label + QStringLiteral(": ") + QString::number(percent) + QLatin1Char('%');
    if (output_.terminal) {
      rows_.at(rowOf_.at(port)).status = text;
      Redraw();
      return;
    }
    const int tenth = percent / 10;
    if (tenth <= lastTenth) return;
    lastTenth = tenth;
    Emit(port + QStringLiteral(": ") + text + QLatin1Char('\n'));
  }

  // Lines a port's transfer has to say (its messages and notes).
  void PortText(const QString& port, const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QString prefixed;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      prefixed += port + QStringLiteral(": ") + line + QLatin1Char('\n');
    }
    Above(prefixed);
  }

  // A line of the batch's own.
  void Note(const QString& text) {
    Above(QStringLiteral("kd52l-cli: ") + text + QLatin1Char('\n'));
  }

  // Leaves the status block where it is: what follows starts below it.
  void Close() { drawn_ = 0; }

 private:
  struct Row {
    QString port;
    QString status;
  };

  void Emit(const QString& text) { output_.err(text.toUtf8()); }

  void Above(const QString& text) {
    if (!output_.terminal) {
      Emit(text);
      return;
    }
    Emit(Erase() + text);
    drawn_ = 0;
    Redraw();
  }

  QString Erase() const {
    // Up to the first status line, then clear to the end of the screen.
    return drawn_ > 0 ? QStringLiteral("\x1b[%1F\x1b[J").arg(drawn_) : QString();
  }

  void Redraw() {
    QString text = Erase();
    for (const Row& row : rows_) {
      QString line = row.port.leftJustified(portWidth_) + QStringLiteral("  ") + row.status;
      if (line.size() > output_.width) line.truncate(output_.width);
      text += line + QLatin1Char('\n');
    }
    drawn_ = static_cast<int>(rows_.size());
    Emit(text);
  }

  const BatchOutput& output_;
  std::vector<Row> rows_;
  std::map<QString, size_t> rowOf_;
  int portWidth_ = 4;
  int drawn_ = 0;  // status lines on the screen below the last message
};

// ---------------------------------------------------------------- one port's Ui

// The Ui of one port's transfers: its messages go to the console with the
// port in front, its progress into the port's status line, its retries are
// its own. While a watched port only listens for a radio, the engine's
// questions are answered without a word: "does not answer" is the normal
// state of a cable without a radio, and is retried until one answers.
class PortUi : public CliUi {
 public:
  PortUi(BatchConsole& console, QString port, int retries)
      : CliUi(false, retries, [this](const QByteArray& bytes) { console_.PortText(port_, bytes); }),
        console_(console),
        port_(std::move(port)),
        retries_(retries) {}

  // While this says so, questions get their quiet answer.
  std::function<bool()> listening;
  // Asked while listening: true ends the listening (Ctrl+C).
  std::function<bool()> stopping;
  // The last text shown while listening (a port that would not open).
  QString quietText;

  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon icon,
                const QString& title) override {
    if (listening && listening()) {
      quietText = text;
      if (buttons != UiButtons::RetryCancel) return UiAnswer::Ok;
      return stopping && stopping() ? UiAnswer::Cancel : UiAnswer::Retry;
    }
    if (buttons == UiButtons::RetryCancel && stopping && stopping()) {
      // After Ctrl+C a radio in trouble is given up instead of tried again,
      // so the batch ends soon with its table and report.
      CliUi::Show(text, UiButtons::Ok, icon, title);
      return UiAnswer::Cancel;
    }
    return CliUi::Show(text, buttons, icon, title);
  }

  void BeginProgress(const QString& label) override {
    label_ = label;
    lastTenth_ = 0;
  }
  void Progress(int percent) override {
    if (!label_.isEmpty() && !Quiet()) console_.Progress(port_, label_, percent, lastTenth_);
  }
  void EndProgress() override { label_.clear(); }

  const QString& Port() const { return port_; }
  int Retries() const { return retries_; }

 private:
  BatchConsole& console_;
  QString port_;
  int retries_;
  QString label_;
  int lastTenth_ = 0;
};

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

// One port: its radio's steps one after the other, each a transfer of its
// own (backup read, write, check read; or the read), started from the end
// of the one before.
class PortJob {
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
  bool Busy() const { return session_ && session_->Running(); }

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

 private:
  bool HeardNow() const { return session_ && session_->engine().HeardRadio(); }

  void Enter(Stage stage, const QString& status) {
    stage_ = stage;
    batch_.console().Status(port_.name, status);
  }

  // The next step is started from the callback of the session before it, which
  // is still on the stack: that session is kept until the step after.
  std::unique_ptr<RadioSession> NewSession() {
    retired_ = std::move(session_);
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
    if (batch_.plan().reading) {
      StartRead();
    } else if (batch_.plan().checking) {
      StartCheck();
    } else if (batch_.plan().ifDifferent) {
      StartLook();
    } else if (!batch_.plan().backupDir.isEmpty()) {
      StartBackup();
    } else {
      StartWrite();
    }
    if (stage_ == Stage::Listening) {
      // The radio's time counts from its first answer, not from the wait.
      QObject::connect(&session_->engine(), &TransferEngine::ProgressChanged, &session_->engine(),
                       [this] {
                         if (stage_ != Stage::Listening) return;
                         stage_ = Stage::Working;
                         clock_.restart();
                       });
    }
  }

  // After the first step: no radio answered while listening.
  bool NobodyAnswered(RadioSession& session) {
    if (stage_ != Stage::Listening || session.engine().HeardRadio()) return false;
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
    QString name = PortFileName(port_.device);
    if (batch_.plan().wait) name += QLatin1Char('-') + QString::number(radioNumber_);
    return QDir(folder).filePath(name + QLatin1String(suffix));
  }

  void StartBackup() {
    session_ = NewSession();
    RadioSession& s = *session_;
    s.Start(
        kTransferRead, QStringLiteral("Backup: ") + ReadLabel(),
        [&s] {
          MarkWholeImage(s.data().blocks);
          return true;
        },
        [this](RadioSession::Outcome outcome) {
          RadioSession& s = *session_;
          if (NobodyAnswered(s)) return;
          Heard(s);
          if (outcome != RadioSession::Outcome::Done) {
            Fail(QStringLiteral("backup: ") + s.FailureReason() +
                 QStringLiteral("; nothing was written"));
            return;
          }
          const QString file = FileIn(batch_.plan().backupDir, ".img");
          if (!SaveImage(s.data().image, file, *batch_.plan().env, ui_)) {
            Fail(QStringLiteral("cannot save the backup %1; nothing was written").arg(file));
            return;
          }
          result_.file = file;
          StartWrite();
        });
  }

  void StartWrite() {
    session_ = NewSession();
    RadioSession& s = *session_;
    RadioData& data = s.data();
    data = *batch_.plan().loaded;
    s.Start(
        kTransferWrite, Builtin(BuiltinText::WriteTitle, 1),
        [this, &data] {
          // The Write command's encode, on the cleared image.
          const EncodeResult encoded = SetCommData(data);
          if (!encoded.ok) {
            ui_.Lines(QString::fromStdString(encoded.error));
            return false;
          }
          written_ = data.image;
          sent_ = WriteOrder(data);
          return true;
        },
        [this](RadioSession::Outcome outcome) {
          RadioSession& s = *session_;
          if (NobodyAnswered(s)) return;
          Heard(s);
          if (outcome != RadioSession::Outcome::Done) {
            // The blocks before the one the radio stopped at were taken.
            const auto at = std::find(sent_.begin(), sent_.end(), s.data().blocks.cursor);
            result_.blocks = at == sent_.end() ? 0 : static_cast<int>(at - sent_.begin());
            Fail(outcome == RadioSession::Outcome::NotStarted
                     ? QStringLiteral("the data cannot be encoded")
                     : s.FailureReason());
            return;
          }
          result_.blocks = static_cast<int>(sent_.size());
          if (batch_.plan().verify) {
            StartVerify();
          } else {
            Succeed();
          }
        });
  }

  void StartVerify() {
    session_ = NewSession();
    RadioSession& s = *session_;
    s.Start(
        kTransferRead, QStringLiteral("Verify: ") + ReadLabel(),
        [this, &s] {
          MarkBlocksToCheck(s.data().blocks, sent_);
          return true;
        },
        [this](RadioSession::Outcome outcome) {
          RadioSession& s = *session_;
          if (outcome != RadioSession::Outcome::Done) {
            Fail(QStringLiteral("verify: the written blocks could not be read back (%1)")
                     .arg(s.FailureReason()));
            return;
          }
          const std::vector<BlockDifference> differences =
              CompareWrittenBlocks(written_, s.data().image, sent_);
          for (const BlockDifference& d : differences) ui_.Note(DescribeDifference(d));
          if (!differences.empty()) {
            Fail(QStringLiteral("verify: %1 of %2 written blocks differ, the first at %3")
                     .arg(differences.size())
                     .arg(sent_.size())
                     .arg(Hex4(differences.front().block)));
            return;
          }
          Succeed();
        });
  }

  void StartRead() {
    session_ = NewSession();
    RadioSession& s = *session_;
    StartAsTheProgram(s.data(), batch_.plan().env->dataFolder);
    s.Start(kTransferRead, ReadLabel(), {}, [this](RadioSession::Outcome outcome) {
      RadioSession& s = *session_;
      if (NobodyAnswered(s)) return;
      Heard(s);
      if (outcome != RadioSession::Outcome::Done) {
        Fail(s.FailureReason());
        return;
      }
      result_.blocks = ReadBlockCount(s.data().image);
      const QString file = FileIn(batch_.plan().outputDir, ".dat");
      if (!SaveDataFile(s.data(), file, *batch_.plan().env, ui_)) {
        Fail(QStringLiteral("cannot write the data file %1").arg(file));
        return;
      }
      result_.file = file;
      Succeed();
    });
  }

  // batch verify: the radio read as Read reads it, compared with the data
  // file; each difference is a line with the port in front.
  void StartCheck() {
    session_ = NewSession();
    RadioSession& s = *session_;
    StartAsTheProgram(s.data(), batch_.plan().env->dataFolder);
    s.Start(kTransferRead, ReadLabel(), {}, [this](RadioSession::Outcome outcome) {
      RadioSession& s = *session_;
      if (NobodyAnswered(s)) return;
      Heard(s);
      if (outcome != RadioSession::Outcome::Done) {
        Fail(s.FailureReason());
        return;
      }
      result_.blocks = ReadBlockCount(s.data().image);
      const DocumentComparison comparison = CompareDocuments(s.data(), *batch_.plan().loaded);
      if (comparison.Equal()) {
        Succeed();
        return;
      }
      const MessageTable messages(batch_.plan().env->messagesFolder);
      const QStringList lines = CompareLines(comparison, s.data(), *batch_.plan().loaded, messages);
      for (const QString& line : lines) ui_.Lines(line);
      Fail(QStringLiteral("differs from the data file in %1 place(s)").arg(lines.size()));
    });
  }

  // batch write --if-different: a radio that already holds the data is left
  // alone and reported "unchanged"; any other goes on to the backup and the
  // write as usual.
  void StartLook() {
    session_ = NewSession();
    RadioSession& s = *session_;
    StartAsTheProgram(s.data(), batch_.plan().env->dataFolder);
    s.Start(kTransferRead, ReadLabel(), {}, [this](RadioSession::Outcome outcome) {
      RadioSession& s = *session_;
      if (NobodyAnswered(s)) return;
      Heard(s);
      if (outcome != RadioSession::Outcome::Done) {
        Fail(s.FailureReason() + QStringLiteral("; nothing was written"));
        return;
      }
      if (CompareDocuments(s.data(), *batch_.plan().loaded).Equal()) {
        result_.ok = true;
        result_.reason = QStringLiteral("unchanged");
        Finish(QStringLiteral("unchanged"));
        return;
      }
      if (batch_.plan().backupDir.isEmpty()) {
        StartWrite();
      } else {
        StartBackup();
      }
    });
  }

  // --wait: is the radio that was done still there? A model-information read
  // asks it; a radio that no longer answers has been taken away. The read
  // ends with "END", so a radio left connected is never left in programming
  // mode.
  void Probe() {
    probeDue_.invalidate();
    session_ = NewSession();
    RadioSession& s = *session_;
    ui_.listening = [this] { return stage_ == Stage::WaitingForRemoval; };
    s.Start(kTransferInfo, QString(), {}, [this](RadioSession::Outcome) {
      RadioSession& s = *session_;
      const bool there = s.engine().HeardRadio();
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
  std::unique_ptr<RadioSession> session_;
  std::unique_ptr<RadioSession> retired_;
  Stage stage_ = Stage::WaitingForPort;
  BatchResult result_;
  QElapsedTimer clock_;
  QElapsedTimer probeDue_;  // since when the radio that was done has rested
  int radioNumber_ = 0;
  RadioImage written_;
  std::vector<int> sent_;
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
  QString line = QStringLiteral("radio %1 on %2: %3")
                     .arg(results_.size())
                     .arg(result.port, ResultWord(result));
  if (result.ok) {
    line += QStringLiteral(" (%1, band %2, %3 blocks, %4 s)")
                .arg(ModelColumn(result), BandColumn(result), QString::number(result.blocks),
                     Number(result.seconds));
  } else {
    line += QStringLiteral(" (%1)").arg(result.reason);
  }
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

// ---------------------------------------------------------------- ports

QString PortFileName(const QString& device) {
  QString name = device;
  if (name.startsWith(QLatin1String("/dev/"))) name = name.mid(5);
  while (name.startsWith(QLatin1Char('/'))) name = name.mid(1);
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return name;
}

QList<BatchPort> ResolvePorts(const QStringList& ports, bool allPorts, const QString& programFolder,
                              QStringList* unmatched) {
  QList<BatchPort> resolved;
  auto add = [&](const QString& name, const QString& device) {
    for (const BatchPort& p : resolved) {
      if (p.device == device) return;
    }
    resolved.push_back({name, device});
  };
  for (const QString& port : ports) {
    if (!IsPattern(port)) {
      add(port, DeviceForPort(port, programFolder));
      continue;
    }
    const QStringList devices = ExpandPattern(port);
    if (devices.isEmpty() && unmatched) *unmatched << port;
    for (const QString& device : devices) add(device, device);
  }
  if (allPorts) {
    for (const ComPort& port : PortList(SettingsFilePath(programFolder)).Ports()) {
      add(port.devicePath, port.devicePath);
    }
  }
  return resolved;
}

// ---------------------------------------------------------------- results

QString SummaryTable(const std::vector<BatchResult>& results) {
  const QStringList header = {QStringLiteral("PORT"),   QStringLiteral("MODEL"),
                              QStringLiteral("BAND"),   QStringLiteral("RESULT"),
                              QStringLiteral("BLOCKS"), QStringLiteral("SECONDS"),
                              QStringLiteral("REASON")};
  std::vector<QStringList> rows;
  rows.push_back(header);
  for (const BatchResult& r : results) {
    QString port = r.port;
    if (r.radio > 0) port += QStringLiteral(" #") + QString::number(r.radio);
    rows.push_back({port, ModelColumn(r), BandColumn(r), ResultWord(r), QString::number(r.blocks),
                    Number(r.seconds), r.reason});
  }
  std::vector<qsizetype> width(header.size(), 0);
  for (const QStringList& row : rows) {
    for (qsizetype c = 0; c < row.size(); ++c) {
      width[static_cast<size_t>(c)] = std::max(width[static_cast<size_t>(c)], row[c].size());
    }
  }
  QString table;
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      const int w = static_cast<int>(width[static_cast<size_t>(c)]);
      // Numbers to the right, words to the left; the reason runs on.
      const bool number = c == 4 || c == 5;
      if (c + 1 == row.size()) {
        line += row[c];
      } else {
        line +=
            (number ? row[c].rightJustified(w) : row[c].leftJustified(w)) + QStringLiteral("  ");
      }
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    table += line + QLatin1Char('\n');
  }
  const auto succeeded =
      std::count_if(results.begin(), results.end(), [](const BatchResult& r) { return r.ok; });
  table += QStringLiteral("%1 of %2 radios succeeded.\n").arg(succeeded).arg(results.size());
  return table;
}

QByteArray ReportCsv(const std::vector<BatchResult>& results) {
  QString text = QStringLiteral("port,model,band,result,blocks,seconds,reason\n");
  for (const BatchResult& r : results) {
    text += QStringList{CsvField(r.port),
                        CsvField(r.model),
                        r.bandVariant < 0 ? QString() : QString::number(r.bandVariant),
                        r.ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                        QString::number(r.blocks),
                        Number(r.seconds),
                        CsvField(r.reason)}
                .join(QLatin1Char(',')) +
            QLatin1Char('\n');
  }
  return text.toUtf8();
}

QByteArray ReportJson(const std::vector<BatchResult>& results) {
  QJsonArray array;
  for (const BatchResult& r : results) {
    QJsonObject o;
    o[QStringLiteral("port")] = r.port;
    o[QStringLiteral("device")] = r.device;
    if (r.radio > 0) o[QStringLiteral("radio")] = r.radio;
    o[QStringLiteral("model")] = r.model.isEmpty() ? QJsonValue() : QJsonValue(r.model);
    o[QStringLiteral("band")] = r.bandVariant < 0 ? QJsonValue() : QJsonValue(r.bandVariant);
    o[QStringLiteral("bandText")] = r.bandText.isEmpty() ? QJsonValue() : QJsonValue(r.bandText);
    o[QStringLiteral("result")] = r.ok ? QStringLiteral("ok") : QStringLiteral("failed");
    o[QStringLiteral("blocks")] = r.blocks;
    o[QStringLiteral("seconds")] = std::round(r.seconds * 1000.0) / 1000.0;
    o[QStringLiteral("reason")] = r.reason;
    o[QStringLiteral("file")] = r.file.isEmpty() ? QJsonValue() : QJsonValue(r.file);
    array.append(o);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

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
  plan.ifDifferent = o.Flag(QStringLiteral("--if-different"));
  plan.profile = &profile;
  plan.env = &env;
  if (const auto password = o.password()) plan.password = password->toStdString();
  plan.retries = o.retries();
  // Verified unless the user says otherwise: an acknowledge names no block.
  plan.verify = !o.Flag(QStringLiteral("--no-verify"));
  plan.wait = o.Flag(QStringLiteral("--wait"));
  plan.quiet = o.Flag(QStringLiteral("--quiet"));
  plan.backupDir = o.Text(QStringLiteral("--backup-dir"));
  plan.outputDir = o.output();
  const QString report = o.Text(QStringLiteral("--report"));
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
    if (!ReplaceFile(LocalPath(report),
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size())),
                     &failure)) {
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
          .completion = QStringLiteral("ports")};
}

OptionDecl BatchAllPortsOption() {
  return {.names = {QStringLiteral("--all-ports")},
          .help = QStringLiteral("every serial port the port list finds")};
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
