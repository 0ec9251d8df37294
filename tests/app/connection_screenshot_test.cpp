// Pictures of the boxes a transfer that went wrong ends with, in both
// languages, for a look at the lines added below the described texts: the
// port message naming the program that has the port open (a real
// pseudo-terminal held by a child process), a write that ended part-way at a
// block the radio kept asking for, and a verify that found blocks differing.
// Written only with KD52L_SCREENSHOT_DIR set, as port-held-<en|zh>.png,
// write-part-way-<en|zh>.png and verify-blocks-<en|zh>.png.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/frm_main.h"
#include "app/qt_translations.h"
#include "app/qt_ui.h"
#include "core/app_context.h"
#include "core/settings_file.h"
#include "link/link_messages.h"
#include "link/port_list.h"
#include "link/radio_commands.h"
#include "link/transfer_result.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/dialog_closer.h"
#include "support/terminal_holder.h"

namespace kd52l {
namespace {

TEST(ConnectionScreenshots, PortHeldPartWayWriteAndDifferingBlocks) {
  const QString dir = qEnvironmentVariable("KD52L_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KD52L_SCREENSHOT_DIR not set";
  SimulatedRadio radio(SimulatedRadio::OptionsFor(kEditionB));
  PtyEndpoint endpoint([&radio](uint8_t byte) {
    const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
    return PtyAnswer{out.echo, out.reply};
  });
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  const QString device = QString::fromStdString(endpoint.DevicePath());
  test::TerminalHolder holder(device);
  ASSERT_TRUE(holder.ok);
  for (int language : {1, 2}) {
    const QString suffix = language == 1 ? "en" : "zh";
    // A program folder of its own, whose port map gives the terminal a number.
    QTemporaryDir home;
    QDir().mkpath(home.filePath("language"));
    for (const char* file : {"english.ini", "chinese.ini"}) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(KD52L_BIN_DIR "/language/") + file,
                              home.filePath(QStringLiteral("language/") + file)));
    }
    ASSERT_TRUE(WritePortMapEntry(SettingsFilePath(home.path()), 98, device));
    QtUi ui(QStringLiteral("KD52L"));
    AppContext app(kEditionB, home.path(), ui);
    app.dataFolder = QStringLiteral(KD52L_BIN_DIR);
    FrmMain main(app);
    ui.SetParent(&main);
    main.SetLanguage(language);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto shoot = [&](const QString& name) {
      return [name, dir](QDialog* d) {
        QTimer::singleShot(
            0, d, [d, name, dir] { EXPECT_TRUE(d->grab().save(QDir(dir).filePath(name))); });
      };
    };
    {
      // Read on a port another program has open: the described port
      // message, the program named on the line below.
      app.comPort = 98;
      test::DialogCloser closer(shoot("port-held-" + suffix + ".png"));
      main.Radio().mnuProRead_Click();
      EXPECT_EQ(closer.shown, 1);
    }
    {
      TransferResult write;
      write.mode = kTransferWrite;
      write.end = TransferEnd::Cancelled;
      write.started = true;
      write.blocksTaken = 12;
      write.resendsExhausted = true;
      write.stoppedAt = 0x00C0;
      test::DialogCloser closer(shoot("write-part-way-" + suffix + ".png"));
      for (const EndText& t : TransferFailureTexts(write, app.messages, "MR-412K"))
        static_cast<Ui&>(ui).Show(t.text, UiButtons::Ok, t.icon);
      EXPECT_EQ(closer.shown, 1);
    }
    {
      const std::vector<int> blocks = {0x0000, 0x0010, 0x0020, 0x0060, 0x3310, 0x3380};
      QString text = app.messages.Message(kMsgWriteFailed) + QStringLiteral("\r\n") +
                     app.messages.Message(kMsgVerifyDiffers);
      for (int b : blocks)
        text += QStringLiteral("\r\n0x") + QString::number(b, 16).toUpper().rightJustified(4, '0');
      text += QStringLiteral("\r\n") + DifferingBlocksText(app.messages, blocks);
      test::DialogCloser closer(shoot("verify-blocks-" + suffix + ".png"));
      static_cast<Ui&>(ui).Show(text, UiButtons::Ok, UiIcon::Critical);
      EXPECT_EQ(closer.shown, 1);
    }
  }
  ApplyQtTranslations(1);
}

}  // namespace
}  // namespace kd52l
