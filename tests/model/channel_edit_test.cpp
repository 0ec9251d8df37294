// The channel edit rules, called directly: frequencies and the fields that
// follow them, the list fields' dependency rules, the tone stages, names, and
// what each edit reports (warnings, created, deleted, changed).

#include "model/channel_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/band_plan.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// Builds a document for one edition and band variant, setting the band first and then filling the
// channel table with defaults. The tests below rely on the result having the VFO and channel 1 in
// use and channels 9 and 12 empty.
RadioData Data(const EditionProfile& profile, int16_t band) {
  RadioData data(profile);
  SetBand(data, band);
  DefaultChannelTable(data);
  return data;
}

// ---- Receive frequency -------------------------------------------------------

TEST(ChannelEdit, ReceiveFrequencyOnAnEmptyChannelCreatesItWithTheEditionsDefaults) {
  struct Case {
    const EditionProfile* profile;
    int16_t band;
    int16_t wn, power;
  };
  // Both editions create a channel with scan on, no shift and no tones. Only bandwidth (WN) and
  // power differ: 0 and 0 for edition A, 2 and 2 for edition B.
  for (const Case& c : {Case{&kEditionA, 1, 0, 0}, Case{&kEditionB, 1, 2, 2}}) {
    RadioData data = Data(*c.profile, c.band);
    ASSERT_EQ(data.channels[12].Valid, 0);
    const EditResult r = SetReceiveFrequency(data, 12, "145.5");
    EXPECT_TRUE(r.created && r.changed);
    EXPECT_EQ(r.warnings, 0);
    const ChannelRecord& ch = data.channels[12];
    EXPECT_EQ(ch.Valid, 1);
    EXPECT_EQ(ch.Scan, 1);
    EXPECT_DOUBLE_EQ(ch.RxFre, 145.5);
    EXPECT_EQ(ch.ShiftDir, 0);
    EXPECT_EQ(ch.WN, c.wn);
    EXPECT_EQ(ch.Power, c.power);
    EXPECT_EQ(ch.RxCodeType, kToneNone);
    EXPECT_EQ(ch.TxCodeType, kToneNone);
  }
}

