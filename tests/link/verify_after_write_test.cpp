// "Verify after write" over the in-memory link: a long list of differing
// blocks is cut short, and a read-back that fails leaves the write
// unconfirmed, never reported as finished.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/e2e_radio_memory.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

void AddVerifyTexts(EngineRig& rig) {
  QFile file(rig.dir.filePath("language/english.ini"));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(
      "6013=... and %1 more.\n6401=Verify\n6402=Blocks differ:\n6403=Not read back.\n"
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
  // What those blocks hold, and what to do.
  expected += QStringLiteral("\r\nThese blocks hold: Channels 1\u2013199.\r\nWrite again.");
  EXPECT_EQ(rig.Texts().last(), expected);
  EXPECT_FALSE(rig.Texts().contains(rig.Msg(2005)));
}

// The radio's memory map, block by block, as the failure names it: channel
// records as runs, the VFO, both bitmaps, the power-on text and the options
// of option block A, option block B, the scan settings, anything else.
TEST(VerifyAfterWriteRig, DifferingBlocksAreNamedByWhatTheyHold) {
  EngineRig rig;
  struct Case {
    std::vector<int> blocks;
    const char* holds;
  };
  const Case cases[] = {
      {{0x0010, 0x0000, 0x0020, 0x0050, 0x18C0}, "Channels 1\u20133, 199"},
      {{0x1900, 0x1910}, "VFO"},
      {{0x3240, 0x3250, 0x3260}, "in-use list; scan list"},
      {{0x3300}, "Power-on text"},
      {{0x3310, 0x3340}, "Function settings"},
      {{0x3380, 0x3D00, 0x0000}, "Channels 1; Scan settings; other memory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DifferingBlocksText(rig.app->messages, c.blocks),
              QStringLiteral("These blocks hold: ") + QString::fromUtf8(c.holds) +
                  QStringLiteral(".\r\nWrite again."));
  }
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

// With "Verify after write" off: a clean write reports at once and reads
// nothing back; a write that met a resend request, a time-out or a stray byte
// is read back, and only a match is reported as written.
TEST(VerifyAfterTrouble, AWriteThatMetTroubleIsReadBackBeforeItReports) {
  struct Case {
    const char* name;
    std::function<void(EngineRig&)> trouble;
    bool readBack;
    const char* closing;  // the closing message
  };
  const Case cases[] = {
      {"clean", [](EngineRig&) {}, false, "Write finished."},
      {"resend request", [](EngineRig& rig) { rig.radio.options().resendRequests = 1; }, true,
       "Write finished.\r\nAll %1 match."},
      {"time-out",
       [](EngineRig& rig) {
         rig.link.SetDeliveryPlan(DropReplies({{"W 0010", 1}}));
       },
       true, "Write finished.\r\nAll %1 match."},
      {"stray byte",
       [](EngineRig& rig) {
         auto once = std::make_shared<bool>(true);
         rig.link.SetDeliveryPlan(
             [once](const QByteArray& sent, const QByteArray& echo, const QByteArray& reply) {
               if (FrameName(sent) == "W 0010" && *once) {
                 *once = false;
                 return QList<MemoryLink::Chunk>{{Bytes({0x55}) + echo + reply, 0}};
               }
               return QList<MemoryLink::Chunk>{{echo + reply, 0}};
             });
       },
       true, "Write finished.\r\nAll %1 match."},
      // The radio asks for the first block again, then acknowledges one it
      // does not store: only the read-back tells.
      {"resend and a block not stored",
       [](EngineRig& rig) {
         rig.radio.options().resendRequests = 1;
         rig.radio.options().ignoreWriteBlocks = 1;
       },
       true,
       "Write failed.\r\nBlocks differ:\r\n0x0000\r\nThese blocks hold: Channels 1.\r\nWrite "
       "again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    AddVerifyTexts(rig);
    for (uint8_t& b : rig.radio.memory().bytes) b = 0x5A;
    rig.radio.SetPassword("");
    c.trouble(rig);

    rig.Run(kTransferWrite);

    const std::vector<std::string> log = rig.Log();
    EXPECT_EQ(rig.Count("END"), c.readBack ? 2 : 1);
    EXPECT_EQ(rig.Count("R 0000") > 0, c.readBack);
    std::set<std::string> written;
    for (const std::string& frame : log)
      if (frame.rfind("W ", 0) == 0) written.insert(frame);
    QString closing = QString::fromUtf8(c.closing);
    if (closing.contains("%1")) closing = closing.arg(written.size());
    EXPECT_EQ(rig.Texts().last(), closing);
    // "Write finished." alone never follows a write that met trouble.
    EXPECT_EQ(rig.Texts().contains(rig.Msg(2005)), !c.readBack);
  }
}

// "Verify after Read": the memory is read twice. A block whose reply was
// changed in two bytes that cancel in the 8-bit sum (so the checksum passes)
// differs between the readings and is read again until two readings agree;
// one that never reads the same twice fails the read and the document stays.
TEST(VerifyAfterRead, ReadsTwiceAndSettlesOrFailsEachDifferingBlock) {
  struct Case {
    const char* name;
    bool verify;
    int changedReadings;  // readings of the target block that come back changed
    bool ok;
    int ends;  // transfers ("END" frames)
  };
  const Case cases[] = {
      {"off, clean", false, 0, true, 1},
      {"on, clean", true, 0, true, 2},
      {"on, first reading changed", true, 1, true, 3},
      {"on, never the same", true, 100, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    AddVerifyTexts(rig);
    {
      QFile file(rig.dir.filePath("language/english.ini"));
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write("7011=Never the same:\n");
    }
    rig.radio.memory() = e2e::EditionAMemory();
    const ChannelTable before = rig.data().channels;
    rig.commands->SetVerifyAfterRead(c.verify);
    auto target = std::make_shared<std::string>();
    auto changed = std::make_shared<int>(0);
    const int changes = c.changedReadings;
    rig.link.SetDeliveryPlan([target, changed, changes](const QByteArray& sent,
                                                        const QByteArray& echo, QByteArray reply) {
      const std::string name = FrameName(sent);
      // The first block of the memory read (not the handshake's password block).
      if (target->empty() && name.rfind("R ", 0) == 0 && name != "R 3D40") *target = name;
      if (name == *target && *changed < changes && reply.size() > 6) {
        // Each changed reading differs from every other one.
        ++*changed;
        reply[4] = static_cast<char>(reply[4] + *changed);
        reply[5] = static_cast<char>(reply[5] - *changed);
      }
      return QList<MemoryLink::Chunk>{{echo + reply, 0}};
    });

    rig.Run(kTransferRead);

    EXPECT_EQ(rig.Count("END"), c.ends);
    if (c.ok) {
      EXPECT_EQ(rig.Texts().last(), rig.Msg(2004));
      // What the radio holds, not what a changed reading said.
      const int a = std::stoi(target->substr(2), nullptr, 16);
      for (int i = 0; i < 16; ++i)
        ASSERT_EQ(rig.data().image[a + i], rig.radio.memory()[a + i]) << i;
    } else {
      const QString address = QString::fromStdString(target->substr(2));
      EXPECT_EQ(rig.Texts().last(), rig.Msg(2006) + "\r\nNever the same:\r\n0x" + address);
      EXPECT_EQ(rig.data().channels, before);
      EXPECT_FALSE(rig.Texts().contains(rig.Msg(2004)));
    }
  }
}

}  // namespace
}  // namespace kd52l::test
