// The damaged-data check: each kind of out-of-range field is found and named
// by channel and field; sound data (the defaults, every value the grid offers,
// channels not in use whatever they hold) is never flagged.
#include "model/data_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "model/channel_table.h"
#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// Edition A in the 136-174 MHz band with channel 5 in use at 145.500 MHz.
RadioData SoundData() {
  // Built fresh for each test, so damage from one test never reaches another.
  RadioData data(kEditionA);
  SetBand(data, 1);
  DefaultChannelTable(data);
  SetChannelDefaults(data, 5, 145.5);
  return data;
}

// One damaged channel field, with the field and value the check should name for it.
struct DamageCase {
  const char* name;
  std::function<void(ChannelRecord&)> damage;  // applied to channel 5
  DataField field;
  double value;
};

// Each DamageCase in the instantiation below runs the test once, under the case's own name.
class DamagedField : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedField, IsFoundAndNamedByChannelAndField) {
  const DamageCase& c = GetParam();
  RadioData data = SoundData();
  // The data must start sound; otherwise a reported problem might come from something other than
  // the damage.
  ASSERT_TRUE(CheckData(data).empty());
  c.damage(data.channels[5]);
  const std::vector<DataProblem> problems = CheckData(data);
  ASSERT_EQ(problems.size(), 1u) << c.name;
  EXPECT_EQ(problems[0].channel, 5);
  EXPECT_EQ(problems[0].field, c.field);
  // NaN never compares equal, so a NaN case can only be matched with isnan.
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(problems[0].value));
  } else {
    EXPECT_DOUBLE_EQ(problems[0].value, c.value);
  }
  // Checking channel 5 on its own gives the same single problem, and the untouched channel 4 gives
  // none.
  ASSERT_EQ(CheckChannel(data, 5).size(), 1u);
  EXPECT_EQ(CheckChannel(data, 5)[0].field, c.field);
  EXPECT_TRUE(CheckChannel(data, 4).empty());
}

