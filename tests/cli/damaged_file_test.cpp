// Every kind of damaged field, stored in a data file: the program's Open
// names it and still opens the file, and kd52l-cli refuses to encode it,
// naming the channel and the field.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "core/app_context.h"
#include "core/file_commands.h"
#include "model/channel_table.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_ui.h"
#pragma GCC diagnostic pop

namespace kd52l::cli::test {
namespace {

struct StoredDamage {
  const char* name;
  std::function<void(RadioData&)> damage;
  const char* line;  // how the program names it
};

class StoredDamageKinds : public ::testing::TestWithParam<StoredDamage> {};

TEST_P(StoredDamageKinds, OpenNamesItAndEncodeRefusesIt) {
  const StoredDamage& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("damaged.dat");
  // Edition A in the 136-174 MHz band, channels 1.. in use.
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 1, path, c.damage));

  ::kd52l::test::ScriptedUi ui;
  AppContext app(kEditionA, QStringLiteral(KD52L_BIN_DIR), ui);
  FileCommands commands(app);
  ui.files = {path};
  commands.mnuFileOpen_Click();
  ASSERT_EQ(ui.shown.size(), 1u) << c.name;
  EXPECT_TRUE(ui.shown[0].text.split(QStringLiteral("\r\n")).contains(QString::fromUtf8(c.line)))
      << ui.shown[0].text.toStdString();
  EXPECT_FALSE(app.data.untitled);  // opened all the same

  const CliRun run = RunCli({"encode", path, "-o", dir.filePath("out.img")});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_TRUE(run.err.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.line)))
      << Describe(run);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.img")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, StoredDamageKinds,
    ::testing::Values(
        StoredDamage{"ReceiveFrequency", [](RadioData& d) { d.channels[1].RxFre = 300; },
                     "Channel 1: receive frequency 300.00000"},
        StoredDamage{"TransmitFrequency",
                     [](RadioData& d) {
                       d.channels[2].ShiftDir = 2;
                       d.channels[2].OffsetFre = 100;
                       d.channels[2].TxBan = 0;
                     },
                     "Channel 2: transmit frequency 049.03750"},
        StoredDamage{"Offset", [](RadioData& d) { d.channels[1].OffsetFre = 1500; },
                     "Channel 1: offset 1500.00000"},
        StoredDamage{"Shift", [](RadioData& d) { d.channels[1].ShiftDir = 3; },
                     "Channel 1: shift direction 3"},
        StoredDamage{"Bandwidth", [](RadioData& d) { d.channels[1].WN = 3; },
                     "Channel 1: bandwidth 3"},
        StoredDamage{"Power", [](RadioData& d) { d.channels[1].Power = 3; }, "Channel 1: power 3"},
        StoredDamage{"LockMode", [](RadioData& d) { d.channels[1].RepLock = 33; },
                     "Channel 1: lock mode 33"},
        StoredDamage{"Flag", [](RadioData& d) { d.channels[1].Reverse = 2; },
                     "Channel 1: reverse 2"},
        StoredDamage{"ToneType", [](RadioData& d) { d.channels[1].TxCodeType = 3; },
                     "Channel 1: transmit tone type 3"},
        StoredDamage{"Ctcss", [](RadioData& d) { d.channels[1].RxCtcss = 169; },
                     "Channel 1: receive CTCSS 169"},
        StoredDamage{"Dcs", [](RadioData& d) { d.channels[1].TxDcs = 600; },
                     "Channel 1: transmit DCS 600"},
        StoredDamage{"DcsPolarity", [](RadioData& d) { d.channels[1].RxDcsInv = 5; },
                     "Channel 1: receive DCS polarity 5"},
        StoredDamage{"InUseFlag", [](RadioData& d) { d.channels[150].Valid = 33; },
                     "Channel 150: in use 33"},
        StoredDamage{"OwnNumber", [](RadioData& d) { d.channels[1].ChID = 7; },
                     "Channel 1: channel number 7"},
        StoredDamage{"VfoScan", [](RadioData& d) { d.channels[0].Scan = 4; }, "VFO: scan 4"},
        StoredDamage{"Option", [](RadioData& d) { d.header.Option.Tot = 300; },
                     "Function settings: time-out timer 300"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged file compared with itself, or with a copy, holds the same data:
// diff exits 0. Two damaged files that agree in every value shown but differ
// in bytes cannot be compared by what a write would send: 2 with the cause,
// never 1 "different".
TEST(DamagedDiff, TheSameBytesAreTheSameDataAndOtherwiseTheCauseIsNamed) {
  QTemporaryDir dir;
  // A value the encoder cannot put into the radio's memory.
  auto damage = [](RadioData& d) {
    d.channels[1].Scan = 4;
    d.channels[150].Valid = 0;
  };
  const QString path = dir.filePath("damaged.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 1, path, damage));
  const QString copy = dir.filePath("copy.dat");
  ASSERT_TRUE(QFile::copy(path, copy));
  // Differs only in a channel not in use, which no comparison shows.
  const QString hidden = dir.filePath("hidden.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 1, hidden, [&](RadioData& d) {
    damage(d);
    d.channels[150].Name = "OTHER ";
  }));
  ASSERT_NE(ReadBytes(path), ReadBytes(hidden));

  for (const QString& other : {path, copy}) {
    const CliRun run = RunCli({"diff", path, other});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the same bytes"))) << Describe(run);
  }
  const CliRun run = RunCli({"diff", path, hidden});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("Channel 1: scan 4"))) << Describe(run);
  // A value that differs is still a difference.
  const QString changed = dir.filePath("changed.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 1, changed, [&](RadioData& d) {
    damage(d);
    d.channels[2].Name = "OTHER ";
  }));
  EXPECT_EQ(RunCli({"diff", path, changed}).exitCode, 1);
}

// Edition A keeps data of a band variant it does not know, checked against
// the limits of another band; where such data are refused, the refusal names
// the band, not each frequency.
TEST(UnknownBand, EditionARefusesByNamingTheBand) {
  QTemporaryDir dir;
  const QString path = dir.filePath("band9.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 9, path,
                              [](RadioData& d) { d.channels[1].RxFre = 300; }));
  const QStringList commands[] = {
      {"encode", path, "-o", dir.filePath("out.img")},
      {"write", "--port", "/dev/null", path},
  };
  for (const QStringList& words : commands) {
    const CliRun run = RunCli(words);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("band variant 9 (Unknown Band)"))) << Describe(run);
    EXPECT_FALSE(run.err.contains(QStringLiteral("frequency"))) << Describe(run);
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("out.img")));
}

}  // namespace
}  // namespace kd52l::cli::test
