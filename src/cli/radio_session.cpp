#include "cli/radio_session.h"

#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "cli/cli_ui.h"
#include "core/message_table.h"
#include "core/programming_password.h"
#include "core/settings_file.h"
#include "files/snapshot.h"
#include "link/link_messages.h"
#include "link/port_list.h"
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
  // The records just read count as unmodified, as in the program; a data
  // file is written from exactly that snapshot.
  QObject::connect(&engine_, &TransferEngine::ReadApplied, &engine_,
                   [this] { TakeSnapshot(app_.data); });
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
  finished_ = std::move(finished);
  running_ = true;
  passwordRefused_ = false;
  ui_.ForgetShownTexts();
  RadioData& data = app_.data;
  data.password = password_.given.value_or(std::string());
  data.transferMode = mode;
  // What the radio reports, and only that: a radio that never identifies
  // itself leaves the model empty.
  data.identity = RadioIdentity{};
  // A failure before the first byte is sent still reports from the event
  // loop, so a caller can start the next step from its callback alike.
  auto finishLater = [this](Outcome outcome) {
    QTimer::singleShot(0, &engine_, [this, outcome] { Finish(outcome); });
  };
  if (!engine_.OpenCommPort()) {
    data.transferMode = kTransferIdle;
    finishLater(Outcome::Failed);
    return;
  }
  ClearCommData(data);
  if (prepare && !prepare()) {
    engine_.CloseCommPort();
    data.transferMode = kTransferIdle;
    finishLater(Outcome::NotStarted);
    return;
  }

  doneConnection_ =
      QObject::connect(&engine_, &TransferEngine::TransferFinished, &engine_, [this](int, bool ok) {
        // After the closing message, once the engine is idle.
        QTimer::singleShot(0, &engine_,
                           [this, ok] { Finish(ok ? Outcome::Done : Outcome::Failed); });
      });
  showsProgress_ = mode == kTransferRead || mode == kTransferWrite;
  if (showsProgress_) {
    // The bar of the program's progress window starts at 0 % when it opens.
    ui_.BeginProgress(progressLabel);
    ui_.Progress(0);
    progressConnection_ = QObject::connect(&engine_, &TransferEngine::ProgressChanged, &engine_,
                                           [this](int value) { ui_.Progress(value); });
  }
  QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
}

void RadioSession::Finish(Outcome outcome) {
  QObject::disconnect(doneConnection_);
  QObject::disconnect(progressConnection_);
  if (showsProgress_) ui_.EndProgress();
  showsProgress_ = false;
  running_ = false;
  // The callback may start the next transfer on this session.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(outcome);
}

QString RadioSession::FailureReason() const {
  const MessageTable& messages = app_.messages;
  const RadioData& data = app_.data;
  const RadioIdentity& id = data.identity;
  const QString portText = messages.Message(kMsgPortCannotOpen);
  for (const QString& shown : ui_.ShownTexts()) {
    if (shown.startsWith(portText)) {
      QString why = shown.mid(portText.size()).trimmed();
      why.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      why.replace(QLatin1Char('\n'), QLatin1Char(' '));
      return why.isEmpty() ? QStringLiteral("the port cannot be opened")
                           : QStringLiteral("the port cannot be opened: ") + why;
    }
    if (shown.startsWith(messages.Builtin(BuiltinText::ModelWrong))) {
      return QStringLiteral("wrong model: the radio is %1, not %2")
          .arg(QString::fromLatin1(id.model), QString::fromLatin1(app_.profile.modelString));
    }
    if (shown == messages.Builtin(BuiltinText::VersionWrong)) {
      return QStringLiteral("wrong version: the radio reports %1")
          .arg(QString::fromLatin1(id.version));
    }
    if (shown == messages.Builtin(BuiltinText::BandWrong)) {
      const BandPlan plan(app_.profile);
      return QStringLiteral(
                 "wrong band: the radio reports band variant %1 (%2), the data are for "
                 "band variant %3 (%4)")
          .arg(QString::number(id.bandVariant),
               QString::fromStdString(plan.BandString(id.bandVariant)),
               QString::number(data.band.variant), QString::fromStdString(data.band.bandString));
    }
  }
  if (passwordRefused_ && password_.given && !password_.given->empty() &&
      !engine_.RadioHasPassword()) {
    return QStringLiteral("the radio has no programming password: leave out --password");
  }
  if (passwordRefused_) {
    return password_.given && !password_.given->empty()
               ? QStringLiteral("wrong password: the one given with --password is not the radio's")
               : QStringLiteral("the radio has a programming password: give it with --password");
  }
  if (!engine_.HeardRadio()) return QStringLiteral("the radio does not answer");
  for (const QString& shown : ui_.ShownTexts()) {
    if (shown == messages.Message(kMsgRadioNoAnswer))
      return QStringLiteral("the radio stopped answering");
  }
  return QStringLiteral("the transfer failed");
}

}  // namespace kd52l::cli