TEST(ChannelEdit, ReceiveFrequencyCases) {
  struct Case {
    const char* what;
    int16_t band;  // edition B
    double rx;
    int16_t shift;
    double offset;
    const char* typed;
    double wantRx;
    int16_t wantShift;
    double wantOffset;
    int warnings;
  };
  // The expected values fit a 0.0025 MHz raster: 145.5011 is 0.0011 from 145.5 and 0.0014 from
  // 145.5025, while 145.5013 is 0.0013 and 0.0012 away. For the out-of-band case, 180 becomes
  // 173.9975 with a downward shift (2) of 173.9975 − 145.9975 = 28 MHz, which puts transmit on
  // band 0's upper limit. "abc" reads as the lower limit 136 with one warning; with no shift,
  // transmit is also 136, inside band 1, so there is no second warning.
  const std::vector<Case> cases = {
      {"the transmit frequency follows with shift and offset", 1, 145.5, 1, 0.6, "146.0", 146.0, 1,
       0.6, 0},
      {"snapped onto the raster", 1, 145.5, 0, 0, "145.5011", 145.5, 0, 0, 0},
      {"snapped to the nearer raster step", 1, 145.5, 0, 0, "145.5013", 145.5025, 0, 0, 0},
      // Receive up to 173.9975, transmit 144-145.9975: the receive value is
      // pulled to its limit (one warning), the transmit frequency into its own
      // band (a second one): an offset below.
      {"out of band warns for receive and again for transmit", 0, 145.0, 0, 0, "180", 173.9975, 2,
       173.9975 - 145.9975, 2},
      {"non-numeric text is the lower limit", 1, 145.5, 0, 0, "abc", 136.0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioData data = Data(kEditionB, c.band);
    // Channel 4 is put in use at the case's frequency, then its shift and offset are set by hand
    // so the case controls the transmit side.
    SetChannelDefaults(data, 4, c.rx);
    data.channels[4].ShiftDir = c.shift;
    data.channels[4].OffsetFre = c.offset;
    const EditResult r = SetReceiveFrequency(data, 4, c.typed);
    EXPECT_EQ(r.warnings, c.warnings);
    // Channel 4 is already in use, so no case may report it as created.
    EXPECT_FALSE(r.created);
    EXPECT_DOUBLE_EQ(data.channels[4].RxFre, c.wantRx);
    EXPECT_EQ(data.channels[4].ShiftDir, c.wantShift);
    EXPECT_NEAR(data.channels[4].OffsetFre, c.wantOffset, 1e-9);
  }
}

TEST(ChannelEdit, NewChannelOutsideTheTransmitBandKeepsItsTransmitUnchecked) {
  // Receive 150 lies outside band 0's transmit range, yet the new channel gets no shift and no
  // warning: its transmit frequency prints as the receive one, to five decimals.
  RadioData data = Data(kEditionB, 0);  // transmit 144-145.9975
  const EditResult r = SetReceiveFrequency(data, 12, "150");
  EXPECT_EQ(r.warnings, 0);
  EXPECT_EQ(
      FormatTxFre(data.channels[12].ShiftDir, data.channels[12].OffsetFre, data.channels[12].RxFre),
      "150.00000");
}

// An empty receive text deletes a channel, but it is refused for the VFO (channel 0) and for the
// last memory channel in use. The refusal on channel 1 reports neither changed nor deleted.
TEST(ChannelEdit, EmptyReceiveTextDeletesUnlessVfoOrLastChannel) {
  RadioData data = Data(kEditionB, 1);
  SetChannelDefaults(data, 5, 146.0);
  EditResult r = SetReceiveFrequency(data, 5, "");
  EXPECT_TRUE(r.deleted && r.changed);
  EXPECT_EQ(data.channels[5].Valid, 0);

  // Channel 1 is now the only memory channel in use.
  r = SetReceiveFrequency(data, 1, "");
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.changed || r.deleted);
  EXPECT_EQ(data.channels[1].Valid, 1);

  r = SetReceiveFrequency(data, 0, "");
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(data.channels[0].Valid, 1);

  // Emptying a channel not in use changes nothing.
  r = SetReceiveFrequency(data, 9, "");
  EXPECT_FALSE(r.changed || r.deleted);
  EXPECT_EQ(data.channels[9].Valid, 0);
}

// Edition A band 0 covers 149 to 149.2 MHz. A list entry creates channel 8 at exactly 149.0875,
// and an empty entry deletes it again.
TEST(ChannelEdit, FreeNetListEntryNeedsNoBandCheck) {
  RadioData data = Data(kEditionA, 0);
  EditResult r = SetReceiveFrequencyFromList(data, 8, "149.08750");
  EXPECT_TRUE(r.created);
  EXPECT_DOUBLE_EQ(data.channels[8].RxFre, 149.0875);
  r = SetReceiveFrequencyFromList(data, 8, "");
  EXPECT_TRUE(r.deleted);
}

// ---- Transmit frequency -------------------------------------------------------

