// The Read, Write and model-information commands around the transfer: what
// they ask and what they leave alone when the user declines.

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "model/channel_table.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

TEST(RadioCommands, DecliningAConfirmationClosesThePortAndChangesNothing) {
  for (int mode : {kTransferRead, kTransferWrite}) {
    EngineRig rig;
    rig.data().dataFileName = "mine.dat";
    rig.data().untitled = false;
    rig.data().image[0x1234] = 0x77;
    const ChannelTable channels = rig.data().channels;
    rig.ui.answers = {UiAnswer::Cancel};

    rig.Run(mode);

    EXPECT_EQ(rig.Texts(),
              QStringList{rig.app->messages.Builtin(
                  mode == kTransferRead ? BuiltinText::ReadConfirm : BuiltinText::WriteConfirm)})
        << mode;
    EXPECT_TRUE(rig.link.Written().isEmpty()) << mode;
    EXPECT_FALSE(rig.link.IsOpen()) << mode;
    EXPECT_EQ(rig.link.OpenCount(), 1) << mode;
    EXPECT_EQ(rig.data().transferMode, kTransferIdle) << mode;
    // Neither cleared nor rebuilt, and the document is as it was.
    EXPECT_EQ(rig.data().image[0x1234], 0x77) << mode;
    EXPECT_EQ(rig.data().dataFileName, "mine.dat");
    EXPECT_FALSE(rig.data().untitled);
    EXPECT_EQ(rig.data().channels, channels);
    EXPECT_EQ(rig.progressWatcher.shown, 0);
  }
}

TEST(RadioCommands, AWriteOfDamagedDataIsRefusedNamingChannelAndField) {
  EngineRig rig;
  {
    QFile file(rig.dir.filePath("language/english.ini"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("6011=Write stopped:\n6012=Channel\n6036=receive CTCSS\n6039=transmit DCS\n");
  }
  rig.data().channels[1].TxDcs = 600;    // does not fit its nine bits
  rig.data().channels[1].RxCtcss = 169;  // the tone table has 51 entries

  rig.commands->MnuProWrite_Click();

  // Refused before the port is touched or the confirmation asked.
  ASSERT_EQ(rig.Texts().size(), 1);
  const QStringList lines = rig.Texts().at(0).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3) << rig.Texts().at(0).toStdString();
  EXPECT_EQ(lines.at(0), "Write stopped:");
  EXPECT_EQ(lines.at(1), "Channel 1: receive CTCSS 169");
  EXPECT_EQ(lines.at(2), "Channel 1: transmit DCS 600");
  EXPECT_EQ(rig.ui.shown.at(0).icon, UiIcon::Critical);
  EXPECT_TRUE(rig.link.Written().isEmpty());
  EXPECT_EQ(rig.link.OpenCount(), 0);
  EXPECT_EQ(rig.progressWatcher.shown, 0);
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);

  // Mended, the data are written.
  rig.data().channels[1].TxDcs = 0;
  rig.data().channels[1].RxCtcss = 9;
  rig.commands->MnuProWrite_Click();
  EXPECT_EQ(rig.Texts().last(), "Write finished.");
}

TEST(RadioCommands, WorkWithoutAnyHooks) {
  EngineRig rig;
  rig.commands->hooks = {};
  rig.commands->mnuProRead_Click();
  EXPECT_EQ(rig.Texts().last(), "Read finished.");
  EXPECT_TRUE(rig.ReadInfo());
  EXPECT_EQ(rig.finished, 1);
}

TEST(RadioCommands, TheInformationReadReturnsAtOnceAndLeavesTheWindowUsable) {
  EngineRig rig;
  QSignalSpy finished(rig.engine.get(), &TransferEngine::TransferFinished);
  rig.commands->ReadRMGDataFromRadio();
  // Nothing has been answered yet: the exchange runs from the event loop.
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_TRUE(rig.engine->Busy());
  // Not even "PROGRAM" yet: the engine first listens for a quiet line.
  EXPECT_TRUE(rig.Log().empty());
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_EQ(rig.Log().front(), "PROGRAM");
  EXPECT_EQ(finished.at(0).at(0).toInt(), kTransferInfo);
  EXPECT_TRUE(finished.at(0).at(1).toBool());
  EXPECT_FALSE(rig.engine->Busy());
}

}  // namespace
}  // namespace kd52l::test
