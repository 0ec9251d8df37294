#include "cli/radio_session.h"

#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "cli/cli_ui.h"
#include "core/programming_password.h"
#include "core/settings_file.h"
#include "files/snapshot.h"
#include "link/port_list.h"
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
  engine_.hooks.takeSnapshot = [this] { TakeSnapshot(app_.data); };
  engine_.SetPasswordPrompt([this] { return AskPassword(); });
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
      ui_.Note(QStringLiteral("the password may hold only characters the radio can store "
                              "(Latin-1)"));
      return false;  // unanswered: the transfer ends as after a wrong password
    }
    // Taken as the password dialog takes an answer: four characters, cleaned.
    app_.data.password = PasswordFromTyped(QString::fromLocal8Bit(typed));
    password_.given = app_.data.password;
    return true;
  }
  // Nobody can answer: the transfer ends as after a wrong password.
  if (password_.given && !password_.given->empty() && !engine_.RadioHasPassword()) {
    ui_.Note(QStringLiteral("the radio has no programming password; run the command again "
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
  RadioData& data = app_.data;
  data.password = password_.given.value_or(std::string());
  data.transferMode = mode;
  if (!engine_.OpenCommPort()) {
    data.transferMode = kTransferIdle;
    return Outcome::Failed;
  }
  ClearCommData(data);
  if (prepare && !prepare()) {
    engine_.CloseCommPort();
    data.transferMode = kTransferIdle;
    return Outcome::NotStarted;
  }

  bool finished = false;
  bool success = false;
  QEventLoop loop;
  const QMetaObject::Connection done =
      QObject::connect(&engine_, &TransferEngine::TransferFinished, &loop, [&](int, bool ok) {
        finished = true;
        success = ok;
        loop.quit();
      });

  if (mode == kTransferRead || mode == kTransferWrite) {
    // The bar of the program's progress window starts at 0 % when it opens.
    ui_.BeginProgress(progressLabel);
    ui_.Progress(0);
    const QMetaObject::Connection progress =
        QObject::connect(&engine_, &TransferEngine::ProgressChanged, &loop,
                         [this](int value) { ui_.Progress(value); });
    QTimer::singleShot(0, &engine_, [this] { engine_.SendProgram(); });
    if (!finished) loop.exec();
    QObject::disconnect(progress);
    ui_.EndProgress();
  } else {
    engine_.SendProgram();
    if (!finished) loop.exec();
  }
  QObject::disconnect(done);
  return success ? Outcome::Done : Outcome::Failed;
}

}  // namespace kd52l::cli