TEST(ChannelEdit, TransmitFrequencySetsShiftAndOffset) {
  struct Case {
    const char* typed;
    double rx;
    int16_t shift;
    double offset;
    int warnings;
  };
  // With receive at 145.5, 144.9 gives a downward shift (2) of 0.6, 146.1 an upward one (1) of
  // 0.6, and 145.5 none. Empty text warns once and ends at a downward offset of 9.5, which puts
  // transmit on 136, band 1's lower limit.
  for (const Case& c : {Case{"144.9", 145.5, 2, 0.6, 0}, Case{"146.1", 145.5, 1, 0.6, 0},
                        Case{"145.5", 145.5, 0, 0.0, 0},
                        // 6 Hz off the raster, as a data file may hold it: an
                        // offset upwards, not none.
                        Case{"145.5", 145.499994, 1, 0.000006, 0}, Case{"", 145.5, 2, 9.5, 1}}) {
    SCOPED_TRACE(c.typed);
    RadioData data = Data(kEditionB, 1);
    SetChannelDefaults(data, 4, 145.5);
    // RxFre is overwritten after the defaults, so the 145.499994 case reaches the edit off the
    // raster.
    data.channels[4].RxFre = c.rx;
    const EditResult r = SetTransmitFrequency(data, 4, c.typed);
    EXPECT_EQ(data.channels[4].ShiftDir, c.shift);
    EXPECT_NEAR(data.channels[4].OffsetFre, c.offset, 1e-9);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// ---- Fields that need a channel in use ------------------------------------------

TEST(ChannelEdit, ChannelsNotInUseAreLeftAlone) {
  // Channel 9 is empty in the default table. Every edit on it must report no change and leave the
  // record equal field for field.
  RadioData data = Data(kEditionB, 1);
  const ChannelRecord before = data.channels[9];
  for (const EditResult& r :
       {SetTransmitFrequency(data, 9, "146"), SetName(data, 9, "ABC"),
        SetListField(data, 9, ChannelField::Power, 1),
        SetToneType(data, 9, ToneSide::Rx, kToneCtcss), SetCtcssTone(data, 9, ToneSide::Tx, 3),
        SetDcsTone(data, 9, ToneSide::Rx, 531)}) {
    EXPECT_FALSE(r.changed);
  }
  EXPECT_EQ(data.channels[9], before);
  // Out-of-range channel numbers are no edit at all.
  EXPECT_FALSE(SetReceiveFrequency(data, 200, "146").changed);
  EXPECT_FALSE(SetName(data, -1, "A").changed);
}

// One dependency rule: before prepares channel 4, edit runs on the whole document, and check
// inspects channel 4 afterwards.
struct RuleCase {
  const char* what;
  std::function<void(ChannelRecord&)> before;
  std::function<EditResult(RadioData&)> edit;
  std::function<void(const ChannelRecord&)> check;
};

TEST(ChannelEdit, DependencyRules) {
  // Builds an edit that picks a list position for one field of channel 4, so each case only names
  // the field and the position.
  auto list = [](ChannelField f, int position) {
    return [f, position](RadioData& d) { return SetListField(d, 4, f, position); };
  };
  // RepLock position 1 needs a receive tone and 2 does not, as the busy-lock cases show. The DCS
  // case stores 531 − 512 = 19 with the inverted flag set. Names are six characters: trailing
  // blanks are trimmed, the name is padded back with blanks, and longer names are cut.
  const std::vector<RuleCase> cases = {
      {"repeater lock needs a receive tone", [](ChannelRecord& r) { r.RxCodeType = 0; },
       list(ChannelField::RepLock, 1), [](const ChannelRecord& r) { EXPECT_EQ(r.RepLock, 0); }},
      {"repeater lock kept with a receive tone", [](ChannelRecord& r) { r.RxCodeType = 1; },
       list(ChannelField::RepLock, 1), [](const ChannelRecord& r) { EXPECT_EQ(r.RepLock, 1); }},
      {"busy lock needs nothing", [](ChannelRecord& r) { r.RxCodeType = 0; },
       list(ChannelField::RepLock, 2), [](const ChannelRecord& r) { EXPECT_EQ(r.RepLock, 2); }},
      {"squelch condition needs a receive tone", [](ChannelRecord& r) { r.RxCodeType = 0; },
       list(ChannelField::SqlCon, 1), [](const ChannelRecord& r) { EXPECT_EQ(r.SqlCon, 0); }},
      {"squelch condition kept with a receive tone", [](ChannelRecord& r) { r.RxCodeType = 2; },
       list(ChannelField::SqlCon, 1), [](const ChannelRecord& r) { EXPECT_EQ(r.SqlCon, 1); }},
      {"reverse turns net off", [](ChannelRecord& r) { r.Net = 1; }, list(ChannelField::Reverse, 1),
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.Reverse, 1);
         EXPECT_EQ(r.Net, 0);
       }},
      {"net turns reverse off", [](ChannelRecord& r) { r.Reverse = 1; }, list(ChannelField::Net, 1),
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.Net, 1);
         EXPECT_EQ(r.Reverse, 0);
       }},
      {"reverse off leaves net", [](ChannelRecord& r) { r.Net = 1; },
       list(ChannelField::Reverse, 0), [](const ChannelRecord& r) { EXPECT_EQ(r.Net, 1); }},
      {"transmit ban", [](ChannelRecord&) {}, list(ChannelField::TxBan, 1),
       [](const ChannelRecord& r) { EXPECT_EQ(r.TxBan, 1); }},
      {"scan off keeps the channel", [](ChannelRecord&) {}, list(ChannelField::Scan, 0),
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.Scan, 0);
         EXPECT_EQ(r.Valid, 1);
       }},
      {"power", [](ChannelRecord&) {}, list(ChannelField::Power, 1),
       [](const ChannelRecord& r) { EXPECT_EQ(r.Power, 1); }},
      {"bandwidth", [](ChannelRecord&) {}, list(ChannelField::Bandwidth, 1),
       [](const ChannelRecord& r) { EXPECT_EQ(r.WN, 1); }},
      {"receive tone none resets squelch and repeater lock",
       [](ChannelRecord& r) {
         r.RxCodeType = 1;
         r.SqlCon = 1;
         r.RepLock = 1;
       },
       [](RadioData& d) { return SetToneType(d, 4, ToneSide::Rx, kToneNone); },
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.RxCodeType, 0);
         EXPECT_EQ(r.SqlCon, 0);
         EXPECT_EQ(r.RepLock, 0);
       }},
      {"receive tone none keeps the busy lock",
       [](ChannelRecord& r) {
         r.RxCodeType = 2;
         r.RepLock = 2;
       },
       [](RadioData& d) { return SetToneType(d, 4, ToneSide::Rx, kToneNone); },
       [](const ChannelRecord& r) { EXPECT_EQ(r.RepLock, 2); }},
      {"transmit tone none leaves the receive side",
       [](ChannelRecord& r) {
         r.RxCodeType = 1;
         r.TxCodeType = 1;
         r.SqlCon = 1;
       },
       [](RadioData& d) { return SetToneType(d, 4, ToneSide::Tx, kToneNone); },
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.TxCodeType, 0);
         EXPECT_EQ(r.SqlCon, 1);
       }},
      {"DCS position 531 is code 023 inverted", [](ChannelRecord&) {},
       [](RadioData& d) { return SetDcsTone(d, 4, ToneSide::Rx, 531); },
       [](const ChannelRecord& r) {
         EXPECT_EQ(r.RxDcs, 19);  // octal 023
         EXPECT_EQ(r.RxDcsInv, 1);
       }},
      {"transmit CTCSS index", [](ChannelRecord&) {},
       [](RadioData& d) { return SetCtcssTone(d, 4, ToneSide::Tx, 12); },
       [](const ChannelRecord& r) { EXPECT_EQ(r.TxCtcss, 12); }},
      {"name's trailing blanks trimmed, then padded", [](ChannelRecord&) {},
       [](RadioData& d) { return SetName(d, 4, "AB  "); },
       [](const ChannelRecord& r) { EXPECT_EQ(r.Name, "AB    "); }},
      {"name cut to six", [](ChannelRecord&) {},
       [](RadioData& d) { return SetName(d, 4, "ABCDEFGH"); },
       [](const ChannelRecord& r) { EXPECT_EQ(r.Name, "ABCDEF"); }},
  };
  // Each case starts from a new edition B band 1 document with channel 4 in use at 145.5.
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    RadioData data = Data(kEditionB, 1);
    SetChannelDefaults(data, 4, 145.5);
    c.before(data.channels[4]);
    const ChannelRecord before = data.channels[4];
    const EditResult r = c.edit(data);
    c.check(data.channels[4]);
    // changed must match whether the record differs by operator==. A rule that cancels the edit,
    // as in the first repeater-lock case, must therefore report no change.
    EXPECT_EQ(r.changed, !(data.channels[4] == before));
    // Rule adjustments are not warnings, so no case may warn.
    EXPECT_EQ(r.warnings, 0);
  }
}

TEST(ChannelEdit, RepeatingAnEditReportsNoChange) {
  RadioData data = Data(kEditionB, 1);
  SetChannelDefaults(data, 4, 145.5);
  // Only the first call moves power away from its default, so only that call reports a change.
  // Typing the frequency the channel already holds reports no change either.
  EXPECT_TRUE(SetListField(data, 4, ChannelField::Power, 1).changed);
  EXPECT_FALSE(SetListField(data, 4, ChannelField::Power, 1).changed);
  EXPECT_FALSE(SetReceiveFrequency(data, 4, "145.5").changed);
}

}  // namespace
}  // namespace kd52l
