#pragma once
// Help > "Save Connection Log…": the file a user attaches to a report that
// the radio does not answer. It holds what a maintainer needs to know of the
// program and the system (versions, edition, the chosen port and what the
// system calls it) and the program's last few transfers from the transfer
// log, with the programming password masked.

#include <QString>

namespace kd52l {

class AppContext;
class TransferLog;

// Where the edition keeps its connection log between runs (both editions
// share the per-user folder, each has its own file):
// `folder` + "/connection-log-<edition>.json".
QString StoredConnectionLogPath(char edition, const QString& folder);
// The same in the per-user folder.
QString StoredConnectionLogPath(char edition);

// The chosen port as the log names it: "COM33: /dev/ttyUSB0 (FT232R USB
// UART)", or what is known when it is not there now.
QString ChosenPortText(const AppContext& app);

// The whole file: the header, then the transfers.
QString ConnectionLogText(const AppContext& app, const TransferLog& log, const QString& program);

// Asks where to save (the file dialog through the Ui), writes the file with
// the safe save and says how it went. Returns true when the file was written.
bool SaveConnectionLog(AppContext& app, const TransferLog& log, const QString& program);

}  // namespace kd52l
