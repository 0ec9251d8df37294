#pragma once
// Installing the built tree into a temporary prefix as `cmake --install`
// does, and running programs from it as a new user would.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "support/patience.h"

namespace kd52l::install_test {

inline constexpr int kGenerousMs = ::kd52l::test::kGenerousInstallMs;

// The build folder the test program belongs to.
inline QString BuildFolder() {
  return QDir::cleanPath(QStringLiteral(KD52L_BIN_DIR "/.."));
}

struct ToolRun {
  bool finished = false;
  int exitCode = -1;
  QString out;
  QString err;
  std::string Describe(const QString& what) const {
    return QStringLiteral("%1: %2 exit %3\n--- stdout\n%4--- stderr\n%5")
        .arg(what, finished ? QString() : QStringLiteral("did not finish,"))
        .arg(exitCode)
        .arg(out, err)
        .toStdString();
  }
};

// Runs a program to its end with the given environment.
inline ToolRun RunTool(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       const QString& workingFolder = QString()) {
  QProcess process;
  process.setProcessEnvironment(env);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.start(program, arguments);
  process.closeWriteChannel();
  ToolRun run;
  run.finished = process.waitForStarted(kGenerousMs) && process.waitForFinished(kGenerousMs);
  if (!run.finished) {
    process.kill();
    process.waitForFinished(kGenerousMs);
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The environment of a user who never ran the program: a fresh home, no
// KD52L_HOME, no XDG folders of the machine's user, no display.
inline QProcessEnvironment NewUserEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : env.keys()) {
    if (name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("KD52L_")) ||
        name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY") ||
        name == QLatin1String("QT_QPA_PLATFORM") || name == QLatin1String("QT_LOGGING_RULES"))
      env.remove(name);
  }
  env.insert(QStringLiteral("HOME"), home);
  return env;
}

// One installation per test program, made on first use.
class Installation {
 public:
  static const Installation& Get() {
    static const std::unique_ptr<Installation> instance(new Installation);
    return *instance;
  }
  QString Prefix() const { return prefix_.path(); }
  QString Bin(const char* program) const {
    return prefix_.path() + QStringLiteral("/bin/") + QString::fromLatin1(program);
  }
  QString Share() const { return prefix_.path() + QStringLiteral("/share"); }
  bool Ok() const { return run_.finished && run_.exitCode == 0; }
  std::string Problem() const { return run_.Describe(QStringLiteral("cmake --install")); }

 private:
  Installation() {
    run_ = RunTool(QStringLiteral("cmake"), {QStringLiteral("--install"), BuildFolder(),
                                             QStringLiteral("--prefix"), prefix_.path()});
  }
  QTemporaryDir prefix_;
  ToolRun run_;
};

// Every file and folder under `root` with its size, mode and modification
// time: two equal listings mean nothing was added, removed or changed.
inline QMap<QString, QString> Listing(const QString& root) {
  QMap<QString, QString> listing;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    listing.insert(QDir(root).relativeFilePath(info.filePath()),
                   QStringLiteral("%1 %2 %3")
                       .arg(info.size())
                       .arg(static_cast<int>(info.permissions()))
                       .arg(info.lastModified().toMSecsSinceEpoch()));
  }
  return listing;
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace kd52l::install_test
