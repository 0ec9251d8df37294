// "Verify after write" over the in-memory link: a long list of differing
// blocks is cut short, and a read-back that fails leaves the write
// unconfirmed, never reported as finished.

#include <gtest/gtest.h>

#include <QFile>

#include "e2e/e2e_radio_memory.h"
#include "transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

void AddVerifyTexts(EngineRig& rig) {
  QFile file(rig.dir.filePath("language/english.ini"));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("6013=... and %1 more.\n6401=Verify\n6402=Blocks differ:\n6403=Not read back.\n"
             "6404=All %1 match.\n");
}

TEST(VerifyAfterWriteRig, ManyDifferingBlocksAreListedUpToSixteenThenCounted) {
  EngineRig rig(kEditionB);
  AddVerifyTexts(rig);
  rig.radio.memory() = e2e::FullEditionBMemory();
  rig.Run(kTransferRead);
  ASSERT_EQ(rig.Texts().last(), rig.Msg(2004));
  // Every channel gets a new name (the second block of its record); the
  // radio acknowledges every block and stores none.
  for (int n = 1; n <= 199; ++n) rig.data().channels.records[n].Name = "ZZZZZZ";
  rig.radio.options().ignoreWriteBlocks = 100000;
  rig.commands->SetVerifyAfterWrite(true);

  rig.Run(kTransferWrite);

  QString expected = "Write failed.\r\nBlocks differ:";
  for (int n = 1; n <= 16; ++n) {
    const QString address = QString::number(ChannelAddress(n) + 16, 16).toUpper();
    expected += "\r\n0x" + address.rightJustified(4, QLatin1Char('0'));
  }
  expected += "\r\n... and 183 more.";
  EXPECT_EQ(rig.Texts().last(), expected);
  EXPECT_FALSE(rig.Texts().contains(rig.Msg(2005)));
}

TEST(VerifyAfterWriteRig, AReadBackThatFailsLeavesTheWriteUnconfirmed) {
  EngineRig rig;
  AddVerifyTexts(rig);
  rig.radio.memory() = e2e::EditionAMemory();
  rig.Run(kTransferRead);
  ASSERT_EQ(rig.Texts().last(), rig.Msg(2004));
  // The radio takes the write, then falls silent: nothing after the write's
  // "END" is answered.
  auto ended = std::make_shared<bool>(false);
  rig.link.SetDeliveryPlan(
      [ended](const QByteArray& sent, const QByteArray& echo, const QByteArray& reply) {
        if (*ended) return QList<MemoryLink::Chunk>{{echo, 0}};
        if (FrameName(sent) == "END") *ended = true;
        return QList<MemoryLink::Chunk>{{echo + reply, 0}};
      });
  rig.commands->SetVerifyAfterWrite(true);
  const int before = static_cast<int>(rig.ui.shown.size());
  // Confirm the write; Cancel when the radio does not answer the check.
  rig.ui.answers = {UiAnswer::Ok, UiAnswer::Cancel};

  rig.Run(kTransferWrite);

  const QStringList texts = rig.Texts().mid(before);
  ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[1], rig.Msg(2003));
  EXPECT_EQ(texts[2], rig.Msg(2007) + "\r\nNot read back.");
  EXPECT_EQ(rig.ui.shown.back().icon, UiIcon::Critical);
  EXPECT_FALSE(rig.link.IsOpen());
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
  // The document is untouched by the check: no read was decoded into it.
  EXPECT_EQ(rig.data().channels.records[1].Name, "FREE1 ");
}

}  // namespace
}  // namespace kd52l::test
