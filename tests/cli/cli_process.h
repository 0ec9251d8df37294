#pragma once
// Running the built kd52l-cli and radio-sim programs from a test: the
// command-line tool as a user runs it, against a simulated radio on a
// pseudo-terminal answering at once (no line timing).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "model/radio_image.h"
#include "support/patience.h"

namespace kd52l::cli::test {

using ::kd52l::test::kGenerousMs;

inline QString BinFile(const char* name) {
  return QStringLiteral(KD52L_BIN_DIR "/") + QString::fromLatin1(name);
}

struct CliRun {
  int exitCode = -1;
  bool crashed = false;
  QString out;  // standard output
  QString err;  // standard error
};

// Runs kd52l-cli with `arguments`; `home` (when given) becomes KD52L_HOME,
// `workingDir` (when given) the folder it runs in. Standard input is not a
// terminal, as in a batch run.
inline CliRun RunCli(const QStringList& arguments, const QString& home = QString(),
                     const QString& workingDir = QString()) {
  QProcess process;
  if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (home.isEmpty()) {
    env.remove(QStringLiteral("KD52L_HOME"));
  } else {
    env.insert(QStringLiteral("KD52L_HOME"), home);
  }
  process.setProcessEnvironment(env);
  process.start(BinFile("kd52l-cli"), arguments);
  process.closeWriteChannel();
  CliRun run;
  if (!process.waitForStarted(kGenerousMs) || !process.waitForFinished(kGenerousMs)) {
    process.kill();
    process.waitForFinished(kGenerousMs);
    run.crashed = true;
    run.err = QStringLiteral("kd52l-cli did not finish");
    return run;
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Everything about a run, for failure messages.
inline std::string Describe(const CliRun& run) {
  return QStringLiteral("exit %1%2\n--- stdout\n%3--- stderr\n%4")
      .arg(run.exitCode)
      .arg(run.crashed ? QStringLiteral(" (crashed)") : QString())
      .arg(run.out, run.err)
      .toStdString();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// Where two files' contents first differ, for failure messages.
inline std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      return QStringLiteral("first difference at byte %1: %2 against %3")
          .arg(i)
          .arg(static_cast<uint8_t>(a[i]))
          .arg(static_cast<uint8_t>(b[i]))
          .toStdString();
    }
  }
  if (a.size() != b.size())
    return QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size()).toStdString();
  return "equal";
}

inline QByteArray ImageBytes(const RadioImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.bytes.data()), kImageSize);
}

inline RadioImage ImageOf(const QByteArray& bytes) {
  RadioImage image;
  for (int a = 0; a < kImageSize && a < bytes.size(); ++a)
    image[a] = static_cast<uint8_t>(bytes[a]);
  return image;
}

// radio-sim on a pseudo-terminal, answering at once. It loads its memory
// from a file of the test folder and saves it there again after every
// transfer that wrote and when it stops, so a test can look at what the
// radio holds.
class RadioSim {
 public:
  // `memory` is what the radio holds at the start; `extra` are more
  // radio-sim options (edition, band, password, faults).
  RadioSim(const RadioImage& memory, const QStringList& extra) {
    imageFile_ = dir_.filePath(QStringLiteral("radio.img"));
    savedFile_ = dir_.filePath(QStringLiteral("saved.img"));
    ok_ = WriteBytes(imageFile_, ImageBytes(memory));
    QStringList args = {"--no-timing", "--log", "--image", imageFile_, "--save", savedFile_};
    args << extra;
    process_.start(BinFile("radio-sim"), args);
    if (!ok_ || !process_.waitForStarted(kGenerousMs)) {
      ok_ = false;
      return;
    }
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(kGenerousMs)) {
        ok_ = false;
        return;
      }
    }
    device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    ok_ = device_.startsWith(QStringLiteral("/dev/"));
  }
  ~RadioSim() { Stop(); }

  bool ok() const { return ok_; }
  const QString& Device() const { return device_; }

  // Stops the radio (it saves its memory) and returns what it held then.
  RadioImage StopAndTakeMemory() {
    Stop();
    return ImageOf(ReadBytes(savedFile_));
  }
  // Frames the radio understood ("PROGRAM", "ID", "R 3D40", "W 0000", "END"),
  // after it stopped.
  QStringList Frames() {
    Stop();
    QStringList frames;
    for (const QString& line : QString::fromUtf8(log_).split(QLatin1Char('\n'))) {
      if (!line.isEmpty() && !line.startsWith(QStringLiteral("radio-sim:"))) frames << line;
    }
    return frames;
  }

 private:
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kGenerousMs)) {
      process_.kill();
      process_.waitForFinished(kGenerousMs);
    }
    log_ += process_.readAllStandardError();
  }

  QTemporaryDir dir_;
  QString imageFile_, savedFile_, device_;
  QProcess process_;
  QByteArray log_;
  bool ok_ = false;
};

}  // namespace kd52l::cli::test
