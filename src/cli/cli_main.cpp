// kd52l-cli: the command-line companion of the programming software. Reads,
// writes and backs up radios and converts between data files and memory
// images, with the program's own transfer engine and data code.

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <clocale>
#include <cstdio>
#include <memory>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_ui.h"
#include "cli/stop_note.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/program_folder.h"
#include "core/settings_file.h"

using namespace kd52l;
using namespace kd52l::cli;

namespace {

void Print(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

// Qt's notes and warnings (a missing runtime folder) mean nothing to a user of the command line:
// the program reports its own troubles through its messages. Only critical errors still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  Print(stderr, text + QLatin1Char('\n'));
}

// Ctrl+C in a --wait batch: the signal handler only writes a byte; the
// event loop reads it and ends the batch in order. A second Ctrl+C ends the
// program at once, as any other command ends (unfinished saves removed).
int interruptPipe[2] = {-1, -1};

void OnInterrupt(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(interruptPipe[1], &byte, 1);
  StopCleanlyWithNotes();
}

void CallOnInterrupt(std::function<void()> stop, QObject* owner) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, interruptPipe) != 0) return;
  auto* notifier = new QSocketNotifier(interruptPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, stop] {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(interruptPipe[0], &byte, 1);
    notifier->setEnabled(false);
    stop();
  });
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

int TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10) return size.ws_col - 1;
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const ParseResult parsed = ParseCommandLine(arguments);
  const CliOptions& options = parsed.options;
  if (!parsed.ok()) {
    const QString name = options.command ? options.command->name : QString();
    Print(stderr, QStringLiteral("kd52l-cli: %1\n(kd52l-cli %2--help describes the usage)\n")
                      .arg(parsed.error, name.isEmpty() ? QString() : name + QLatin1Char(' ')));
    return kExitUsage;
  }
  if (options.version) {
    Print(stdout, VersionText());
    return kExitOk;
  }
  if (options.help) {
    Print(stdout, HelpText(options.command));
    return kExitOk;
  }

  qInstallMessageHandler(QuietQtMessages);
  // The transfer engine needs only an event loop: no display, no windows.
  QCoreApplication application(argc, argv);
  // Numbers in texts and files always use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  // Stopped by a signal, the program leaves no temporary file of a save
  // behind, ends the PDF maker and says what a write left in the radio.
  StopCleanlyWithNotes();

  CliEnvironment env;
  const ProgramFolders folders = FindProgramFolders();
  env.programFolder = folders.folder;
  env.messagesFolder = MessagesFolder(env.programFolder, QCoreApplication::applicationDirPath());
  env.dataFolder = folders.dataFolder;
  env.pdfMaker = QCoreApplication::applicationDirPath() + QStringLiteral("/kd52l-pdf");
  env.inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  env.out = [](const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
  };
  env.err = [](const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
  };
  env.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  env.terminalWidth = TerminalWidth();
  env.onStopRequest = [&application](std::function<void()> stop) {
    CallOnInterrupt(std::move(stop), &application);
  };

  {
    // A settings or language file that cannot be used (a FIFO, a folder,
    // unreadable, far too large) is never waited for: said once, then the
    // command goes on without it.
    const MessageTable messages(env.messagesFolder, 1);
    FileFailure language;
    if (!ReadSettingsBytes(messages.LanguageFilePath(), &language)) {
      Print(stderr, QStringLiteral("kd52l-cli: warning: %1\n")
                        .arg(messages.Message(kMsgLanguageFileUnusable)
                                 .arg(messages.LanguageFilePath(),
                                      FileCauseText(messages, language.cause))));
    }
    const QString settingsFile = SettingsFilePath(env.programFolder);
    const SettingsFileCheck settings = CheckSettingsFile(settingsFile);
    if (settings.failure.cause != FileCause::None) {
      Print(stderr,
            QStringLiteral("kd52l-cli: warning: %1\n")
                .arg(messages.Message(kMsgSettingsFileUnusable)
                         .arg(settingsFile, FileCauseText(messages, settings.failure.cause))));
    }
  }

  CliUi ui(::isatty(STDERR_FILENO) == 1, options.retries());
  ui.SetQuiet(options.FlagIfTaken(QStringLiteral("--quiet")));
  return RunCommand(options, ui, env);
}