// Used as a receive frequency to show that a value that is not a number is caught rather than
// slipping past the range comparisons.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    EveryFieldKind, DamagedField,
    ::testing::Values(
        DamageCase{"ReceiveAbove", [](ChannelRecord& r) { r.RxFre = 300; }, DataField::RxFrequency,
                   300},
        DamageCase{"NameEscape", [](ChannelRecord& r) { r.Name = "AB\x1B   "; },
                   DataField::ChannelName, 27},
        DamageCase{"NameCarriageReturn", [](ChannelRecord& r) { r.Name = "\rX    "; },
                   DataField::ChannelName, 13},
        DamageCase{"NameFF", [](ChannelRecord& r) { r.Name = "CH\xFF\xFF\xFF\xFF"; },
                   DataField::ChannelName, 255},
        DamageCase{"ReceiveBelow", [](ChannelRecord& r) { r.RxFre = 135.99; },
                   DataField::RxFrequency, 135.99},
        DamageCase{"ReceiveNotANumber", [](ChannelRecord& r) { r.RxFre = kNaN; },
                   DataField::RxFrequency, kNaN},
        DamageCase{"TransmitOutOfBand",
                   [](ChannelRecord& r) {
                     // ShiftDir 1 adds the offset, so the transmit frequency is 145.5 + 40 = 185.5
                     // MHz. The problem is named as the transmit frequency even though only the
                     // offset changed.
                     r.ShiftDir = 1;
                     r.OffsetFre = 40;
                   },
                   DataField::TxFrequency, 185.5},
        DamageCase{"NegativeOffset",
                   [](ChannelRecord& r) {
                     // A negative offset is named as the offset itself, not as the transmit
                     // frequency it would produce.
                     r.ShiftDir = 1;
                     r.OffsetFre = -0.6;
                   },
                   DataField::Offset, -0.6},
        DamageCase{"ShiftDirection", [](ChannelRecord& r) { r.ShiftDir = 3; },
                   DataField::ShiftDirection, 3},
        DamageCase{"Bandwidth", [](ChannelRecord& r) { r.WN = 3; }, DataField::Bandwidth, 3},
        DamageCase{"Power", [](ChannelRecord& r) { r.Power = 3; }, DataField::Power, 3},
        DamageCase{"LockMode", [](ChannelRecord& r) { r.RepLock = 33; }, DataField::LockMode, 33},
        DamageCase{"TxBan", [](ChannelRecord& r) { r.TxBan = 2; }, DataField::TxBan, 2},
        DamageCase{"Reverse", [](ChannelRecord& r) { r.Reverse = -1; }, DataField::Reverse, -1},
        DamageCase{"Net", [](ChannelRecord& r) { r.Net = 256; }, DataField::Net, 256},
        DamageCase{"SqlCon", [](ChannelRecord& r) { r.SqlCon = 2; }, DataField::SqlCon, 2},
        DamageCase{"Scan", [](ChannelRecord& r) { r.Scan = 5; }, DataField::Scan, 5},
        DamageCase{"RxToneType", [](ChannelRecord& r) { r.RxCodeType = 3; }, DataField::RxToneType,
                   3},
        DamageCase{"TxToneType", [](ChannelRecord& r) { r.TxCodeType = 7; }, DataField::TxToneType,
                   7},
        DamageCase{"RxCtcss", [](ChannelRecord& r) { r.RxCtcss = 169; }, DataField::RxCtcss, 169},
        DamageCase{"TxCtcss", [](ChannelRecord& r) { r.TxCtcss = kCtcssCount; }, DataField::TxCtcss,
                   kCtcssCount},
        DamageCase{"RxDcs", [](ChannelRecord& r) { r.RxDcs = 512; }, DataField::RxDcs, 512},
        DamageCase{"TxDcs", [](ChannelRecord& r) { r.TxDcs = 600; }, DataField::TxDcs, 600},
        DamageCase{"RxDcsPolarity", [](ChannelRecord& r) { r.RxDcsInv = 2; },
                   DataField::RxDcsPolarity, 2},
        DamageCase{"TxDcsPolarity", [](ChannelRecord& r) { r.TxDcsInv = 9; },
                   DataField::TxDcsPolarity, 9},
        DamageCase{"InUseFlag", [](ChannelRecord& r) { r.Valid = 33; }, DataField::InUse, 33},
        DamageCase{"OwnNumber", [](ChannelRecord& r) { r.ChID = 6; }, DataField::ChannelNumber, 6}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Every combination of the three-valued bandwidth, power, lock mode and tone type, each with the
// last CTCSS index and DCS code 511, must pass.
TEST(DataCheck, EveryValueTheGridOffersIsSound) {
  RadioData data = SoundData();
  ChannelRecord& r = data.channels[5];
  for (int wn = 0; wn < 3; ++wn)
    for (int power = 0; power < 3; ++power)
      for (int lock = 0; lock < 3; ++lock)
        for (int type = 0; type < 3; ++type) {
          r.WN = static_cast<int16_t>(wn);
          r.Power = static_cast<int16_t>(power);
          r.RepLock = static_cast<int16_t>(lock);
          r.RxCodeType = r.TxCodeType = static_cast<int16_t>(type);
          // kCtcssCount - 1 and 511 are the highest valid values; one step above them is flagged
          // in the RxCtcss, TxCtcss, RxDcs and TxDcs cases.
          r.RxCtcss = r.TxCtcss = static_cast<int16_t>(kCtcssCount - 1);
          r.RxDcs = r.TxDcs = 511;
          ASSERT_TRUE(CheckData(data).empty()) << wn << power << lock << type;
        }
  // The band's edges, and a repeater shift that stays in the band.
  r.RxFre = data.band.rxMin;
  EXPECT_TRUE(CheckData(data).empty());
  r.RxFre = data.band.rxMax;
  EXPECT_TRUE(CheckData(data).empty());
  r.RxFre = 145.5;
  // A 0.6 MHz shift from 145.5 stays within the band whichever way ShiftDir 2 applies it.
  r.ShiftDir = 2;
  r.OffsetFre = 0.6;
  EXPECT_TRUE(CheckData(data).empty());
  // A receive-only channel may have a shift that would leave the band.
  r.ShiftDir = 1;
  r.OffsetFre = 40;
  // With transmit inhibited, the 185.5 MHz transmit frequency that failed in the TransmitOutOfBand
  // case is not checked.
  r.TxBan = 1;
  EXPECT_TRUE(CheckData(data).empty());
}

// Channel 9 is not in use in SoundData, so even out-of-range receive, CTCSS and power values go
// unreported.
TEST(DataCheck, AChannelNotInUseIsNotSentSoOnlyItsNumberAndFlagCount) {
  RadioData data = SoundData();
  ChannelRecord& r = data.channels[9];
  // Guards the premise: if the channel were in use, the values below would be reported.
  ASSERT_EQ(r.Valid, 0);
  r.RxFre = 999;
  r.RxCtcss = 200;
  r.Power = 9;
  EXPECT_TRUE(CheckData(data).empty());
  // A VFO not in use goes to the radio as zeros (0 MHz), whatever its
  // fields hold: only that is said, as a warning.
  data.channels[0].Valid = 0;
  data.channels[0].Power = 9;
  const auto problems = CheckData(data);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], (DataProblem{0, DataField::InUse, 0, true}));
  // In use, its fields count as any channel's.
  data.channels[0].Valid = 1;
  // Once the VFO is back in use, the bad Power is reported as an ordinary problem with no warning
  // flag.
  ASSERT_EQ(CheckData(data).size(), 1u);
  EXPECT_EQ(CheckData(data)[0], (DataProblem{0, DataField::Power, 9}));
}

