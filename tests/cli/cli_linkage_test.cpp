// kd52l-cli runs on a server or a bench computer without a display: it must
// not load the window libraries at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(CliLinkage, LoadsNeitherWidgetsNorGuiAndNeedsNoDisplay) {
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {QStringLiteral(KD52L_BIN_DIR "/kd52l-cli")});
  ASSERT_TRUE(ldd.waitForFinished(30000));
  const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
  ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Core"))) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains(QLatin1String("libQt6Widgets"))) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains(QLatin1String("libQt6Gui"))) << libraries.toStdString();

  // With no display platform at all, a command that starts the event loop
  // machinery (an information read from a port that is not there) still runs
  // and fails only for the port's sake.
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  cli.setProcessEnvironment(env);
  cli.start(QStringLiteral(KD52L_BIN_DIR "/kd52l-cli"),
            {QStringLiteral("info"), QStringLiteral("--port"), QStringLiteral("/nonexistent/tty")});
  ASSERT_TRUE(cli.waitForFinished(60000));
  const QString errors = QString::fromLocal8Bit(cli.readAllStandardError());
  EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(cli.exitCode(), 0);
  EXPECT_FALSE(errors.contains(QLatin1String("platform"), Qt::CaseInsensitive))
      << errors.toStdString();
}

}  // namespace
