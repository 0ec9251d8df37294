#include "cli/cli_trace.h"

#include <span>

#include "cli/cli_ui.h"
#include "files/safe_file.h"

namespace kd52l::cli {

int RunTraced(const CliOptions& options, CliUi& ui, const CliEnvironment& env,
              const std::function<int(const CliEnvironment&)>& run) {
  const QString path = options.Text(QStringLiteral("--trace"));
  if (path.isEmpty()) return run(env);
  TransferLog log(kTraceTransfers);
  CliEnvironment traced = env;
  traced.trace = &log;
  TransferObserver* const before = ui.trace;
  ui.trace = &log;
  const int status = run(traced);
  ui.trace = before;

  QString port = options.Texts(QStringLiteral("--port")).join(QStringLiteral(", "));
  if (options.Flag(QStringLiteral("--all-ports")))
    port += (port.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("all ports");
  QString text = ConnectionLogHeader(QStringLiteral("kd52l-cli ") + options.command->name,
                                     ProfileOf(options).edition, port);
  text += QLatin1Char('\n');
  text += log.Count() == 0 ? QStringLiteral("(no transfer was started)\n") : log.Text();
  const QByteArray bytes = text.toUtf8();
  FileFailure failure;
  if (!ReplaceFile(LocalPath(path),
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                            static_cast<size_t>(bytes.size())),
                   &failure)) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot write the trace %1; the command's result is not affected")
                .arg(path));
  }
  return status;
}

}  // namespace kd52l::cli
