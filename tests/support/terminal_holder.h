#pragma once
// Another program that keeps a terminal open without a lock or exclusive use,
// as `cat /dev/ttyUSB0` does: a shell opens it, says so on its output, and
// becomes `sleep` with the terminal still open. Killed when the holder goes.

#include <QProcess>
#include <QString>

#include "support/patience.h"

namespace kd52l::test {

class TerminalHolder {
 public:
  explicit TerminalHolder(const QString& device) {
    process_.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec 3<>\"$1\"; echo ready; exec sleep 600"),
         QStringLiteral("sh"), device});
    ok = process_.waitForReadyRead(kGenerousMs) &&
         process_.readAllStandardOutput().startsWith("ready");
  }
  ~TerminalHolder() {
    process_.kill();
    process_.waitForFinished(kGenerousMs);
  }
  TerminalHolder(const TerminalHolder&) = delete;
  TerminalHolder& operator=(const TerminalHolder&) = delete;

  qint64 Pid() const { return process_.processId(); }
  bool ok = false;

 private:
  QProcess process_;
};

}  // namespace kd52l::test
