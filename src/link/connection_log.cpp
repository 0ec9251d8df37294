/*
 * Builds the connection log a user attaches to a report and saves it where they choose.
 * SaveConnectionLog asks for a path through the Ui, builds the text with ConnectionLogText (a
 * header that includes ChosenPortText's line, then the transfer log), writes it with
 * ReplaceFileWith and reports the outcome in a message box.
 */
#include "link/connection_log.h"

#include <QDir>
#include <QFile>
#include <span>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/program_folder.h"
#include "core/replace_file_with.h"
#include "core/settings_file.h"
#include "core/ui.h"
#include "files/safe_file.h"
#include "link/link_messages.h"
#include "link/port_list.h"
#include "link/transfer_trace.h"

namespace kd52l {

QString StoredConnectionLogPath(char edition, const QString& folder) {
  // The edition letter is lowercased, so edition 'B' and folder "/x" give
  // "/x/connection-log-b.json".
  return folder + QStringLiteral("/connection-log-") + QChar::fromLatin1(edition).toLower() +
         QStringLiteral(".json");
}

QString StoredConnectionLogPath(char edition) {
  return StoredConnectionLogPath(edition, PerUserFolder());
}

QString ChosenPortText(const AppContext& app) {
  // A port number of zero or below means none is chosen: empty text, and the settings file is not
  // read.
  if (app.comPort <= 0) return QString();
  const QString com = QStringLiteral("COM%1").arg(app.comPort);
  const PortList ports(SettingsFilePath(app.folder));
  for (const ComPort& port : ports.Ports()) {
    if (port.number != app.comPort) continue;
    QString text = com + QStringLiteral(": ") + port.devicePath;
    if (!port.description.isEmpty()) text += QStringLiteral(" (") + port.description + ')';
    return text;
  }
  // No port present has the number, so the path recorded for it is used if any; with none, e.g.
  // "COM5: not present now".
  const QString device = ports.DevicePathForPort(app.comPort);
  return com + QStringLiteral(": ") +
         (device.isEmpty() ? QStringLiteral("not present now")
                           : device + QStringLiteral(" (not present now)"));
}

QString ConnectionLogText(const AppContext& app, const TransferLog& log, const QString& program) {
  QString text = ConnectionLogHeader(program, app.profile.edition, ChosenPortText(app));
  text += QLatin1Char('\n');
  // An empty log still gets a body line, so the file never ends at the header.
  text += log.Count() == 0 ? QStringLiteral("(no transfer with the radio kept)\n") : log.Text();
  return text;
}

bool SaveConnectionLog(AppContext& app, const TransferLog& log, const QString& program) {
  app.FinishPortCheck();
  const MessageTable& messages = app.messages;
  const QString suggested = QStringLiteral("kd52l-connection.log");
  const auto chosen =
      app.ui.ChooseSaveFile(messages.Message(kMsgConnectionLogTitle),
                            messages.Message(kMsgConnectionLogFilter), QDir::homePath(), suggested);
  // A cancelled dialog or an empty name returns false without any message.
  if (!chosen || chosen->isEmpty()) return false;
  const QString path = *chosen;
  const QByteArray bytes = ConnectionLogText(app, log, program).toUtf8();
  FileFailure failure;
  if (!ReplaceFileWith(path, bytes, &failure)) {
    app.ui.Show(messages.Message(kMsgConnectionLogNotSaved) + QStringLiteral("\r\n") +
                    FileErrorText(messages, failure),
                UiButtons::Ok, UiIcon::Critical);
    return false;
  }
  // %1 is the saved path, %2 the number of transfers written.
  app.ui.Show(messages.Message(kMsgConnectionLogSaved).arg(path).arg(log.Count()), UiButtons::Ok,
              UiIcon::Information);
  return true;
}

}  // namespace kd52l
