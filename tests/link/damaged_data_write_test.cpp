// Damaged and unlisted values from a data file, field by field, through the
// program's Open and Write: what only a damaged file can hold is named at
// Open and refused at Write before the port is touched; a setting outside
// its list that a radio can hold is named at Open and asked about at Write —
// No sends nothing, Yes writes it as it is.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "core/file_commands.h"
#include "files/data_file.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/option_record.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/transfer_engine_fixture.h"
#pragma GCC diagnostic pop

namespace kd52l::test {
namespace {

const char kTexts[] =
    "6010=Damaged:\n6011=Write stopped:\n6012=Channel\n6069=Function settings\n"
    "6071=time-out timer\n6078=squelch key\n"
    "7001=Unlisted:\n7002=Unlisted on write:\n7003=Write anyway?\n7005=Scan settings\n"
    "7020=name\n7021=power-on text\n7022=microphone gain\n7023=volume\n7024=memory channel\n"
    "7025=scan\n7026=priority mode\n7027=priority channel 1\n7028=priority channel 2\n"
    "7029=revert channel\n7030=scan back time A\n7031=scan back time B\n"
    "7032=receive resume time\n7033=transmit resume time\n";

struct Case {
  const char* name;
  std::function<void(RadioData&)> damage;
  const char* line;  // how the program names it
  bool warning;      // a radio can hold it: asked about, not refused
  int address;       // warned values: where the write puts the byte
  int value;
};

const Case kCases[] = {
    {"ScanOn", [](RadioData& d) { d.header.Option.ScanSettings[kScanOn] = 255; },
     "Scan settings: scan 255", true, 0x3380, 255},
    {"PriorityMode", [](RadioData& d) { d.header.Option.ScanSettings[kPriorityMode] = 9; },
     "Scan settings: priority mode 9", true, 0x3381, 9},
    {"PriorityChannel1", [](RadioData& d) { d.header.Option.ScanSettings[kPriorityCh1] = 255; },
     "Scan settings: priority channel 1 255", true, 0x3382, 255},
    {"PriorityChannel2", [](RadioData& d) { d.header.Option.ScanSettings[kPriorityCh2] = 255; },
     "Scan settings: priority channel 2 255", true, 0x3383, 255},
    {"RevertChannel", [](RadioData& d) { d.header.Option.ScanSettings[kRevertChannel] = 255; },
     "Scan settings: revert channel 255", true, 0x3384, 255},
    {"ScanBackA", [](RadioData& d) { d.header.Option.ScanSettings[kScanBackA] = 200; },
     "Scan settings: scan back time A 200", true, 0x3385, 200},
    {"ScanBackB", [](RadioData& d) { d.header.Option.ScanSettings[kScanBackB] = 46; },
     "Scan settings: scan back time B 46", true, 0x3386, 46},
    {"RxResume", [](RadioData& d) { d.header.Option.ScanSettings[kRxResume] = 255; },
     "Scan settings: receive resume time 255", true, 0x3387, 255},
    {"TxResume", [](RadioData& d) { d.header.Option.ScanSettings[kTxResume] = 50; },
     "Scan settings: transmit resume time 50", true, 0x3388, 50},
    {"MicGain", [](RadioData& d) { d.header.Option.MicGain = 200; },
     "Function settings: microphone gain 200", true, 0x334A, 200},
    {"Volume", [](RadioData& d) { d.header.Option.Volume = 99; }, "Function settings: volume 99",
     true, 0x3345, 99},
    {"MemChannel", [](RadioData& d) { d.header.Option.MemChannel = 255; },
     "Function settings: memory channel 255", true, 0x3311, 255},
    {"Tot", [](RadioData& d) { d.header.Option.Tot = 45; }, "Function settings: time-out timer 45",
     true, 0x3342, 45},
    // Only a damaged file holds these.
    {"MicGainBeyondAByte", [](RadioData& d) { d.header.Option.MicGain = 1000; },
     "Function settings: microphone gain 1000", false, 0, 0},
    {"FlagBeyondABit", [](RadioData& d) { d.header.Option.SqlKey = 3; },
     "Function settings: squelch key 3", false, 0, 0},
    {"NameBell", [](RadioData& d) { d.channels[1].Name = "A\aB   "; }, "Channel 1: name 7", false,
     0, 0},
    {"NameEscape",
     [](RadioData& d) {
       d.channels[1].Name =
           "\x1B"
           "ABC  ";
     },
     "Channel 1: name 27", false, 0, 0},
    {"NameReturn", [](RadioData& d) { d.channels[1].Name = "AB\rC  "; }, "Channel 1: name 13",
     false, 0, 0},
    {"NameFF", [](RadioData& d) { d.channels[1].Name = "\xFF\xFF\xFF\xFF\xFF\xFF"; },
     "Channel 1: name 255", false, 0, 0},
    {"PowerOnTextEscape", [](RadioData& d) { d.header.Option.PowerOnText = "HI\x1B   "; },
     "Function settings: power-on text 27", false, 0, 0},
    {"PowerOnTextFF", [](RadioData& d) { d.header.Option.PowerOnText = "\xFFHELLO"; },
     "Function settings: power-on text 255", false, 0, 0},
};

QStringList Lines(const QString& text) {
  return text.split(QStringLiteral("\r\n"));
}

TEST(DamagedDataTable, OpenNamesEachFieldAndWriteRefusesOrAsks) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    {
      QFile file(rig.dir.filePath("language/english.ini"));
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write(kTexts);
    }
    // A data file holding the value, written by the program's own save, for a
    // radio of the same band.
    rig.radio.options().bandVariant = 1;
    RadioData& data = rig.data();
    SetBand(data, 1);
    DefaultChannelTable(data);
    SetChannelDefaults(data, 1, 145.5);
    c.damage(data);
    data.dataFileName = rig.dir.filePath("damaged.dat").toStdString();
    ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
    DefaultChannelTable(data);