// Within channel 5 the problems come in the check's own field order (power, lock mode, CTCSS), not
// the order the damage was applied.
TEST(DataCheck, ProblemsComeInChannelOrderAcrossTheTable) {
  RadioData data = SoundData();
  // Channel 199 is the last in the table and shows that the check reaches the end of it.
  SetChannelDefaults(data, 199, 150.0);
  data.channels[199].RxFre = 300;
  data.channels[5].RxCtcss = 169;
  data.channels[5].RepLock = 33;
  data.channels[5].Power = 3;
  const std::vector<DataProblem> expected = {{5, DataField::Power, 3},
                                             {5, DataField::LockMode, 33},
                                             {5, DataField::RxCtcss, 169},
                                             {199, DataField::RxFrequency, 300}};
  EXPECT_EQ(CheckData(data), expected);
}

TEST(DataCheck, FrequenciesAreCheckedAgainstTheCurrentBand) {
  // Edition B transmits only in 144-146 MHz in band variant 0.
  RadioData data(kEditionB);
  // Band variant 0 of edition B narrows the transmit range, so 145 + 5 = 150 MHz is refused even
  // though it receives within range.
  SetBand(data, 0);
  DefaultChannelTable(data);
  SetChannelDefaults(data, 1, 145.0);
  data.channels[1].ShiftDir = 1;
  data.channels[1].OffsetFre = 5;
  const auto problems = CheckData(data);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, DataField::TxFrequency);
  EXPECT_DOUBLE_EQ(problems[0].value, 150.0);
}

}  // namespace
}  // namespace kd52l

