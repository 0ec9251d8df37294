// Both programs start offscreen from a program folder and stay up.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info :
       QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (info.isDir()) {
      CopyFolder(info.filePath(), to + "/" + info.fileName());
    } else {
      QFile::copy(info.filePath(), to + "/" + info.fileName());
    }
  }
}

// Starts `program` of the build offscreen on the program folder `home`, with
// the start-up log on.
void StartOffscreen(QProcess& process, const QString& program, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KD52L_HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("QT_LOGGING_RULES", "kd52l.startup.info=true");
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(KD52L_BIN_DIR) + "/" + program, {});
}

class ProgramSmoke : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramSmoke, StartsAndStaysUp) {
  QTemporaryDir home;
  CopyFolder(QStringLiteral(KD52L_BIN_DIR) + "/language", home.path() + "/language");
  QDir(home.path()).mkpath("language");
  QFile settings(home.path() + "/language/mysetup.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  settings.write("[language]\nIsFirstRun=1\ncomPort=0\n");
  settings.close();

  QProcess program;
  StartOffscreen(program, GetParam(), home.path());
  ASSERT_TRUE(program.waitForStarted(10000));
  // Start-up rewrites the settings file (once the port check is made); wait
  // for that (however busy the machine), then the program must still be up.
  auto rewritten = [&settings] {
    if (!settings.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = settings.readAll();
    settings.close();
    return text.contains("IsFirstRun = 0") || text.contains("IsFirstRun=0");
  };
  QDeadlineTimer deadline(60000);
  while (!rewritten() && !deadline.hasExpired()) {
    if (program.waitForFinished(50)) break;
  }
  EXPECT_TRUE(rewritten()) << "start-up did not rewrite the settings file";
  // It did not crash or quit on the way into its event loop.
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramSmoke, ::testing::Values("kd52l-a", "kd52l-b"));

// The main window's pictures are drawn, not read from image files: the first
// image read loads every image format of the system, which the window would
// wait for before it shows. (Edition B's splash picture is the one image
// that start-up reads.)
TEST(ProgramStart, ShowsTheMainWindowWithoutLoadingImageFormats) {
  QTemporaryDir home;
  CopyFolder(QStringLiteral(KD52L_BIN_DIR) + "/language", home.path() + "/language");
  QProcess program;
  StartOffscreen(program, "kd52l-a", home.path());
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray said;
  QDeadlineTimer deadline(60000);
  while (!said.contains("main window shown") && !deadline.hasExpired() &&
         program.state() == QProcess::Running) {
    program.waitForReadyRead(50);
    said += program.readAllStandardError();
  }
  ASSERT_TRUE(said.contains("main window shown")) << said.toStdString();
  QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  program.kill();
  program.waitForFinished(5000);
  EXPECT_FALSE(mapped.contains("/imageformats/")) << mapped.toStdString();
}

}  // namespace