    // Open names it under the right introduction and opens the file.
    FileCommands files(*rig.app);
    ASSERT_TRUE(files.OpenFile(rig.dir.filePath("damaged.dat")));
    ASSERT_EQ(rig.ui.shown.size(), 1u);
    const QStringList opened = Lines(rig.ui.shown[0].text);
    EXPECT_EQ(opened.value(0), c.warning ? "Unlisted:" : "Damaged:");
    EXPECT_TRUE(opened.contains(QString::fromUtf8(c.line))) << rig.ui.shown[0].text.toStdString();
    rig.ui.shown.clear();

    if (!c.warning) {
      rig.commands->MnuProWrite_Click();
      ASSERT_EQ(rig.Texts().size(), 1);
      const QStringList refused = Lines(rig.Texts()[0]);
      EXPECT_EQ(refused.value(0), "Write stopped:");
      EXPECT_TRUE(refused.contains(QString::fromUtf8(c.line))) << rig.Texts()[0].toStdString();
      EXPECT_TRUE(rig.Log().empty());
      continue;
    }

    // No: nothing is opened or sent.
    rig.ui.answers.push_back(UiAnswer::No);
    rig.commands->MnuProWrite_Click();
    ASSERT_EQ(rig.Texts().size(), 1);
    const QStringList asked = Lines(rig.Texts()[0]);
    EXPECT_EQ(asked.value(0), "Unlisted on write:");
    EXPECT_TRUE(asked.contains(QString::fromUtf8(c.line))) << rig.Texts()[0].toStdString();
    EXPECT_EQ(asked.last(), "Write anyway?");
    EXPECT_EQ(rig.ui.shown[0].buttons, UiButtons::YesNo);
    EXPECT_TRUE(rig.Log().empty());

    // Yes: written as it is.
    rig.ui.answers.push_back(UiAnswer::Yes);
    rig.commands->MnuProWrite_Click();
    EXPECT_EQ(rig.Texts().back(), "Write finished.");
    EXPECT_EQ(rig.radio.memory()[c.address], c.value);
  }
}

}  // namespace
}  // namespace kd52l::test
