#include "cli/cli_trace.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <span>

#include "cli/cli_ui.h"
#include "core/replace_file_with.h"
#include "files/safe_file.h"

namespace kd52l::cli {

namespace {

// Why the trace file could not be made or replaced, or nothing when it can:
// found before the first transfer, so a radio is not read or written for a
// trace that is then lost. (A save can still fail at the end, on a full disk.)
std::optional<QString> TraceUnwritable(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return QStringLiteral("it is a folder");
  const QDir folder = info.absoluteDir();
  if (!folder.exists()) return QStringLiteral("its folder does not exist");
  const QByteArray local =
      QFile::encodeName(info.exists() ? info.absoluteFilePath() : folder.absolutePath());
  // A file that is there may be written in place even in a folder the user
  // may not write; a new one needs the folder.
  const int mode = info.exists() ? W_OK : W_OK | X_OK;
  if (::access(local.constData(), mode) != 0) {
    return errno == EROFS ? QStringLiteral("it is on a read-only file system")
                          : QStringLiteral("you may not write it");
  }
  return std::nullopt;
}

}  // namespace

int RunTraced(const CliOptions& options, CliUi& ui, const CliEnvironment& env,
              const std::function<int(const CliEnvironment&)>& run) {
  const QString path = options.TextIfTaken(QStringLiteral("--trace"));
  if (path.isEmpty()) return run(env);
  if (const auto why = TraceUnwritable(path)) {
    ui.Note(QStringLiteral("cannot write the trace %1: %2; nothing was done").arg(path, *why));
    return kExitUsage;
  }
  TransferLog log(kTraceTransfers);
  CliEnvironment traced = env;
  traced.trace = &log;
  TransferObserver* const before = ui.trace;
  ui.trace = &log;
  const int status = run(traced);
  ui.trace = before;

  QString port = options.Texts(QStringLiteral("--port")).join(QStringLiteral(", "));
  if (options.FlagIfTaken(QStringLiteral("--all-ports")))
    port += (port.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("all ports");
  QString text = ConnectionLogHeader(QStringLiteral("kd52l-cli ") + options.command->name,
                                     ProfileOf(options).edition, port);
  text += QLatin1Char('\n');
  text += log.Count() == 0 ? QStringLiteral("(no transfer was started)\n") : log.Text();
  const QByteArray bytes = text.toUtf8();
  FileFailure failure;
  if (!ReplaceFileWith(path, bytes, &failure)) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot write the trace %1; the command's result is not affected")
                .arg(path));
  }
  return status;
}

}  // namespace kd52l::cli
