#include "cli/radio_session.h"

#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "core/message_table.h"
#include "core/programming_password.h"
#include "core/settings_file.h"
#include "files/snapshot.h"
#include "link/link_messages.h"
#include "link/port_list.h"
#include "link/radio_frames.h"
#include "model/band_plan.h"
#include "model/comm_data.h"

namespace kd52l::cli {

namespace {

// The engine's WaitTimer period, as in the programs: the radio's pace.
constexpr int kWaitPeriodMs = 300;

// Reads one line from the terminal without showing what is typed.
std::string ReadHiddenLine() {
  termios saved{};
  const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTerminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (haveTerminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  return line;
}

}  // namespace

QString DeviceForPort(const QString& port, const QString& programFolder) {
  static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,5})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(port);
  if (m.hasMatch()) {
    bool ok = false;
    const int number = m.captured(1).toInt(&ok);
    if (ok && number >= 1 && number <= 32767) {
      return DevicePathForPort(number, SettingsFilePath(programFolder));
    }
  }
  if (!port.contains(QLatin1Char('/'))) return QStringLiteral("/dev/") + port;
  return port;
}

RadioSession::RadioSession(const EditionProfile& profile, const QString& messagesFolder, CliUi& ui,
                           QString device, PasswordSource& password)
    : ui_(ui),
      app_(profile, messagesFolder, ui),
      engine_(
          app_, link_, [device](int) { return device; }, kWaitPeriodMs),
      password_(password) {
  // The command line and its messages are English whatever the system says.
  app_.messages.SetLanguageNumber(1);
  engine_.SetPasswordPrompt([this] { return AskPassword(); });
  engine_.SetTraceObserver(ui.trace);
}

bool RadioSession::AskPassword() {
  if (!password_.given && password_.mayPrompt) {
    ui_.BreakProgressLine();
    std::fputs("Programming password: ", stderr);
    std::fflush(stderr);
    const std::string typed = ReadHiddenLine();
    std::fputs("\n", stderr);
    std::fflush(stderr);
    if (!FitsRadioPassword(QString::fromLocal8Bit(typed))) {
      ui_.Note(
          QStringLiteral("the password may hold only characters the radio can store "
                         "(Latin-1)"));
      return false;  // unanswered: the transfer ends as after a wrong password
    }
    // Taken as the password dialog takes an answer: four characters, cleaned.
    app_.data.password = PasswordFromTyped(QString::fromLocal8Bit(typed));
    password_.given = app_.data.password;
    return true;
  }
  // Nobody can answer: the transfer ends as after a wrong password.
  passwordRefused_ = true;
  if (password_.given && !password_.given->empty() && !engine_.RadioHasPassword()) {
    ui_.Note(
        QStringLiteral("the radio has no programming password; run the command again "
                       "without --password"));
  } else if (password_.given && !password_.given->empty()) {
    ui_.Note(QStringLiteral("the programming password given with --password is not the radio's"));
  } else {
    ui_.Note(
        QStringLiteral("the radio is protected by a programming password; give it with "
                       "--password"));
  }
  return true;
}

RadioSession::Outcome RadioSession::Run(int16_t mode, const QString& progressLabel,
                                        const std::function<bool()>& prepare) {
  std::optional<Outcome> result;
  QEventLoop loop;
  Start(mode, progressLabel, prepare, [&](Outcome outcome) {
    result = outcome;
    loop.quit();
  });
  if (!result) loop.exec();
  return *result;
}

void RadioSession::Start(int16_t mode, const QString& progressLabel,
                         const std::function<bool()>& prepare,
                         std::function<void(Outcome)> finished) {
  Begin(
      mode, progressLabel, [prepare](RadioData&) { return !prepare || prepare(); },
      [finished = std::move(finished)](const TransferResult& result) {
        if (!finished) return;
        finished(result.Succeeded()                      ? Outcome::Done
                 : result.end == TransferEnd::NotStarted ? Outcome::NotStarted
                                                         : Outcome::Failed);
      });
}

void RadioSession::Start(const TransferRequest& request,
                         std::function<void(const TransferResult&)> finished) {
  QString label;
  switch (request.step) {
    case JobStep::Look:
    case JobStep::Read:
      label = ReadLabel();
      break;
    case JobStep::Backup:
      label = QStringLiteral("Backup: ") + ReadLabel();
      break;
    case JobStep::Write:
      label = Builtin(BuiltinText::WriteTitle, 1);
      break;
    case JobStep::ReadBack:
    case JobStep::Agree:
      label = QStringLiteral("Verify: ") + ReadLabel();
      break;
  }
  Begin(request.mode, label, request.prepare, std::move(finished));
}

void RadioSession::Begin(int16_t mode, const QString& progressLabel,
                         const std::function<bool(RadioData&)>& prepare,
                         std::function<void(const TransferResult&)> finished) {
  finished_ = std::move(finished);
  running_ = true;
  passwordRefused_ = false;
  RadioData& data = app_.data;
  data.password = password_.given.value_or(std::string());
  data.transferMode = mode;
  // What the radio reports, and only that: a radio that never identifies
  // itself leaves the model empty.
  data.identity = RadioIdentity{};
  // A failure before the first byte is sent still reports from the event
  // loop, so a caller can start the next step from its callback alike.
  auto finishLater = [this](const TransferResult& result) {
    QTimer::singleShot(0, &engine_, [this, result] { Finish(result); });
  };
  if (!engine_.OpenCommPort()) {
    data.transferMode = kTransferIdle;
    finishLater(engine_.Result());
    return;
  }
  if (mode == kTransferVerify) {
    data.image.Clear();
  } else {
    ClearCommData(data);
  }
  if (prepare && !prepare(data)) {
    engine_.CloseCommPort();
    data.transferMode = kTransferIdle;
    TransferResult notSent;
    notSent.mode = mode;
    notSent.end = TransferEnd::NotStarted;
    finishLater(notSent);
    return;
  }

  doneConnection_ =
      QObject::connect(&engine_, &TransferEngine::TransferFinished, &engine_, [this](int, bool) {
        // Once the engine is idle.
        QTimer::singleShot(0, &engine_, [this] { Finish(engine_.Result()); });
      });
  showsProgress_ = mode == kTransferRead || mode == kTransferWrite || mode == kTransferVerify;
  if (showsProgress_) {
    // The bar of the program's progress window starts at 0 % when it opens.
    ui_.BeginProgress(progressLabel);
    ui_.Progress(0);
    progressConnection_ = QObject::connect(&engine_, &TransferEngine::ProgressChanged, &engine_,
                                           [this](int value) { ui_.Progress(value); });
  }
  QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
}

