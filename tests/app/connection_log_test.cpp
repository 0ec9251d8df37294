// Help > "Save Connection Log…" in the main window, offscreen: after a read
// from a radio with a password over a real pseudo-terminal, the saved file
// holds the program's and system's versions, the edition, the chosen port
// and the transfer with the password masked, in either language; a file that
// cannot be written is said plainly and none is left behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <memory>

#include "app/frm_main.h"
#include "core/app_context.h"
#include "core/program_version.h"
#include "core/settings_file.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "e2e/e2e_program.h"
#pragma GCC diagnostic pop
#include "link/connection_log.h"
#include "link/port_list.h"
#include "link/transfer_trace.h"
#include "model/edition_profile.h"

namespace kd52l::test {
namespace {

constexpr int kPort = 99;

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ConnectionLog : public ::testing::TestWithParam<int> {};

TEST_P(ConnectionLog, SavesVersionsEditionPortAndTheTransferWithoutThePassword) {
  const int language = GetParam();
  e2e::PtyRadio radio(SimulatedRadio::OptionsFor(kEditionB));
  radio.radio.SetPassword("Qz!k");
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  // A program folder of its own: the installed language files and a port
  // map that gives the simulated radio's terminal a number.
  QTemporaryDir home;
  QDir().mkpath(home.filePath("language"));
  for (const char* file : {"english.ini", "chinese.ini"}) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KD52L_BIN_DIR "/language/") + file,
                            home.filePath(QStringLiteral("language/") + file)));
  }
  const QString settings = SettingsFilePath(home.path());
  ASSERT_TRUE(WritePortMapEntry(settings, kPort, radio.Device()));

  ScriptedUi ui;
  AppContext app(kEditionB, home.path(), ui);
  app.dataFolder = QStringLiteral(KD52L_BIN_DIR);
  app.comPort = kPort;
  app.data.password = "Qz!k";
  // No log of an earlier run of this test program.
  QFile::remove(StoredConnectionLogPath(kEditionB.edition));
  auto window = std::make_unique<FrmMain>(app);
  FrmMain& main = *window;
  main.SetLanguage(language);
  ui.ConfirmTransfers(app.messages);

  QAction* save = main.findChild<QAction*>(QStringLiteral("MnuHelpConnectionLog"));
  ASSERT_NE(save, nullptr);
  // The menu shows "Save Connection Log…", L the key that chooses it.
  EXPECT_EQ(save->text(), language == 1 ? QStringLiteral("Save Connection &Log…")
                                        : QStringLiteral("保存连接日志(&L)…"));

  main.Radio().mnuProRead_Click();
  ASSERT_EQ(main.ConnectionLog().Count(), 1) << ui.Texts().join('\n').toStdString();

  const QString path = home.filePath("report.log");
  ui.files.push_back(path);
  save->trigger();
  const QString text = ReadText(path);
  SCOPED_TRACE(text.toStdString());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.startsWith(QStringLiteral("KD52L connection log\nProgram: kd52l-b ") +
                              ProgramVersion() + QStringLiteral(", edition B\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nQt: ") + QString::fromLatin1(qVersion())));
  EXPECT_TRUE(text.contains(QStringLiteral("\nSystem: ") + QSysInfo::prettyProductName()));
  EXPECT_TRUE(text.contains(QStringLiteral("\nPort: COM%1: %2").arg(kPort).arg(radio.Device())));
  EXPECT_TRUE(text.contains(QStringLiteral("start  read on ") + radio.Device()));
  EXPECT_TRUE(text.contains(QStringLiteral("end    success")));
  EXPECT_TRUE(text.contains(QStringLiteral("** ** ** ** **")));
  for (const char* leak : {"Qz!k", "z!", "51 7A", "7A 21", "21 6B"})
    EXPECT_FALSE(text.contains(QLatin1String(leak))) << leak;
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.back().text, app.messages.Message(7163).arg(path).arg(1));

  // A folder that is not there: the message says so, and nothing is written.
  const QString nowhere = home.filePath("missing/report.log");
  ui.files.push_back(nowhere);
  save->trigger();
  EXPECT_TRUE(ui.shown.back().text.startsWith(app.messages.Message(7164)))
      << ui.shown.back().text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(nowhere));

  // A read that fails (the radio falls silent), then the program is closed
  // and started again: the failed transfer is still there to save, the
  // password still masked.
  {
    const auto lock = radio.Lock();
    radio.radio.options().silent = true;
  }
  ui.always[app.messages.Message(2003)] = UiAnswer::Cancel;
  main.Radio().mnuProRead_Click();
  EXPECT_EQ(ui.Texts().last(), app.messages.Message(2006));
  window.reset();
  FrmMain again(app);
  again.SetLanguage(language);
  EXPECT_EQ(again.ConnectionLog().Count(), 2);
  const QString afterRestart = home.filePath("after-restart.log");
  ui.files.push_back(afterRestart);
  again.findChild<QAction*>(QStringLiteral("MnuHelpConnectionLog"))->trigger();
  const QString kept = ReadText(afterRestart);
  EXPECT_TRUE(kept.contains(QStringLiteral("start  read on ") + radio.Device()));
  EXPECT_TRUE(kept.contains(QStringLiteral("end    failure")));
  EXPECT_TRUE(kept.contains(QStringLiteral("** ** ** ** **")));
  for (const char* leak : {"Qz!k", "z!", "51 7A", "7A 21", "21 6B"})
    EXPECT_FALSE(kept.contains(QLatin1String(leak))) << leak;
  radio.Stop();
  // Qt's own texts follow the language program-wide: English again for the
  // tests that come after.
  again.SetLanguage(1);
}

INSTANTIATE_TEST_SUITE_P(Languages, ConnectionLog, ::testing::Values(1, 2), [](const auto& info) {
  return info.param == 1 ? std::string("English") : std::string("Chinese");
});

}  // namespace
}  // namespace kd52l::test
