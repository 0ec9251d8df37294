// The main window has the same size at every start, with no window manager
// and with a simple one: the frame the user saw is stored at exit, and the
// next start sizes the inside so that the frame is that size again (it grew
// by the window manager's decorations at every start).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/patience.h"

namespace {

// An X server of its own (and a window manager on it, when asked for);
// both end with the object.
class XDisplay {
 public:
  explicit XDisplay(bool windowManager) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
      missing_ = "Xvfb";
      return;
    }
    if (windowManager && QStandardPaths::findExecutable("openbox").isEmpty()) {
      missing_ = "openbox";
      return;
    }
    // The server picks a free display and writes its number on descriptor 1.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(kd52l::test::kGenerousMs)) return;
    QByteArray number;
    QDeadlineTimer deadline(kd52l::test::kGenerousMs);
    while (!number.contains('\n') && !deadline.hasExpired() &&
           server_.state() == QProcess::Running) {
      server_.waitForReadyRead(100);
      number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) return;
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (windowManager) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("DISPLAY", display_);
      wm_.setProcessEnvironment(env);
      wm_.start("openbox", {});
      if (!wm_.waitForStarted(kd52l::test::kGenerousMs)) display_.clear();
    }
  }
  ~XDisplay() {
    for (QProcess* p : {&wm_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(kd52l::test::kGenerousMs)) p->kill();
      p->waitForFinished(kd52l::test::kGenerousMs);
    }
  }
  const QString& missing() const { return missing_; }
  const QString& display() const { return display_; }

 private:
  QString missing_;
  QString display_;
  QProcess server_;
  QProcess wm_;
};

class WindowSameSize : public ::testing::TestWithParam<bool> {};

TEST_P(WindowSameSize, EveryStartHasTheSizeTheLastOneEndedWith) {
  const bool windowManager = GetParam();
  XDisplay x(windowManager);
  if (!x.missing().isEmpty()) GTEST_SKIP() << x.missing().toStdString() << " is not installed";
  ASSERT_FALSE(x.display().isEmpty()) << "the X server did not start";

  QTemporaryDir home;
  QDir().mkpath(home.filePath("language"));
  for (const char* file : {"english.ini", "chinese.ini"})
    QFile::copy(QStringLiteral(KD52L_BIN_DIR "/language/") + file,
                home.filePath(QStringLiteral("language/") + file));
  // A window smaller than the screen: the user un-maximized it.
  const QString storeFile = home.filePath("config/KD52L/KD52L.conf");
  {
    QSettings store(storeFile, QSettings::IniFormat);
    store.setValue("Settings/MainLeft", "1500");
    store.setValue("Settings/MainTop", "1500");
    store.setValue("Settings/MainWidth", "12000");
    store.setValue("Settings/MainHeight", "9000");
  }
  auto stored = [&storeFile] {
    const QSettings store(storeFile, QSettings::IniFormat);
    QStringList values;
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
      values << store.value(QStringLiteral("Settings/") + key).toString();
    return values.join(' ');
  };
  const QString first = stored();
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("KD52L_HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_LOGGING_RULES", "kd52l.startup.info=true");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KD52L_BIN_DIR "/kd52l-a"), {});
    ASSERT_TRUE(program.waitForStarted(kd52l::test::kGenerousMs));
    // With a window manager the window is done once it is framed.
    const QByteArray ready = windowManager ? "main window framed" : "main window shown";
    QByteArray log;
    QDeadlineTimer deadline(kd52l::test::kGenerousMs);
    while (!log.contains(ready) && !deadline.hasExpired() && program.state() == QProcess::Running) {
      program.waitForReadyRead(100);
      log += program.readAll();
    }
    ASSERT_TRUE(log.contains(ready)) << log.toStdString();
    program.terminate();  // as the desktop ends it; the window is unloaded
    ASSERT_TRUE(program.waitForFinished(kd52l::test::kGenerousMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stored(), first) << log.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowSameSize, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "Openbox" : "None");
                         });

}  // namespace
