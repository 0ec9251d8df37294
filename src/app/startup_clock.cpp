#include "app/startup_clock.h"

#include <QElapsedTimer>

Q_LOGGING_CATEGORY(lcStartup, "kd52l.startup", QtWarningMsg)

namespace kd52l {
namespace {
QElapsedTimer& Clock() {
  static QElapsedTimer clock;
  return clock;
}
}  // namespace

void StartStartupClock() {
  if (!Clock().isValid()) Clock().start();
}

void StartupMark(const char* phase) {
  if (!lcStartup().isInfoEnabled() || !Clock().isValid()) return;
  qCInfo(lcStartup).noquote() << QStringLiteral("%1 ms: %2")
                                     .arg(static_cast<double>(Clock().nsecsElapsed()) / 1e6, 0, 'f',
                                          1)
                                     .arg(QLatin1String(phase));
}

}  // namespace kd52l