void RadioSession::SayEnd(const TransferResult& result) {
  const MessageTable& messages = app_.messages;
  auto say = [this](const QString& text, UiIcon icon = UiIcon::None) {
    engine_.TraceShown(text);
    ui_.Show(text, UiButtons::Ok, icon);
  };
  if (result.Succeeded()) {
    if (result.mode == kTransferRead) say(messages.Message(kMsgReadDone));
    if (result.mode == kTransferWrite) say(messages.Message(kMsgWriteDone));
    return;
  }
  for (const EndText& t :
       TransferFailureTexts(result, messages, std::string(app_.profile.modelString))) {
    say(t.text, t.icon);
    // Which band each side has, when the radio refuses the data's band.
    if (t.text == messages.Builtin(BuiltinText::BandWrong)) {
      const BandPlan plan(app_.profile);
      ui_.Note(QStringLiteral("the radio reports band variant %1 (%2), the data file is for "
                              "band variant %3 (%4)")
                   .arg(QString::number(result.identity.bandVariant),
                        QString::fromStdString(plan.BandString(result.identity.bandVariant)),
                        QString::number(result.dataBand),
                        QString::fromStdString(plan.BandString(result.dataBand))));
    }
  }
}

void RadioSession::Finish(const TransferResult& result) {
  QObject::disconnect(doneConnection_);
  QObject::disconnect(progressConnection_);
  result_ = result;
  // A model-information read is shown from the record it fills.
  if (result.Succeeded() && result.mode == kTransferInfo) GetModelInfo(app_.data);
  SayEnd(result);
  if (showsProgress_) ui_.EndProgress();
  showsProgress_ = false;
  running_ = false;
  // The callback may start the next transfer on this session.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(result_);
}

QString FailureLine(const TransferResult& result, const EditionProfile& profile,
                    const PasswordSource& password) {
  const RadioIdentity& id = result.identity;
  switch (result.end) {
    case TransferEnd::PortUnavailable: {
      QString why = result.portReason.trimmed();
      why.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      why.replace(QLatin1Char('\n'), QLatin1Char(' '));
      return why.isEmpty() ? QStringLiteral("the port cannot be opened")
                           : QStringLiteral("the port cannot be opened: ") + why;
    }
    case TransferEnd::IdentityRefused:
      if (result.refused.model) {
        return QStringLiteral("wrong model: the radio is %1, not %2")
            .arg(frames::EscapedText(id.model), QString::fromLatin1(profile.modelString));
      }
      if (result.refused.version) {
        return QStringLiteral("wrong version: the radio reports %1")
            .arg(frames::EscapedText(id.version));
      }
      if (result.refused.band) {
        const BandPlan plan(profile);
        return QStringLiteral(
                   "wrong band: the radio reports band variant %1 (%2), the data are for "
                   "band variant %3 (%4)")
            .arg(QString::number(id.bandVariant),
                 QString::fromStdString(plan.BandString(id.bandVariant)),
                 QString::number(result.dataBand),
                 QString::fromStdString(plan.BandString(result.dataBand)));
      }
      break;
    case TransferEnd::PasswordRefused:
      if (password.given && !password.given->empty() && !result.radioHasPassword)
        return QStringLiteral("the radio has no programming password: leave out --password");
      return password.given && !password.given->empty()
                 ? QStringLiteral(
                       "wrong password: the one given with --password is not the radio's")
                 : QStringLiteral("the radio has a programming password: give it with --password");
    case TransferEnd::NotStarted:
      return QStringLiteral("the data cannot be encoded");
    default:
      break;
  }
  if (!result.heardRadio) return QStringLiteral("the radio does not answer");
  if (result.end == TransferEnd::Cancelled) return QStringLiteral("the radio stopped answering");
  return QStringLiteral("the transfer failed");
}

RadioSession& SessionOf(TransferSeat& seat) {
  return static_cast<RadioSession&>(seat);
}

SessionSeats::SessionSeats(const EditionProfile& profile, QString messagesFolder, CliUi& ui,
                           QString device, PasswordSource& password, QString dataFolder)
    : profile_(profile),
      messagesFolder_(std::move(messagesFolder)),
      ui_(ui),
      device_(std::move(device)),
      password_(password),
      dataFolder_(std::move(dataFolder)) {}

TransferSeat& SessionSeats::For(JobStep step) {
  sessions_.push_back(
      std::make_unique<RadioSession>(profile_, messagesFolder_, ui_, device_, password_));
  RadioSession& session = *sessions_.back();
  if (step == JobStep::Read || step == JobStep::Look)
    StartAsTheProgram(session.data(), dataFolder_);
  return session;
}

}  // namespace kd52l::cli
