#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kd52l {

QString ProgramFolder() {
  const QString home = qEnvironmentVariable("KD52L_HOME");
  if (!home.isEmpty()) return QDir(home).absolutePath();
  return QCoreApplication::applicationDirPath();
}

}  // namespace kd52l