namespace kd52l {
namespace {

// Option damage, with the field, value and severity the check should report.
struct OptionDamage {
  const char* name;
  std::function<void(OptionRecord&)> damage;
  DataField field;
  int value;
  // A byte of the radio can hold it (warned about); a negative value or a
  // one-bit flag other than 0 or 1 only a damaged file can (refused).
  bool warning;
};

class DamagedOption : public ::testing::TestWithParam<OptionDamage> {};

// Options are reported with kOptionsProblem in place of a channel number, and the whole
// DataProblem, warning flag included, must match.
TEST_P(DamagedOption, IsFoundAndNamedAsAFunctionSetting) {
  const OptionDamage& c = GetParam();
  RadioData data = SoundData();
  c.damage(data.header.Option);
  const std::vector<DataProblem> problems = CheckData(data);
  ASSERT_EQ(problems.size(), 1u) << c.name;
  EXPECT_EQ(problems[0],
            (DataProblem{kOptionsProblem, c.field, static_cast<double>(c.value), c.warning}));
}

// The pairs show where the line falls. MicGain 17 and MemChannel 255 fit a byte and are only
// warnings, while 300 and -1 do not fit and are refused. Flags above 1, such as SqlKey 2 and
// FunctionLock 129, are refused, and a bad character in the power-on text is named by its code,
// such as 7 for the bell.
INSTANTIATE_TEST_SUITE_P(
    EveryListOption, DamagedOption,
    ::testing::Values(
        OptionDamage{"Step", [](OptionRecord& o) { o.StepIndex = 9; }, DataField::OptionStep, 9,
                     true},
        OptionDamage{"Tot", [](OptionRecord& o) { o.Tot = 31; }, DataField::OptionTot, 31, true},
        OptionDamage{"AutoPowerOff", [](OptionRecord& o) { o.AutoPowerOff = 4; },
                     DataField::OptionAutoPowerOff, 4, true},
        OptionDamage{"SqlLevel", [](OptionRecord& o) { o.SqlLevel = 10; },
                     DataField::OptionSqlLevel, 10, true},
        OptionDamage{"ScanMethod", [](OptionRecord& o) { o.ScanMethod = -1; },
                     DataField::OptionScanMethod, -1, false},
        OptionDamage{"DisplayMode", [](OptionRecord& o) { o.DisplayMode = 3; },
                     DataField::OptionDisplayMode, 3, true},
        OptionDamage{"TailMode", [](OptionRecord& o) { o.TailMode = 5; }, DataField::OptionTailMode,
                     5, true},
        OptionDamage{"TailFreq", [](OptionRecord& o) { o.TailFreq = 3; }, DataField::OptionTailFreq,
                     3, true},
        OptionDamage{"SqlKey", [](OptionRecord& o) { o.SqlKey = 2; }, DataField::OptionSqlKey, 2,
                     false},
        OptionDamage{"BandMemoryB", [](OptionRecord& o) { o.BandMemoryB = 2; },
                     DataField::OptionBandMemoryB, 2, false},
        OptionDamage{"FunctionLock", [](OptionRecord& o) { o.FunctionLock = 129; },
                     DataField::OptionFunctionLock, 129, false},
        OptionDamage{"MicGainAboveList", [](OptionRecord& o) { o.MicGain = 17; },
                     DataField::OptionMicGain, 17, true},
        OptionDamage{"MicGainBeyondAByte", [](OptionRecord& o) { o.MicGain = 300; },
                     DataField::OptionMicGain, 300, false},
        OptionDamage{"VolumeAboveList", [](OptionRecord& o) { o.Volume = 31; },
                     DataField::OptionVolume, 31, true},
        OptionDamage{"MemChannel255", [](OptionRecord& o) { o.MemChannel = 255; },
                     DataField::OptionMemChannel, 255, true},
        OptionDamage{"MemChannelNegative", [](OptionRecord& o) { o.MemChannel = -1; },
                     DataField::OptionMemChannel, -1, false},
        OptionDamage{"PowerOnTextBell", [](OptionRecord& o) { o.PowerOnText = "AB\aCD "; },
                     DataField::OptionPowerOnText, 7, false},
        OptionDamage{"PowerOnTextFF", [](OptionRecord& o) { o.PowerOnText = "\xFF     "; },
                     DataField::OptionPowerOnText, 255, false},
        OptionDamage{"ScanOn", [](OptionRecord& o) { o.ScanSettings[kScanOn] = 255; },
                     DataField::ScanOn, 255, true},
        OptionDamage{"PriorityMode", [](OptionRecord& o) { o.ScanSettings[kPriorityMode] = 4; },
                     DataField::ScanPriorityMode, 4, true},
        OptionDamage{"PriorityChannel1",
                     [](OptionRecord& o) { o.ScanSettings[kPriorityCh1] = 255; },
                     DataField::ScanPriorityChannel1, 255, true},
        OptionDamage{"PriorityChannel2",
                     [](OptionRecord& o) { o.ScanSettings[kPriorityCh2] = 199; },
                     DataField::ScanPriorityChannel2, 199, true},
        OptionDamage{"RevertChannel", [](OptionRecord& o) { o.ScanSettings[kRevertChannel] = 8; },
                     DataField::ScanRevertChannel, 8, true},
        OptionDamage{"ScanBackA", [](OptionRecord& o) { o.ScanSettings[kScanBackA] = 46; },
                     DataField::ScanBackA, 46, true},
        OptionDamage{"ScanBackB", [](OptionRecord& o) { o.ScanSettings[kScanBackB] = 255; },
                     DataField::ScanBackB, 255, true},
        OptionDamage{"RxResume", [](OptionRecord& o) { o.ScanSettings[kRxResume] = 50; },
                     DataField::ScanRxResume, 50, true},
        OptionDamage{"TxResume", [](OptionRecord& o) { o.ScanSettings[kTxResume] = 255; },
                     DataField::ScanTxResume, 255, true}),
    [](const ::testing::TestParamInfo<OptionDamage>& info) {
      // Each case runs under its own name, so a failure identifies the option that broke.
      return std::string(info.param.name);
    });

// What a radio can give back or a user can type passes: a name padded with
// NUL after its end, the lists' last entries.
TEST(DataCheck, TheListsLastEntriesAndPaddedNamesAreSound) {
  // Every value set here is the last one accepted in its list; each case above damages one step
  // past such a value.
  RadioData data = SoundData();
  // After a NUL the name's remaining bytes are ignored, so the 0xFF that follows is not flagged,
  // unlike the NameFF case.
  data.channels[5].Name = std::string("AB-1\0\xFF", 6);
  OptionRecord& o = data.header.Option;
  o.MicGain = 16;
  o.Volume = 30;
  o.MemChannel = 198;  // channel 199, in use
  // The memory channel and priority channel 1 point at channel 199, so it must be in use for those
  // references to pass.
  SetChannelDefaults(data, 199, 150.0);
  o.PowerOnText = "HELLO ";
  o.ScanSettings[kScanOn] = 1;
  o.ScanSettings[kPriorityMode] = 3;
  o.ScanSettings[kPriorityCh1] = 198;
  o.ScanSettings[kRevertChannel] = 7;
  o.ScanSettings[kScanBackA] = 45;
  o.ScanSettings[kRxResume] = 49;
  // Bytes beyond the nine the radio uses mean nothing.
  o.ScanSettings[kScanSettingsUsed] = 255;
  EXPECT_TRUE(CheckData(data).empty());
}

// Fresh data for each edition must pass with no problems, including when no band is set.
TEST(DataCheck, NewDataOptionsAreSound) {
  for (const EditionProfile* profile : {&kEditionA, &kEditionB}) {
    RadioData data(*profile);
    DefaultChannelTable(data);
    // The edition is streamed into the failure message, so a failure shows which profile produced
    // it.
    EXPECT_TRUE(CheckData(data).empty()) << profile->edition;
  }
}

}  // namespace
}  // namespace kd52l
