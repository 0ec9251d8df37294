/*
 * Checks that the channel table and function options survive an encode into the radio image and a
 * decode back out, and that the encoder's side effects hold: which blocks it marks, what it tells
 * an attached observer, and how it reports a failure. Every encode follows the same steps: set the
 * band, fill the records, call ClearCommData, reset the block map for a write, then call
 * SetCommData. A decode works on a fresh RadioData that receives only the copied image and then
 * calls GetCommData. Failing cases damage one field of otherwise sound data and check the error
 * text, the named values and how many blocks were marked.
 */
#include "model/comm_data.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/encode_observer.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// Every channel in use with fields spread over their whole domains; the
// frequencies are on the raster and held as a decode gives them.
void FillFullTable(RadioData& data) {
  // The seven names cycle by channel index through i % 7, from empty to one that fills the width,
  // and PadRight brings each to kNameLength.
  static const char* const kNames[] = {"", "A", "CH-1", "REPEAT", "99", "Z-Z-Z", "0"};
  for (int i = 0; i < kChannelCount; ++i) {
    ChannelRecord& r = data.channels[i];
    r.ChID = static_cast<int16_t>(i);
    r.Valid = 1;
    // The VFO (index 0) always scans; other channels scan unless their index divides by 3, so
    // index 3 does not scan and index 4 does.
    r.Scan = i == 0 ? 1 : static_cast<int16_t>(i % 3 != 0);
    // The receive frequency is built in whole 10 Hz units so the double matches what a decode
    // yields. For example, i = 10 gives 13600000 + 181250 = 13781250 units, which is 137.8125 MHz.
    const int64_t units = 13600000 + static_cast<int64_t>(i) * 18125;  // 10 Hz units
    r.RxFre = static_cast<double>(units) * 0.00001;
    // The offset steps by 625 units, so i = 10 gives 6250 units, which is 0.0625 MHz.
    r.OffsetFre = static_cast<double>(i * 625) * 0.00001;
    r.WN = static_cast<int16_t>(i % 3);
    r.ShiftDir = static_cast<int16_t>(i % 3);
    r.Power = static_cast<int16_t>((i / 3) % 3);
    r.TxBan = static_cast<int16_t>(i % 2);
    r.Reverse = static_cast<int16_t>((i / 2) % 2);
    // Net is held at 0 whenever Reverse is set, so no channel sets both.
    r.Net = static_cast<int16_t>(r.Reverse ? 0 : (i / 4) % 2);
    r.RxDcsInv = static_cast<int16_t>((i / 5) % 2);
    r.TxDcsInv = static_cast<int16_t>((i / 7) % 2);
    r.RxCodeType = static_cast<int16_t>(i % 3);
    r.TxCodeType = static_cast<int16_t>((i + 1) % 3);
    // SqlCon and RepLock are only non-zero when a receive code type is chosen.
    r.SqlCon = static_cast<int16_t>(r.RxCodeType ? (i / 11) % 2 : 0);
    r.RepLock = static_cast<int16_t>(r.RxCodeType ? (i / 13) % 3 : 0);
    r.RxCtcss = static_cast<int16_t>(i % kCtcssCount);
    r.TxCtcss = static_cast<int16_t>((i * 7) % kCtcssCount);
    // DCS codes span 0 to 511; the Hi fields below keep bit 8, so a code of 300 gives a Hi of 1.
    r.RxDcs = static_cast<int16_t>((i * 37) % 512);
    r.TxDcs = static_cast<int16_t>(511 - (i * 53) % 512);
    r.RxDcsHi = static_cast<int16_t>(r.RxDcs >> 8);
    r.TxDcsHi = static_cast<int16_t>(r.TxDcs >> 8);
    r.Name = PadRight(kNames[i % 7], kNameLength);
    r.Spare.fill(static_cast<uint8_t>(i));
  }
  OptionRecord& o = data.header.Option;
  o.PowerOnText = "HELLO ";
  o.MemChannel = 150;
  o.StepIndex = 4;
  o.Tot = 12;
  o.SqlLevel = 5;
  o.Volume = 20;
  o.MicGain = 9;
  o.TailMode = 3;
  o.TailFreq = 1;
  o.SqlKey = 1;
  o.RealtimeSave = 1;
  // Only the first kScanSettingsUsed entries are set; the remaining bytes keep their defaults.
  for (int i = 0; i < kScanSettingsUsed; ++i) o.ScanSettings[i] = static_cast<uint8_t>(i * 5);
}

// Runs edition A in both band variants and edition B in variant 0, each with every field spread
// over its range.
TEST(CommData, FullTableRoundTripsThroughTheImage) {
  struct Case {
    const EditionProfile* profile;
    int16_t variant;
  };
  for (const Case& c : std::vector<Case>{{&kEditionA, 1}, {&kEditionA, 0}, {&kEditionB, 0}}) {
    RadioData source(*c.profile);
    SetBand(source, c.variant);
    FillFullTable(source);
    ClearCommData(source);
    source.blocks.ResetBlockMap(kTransferWrite);
    const EncodeResult result = SetCommData(source);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    // Bitmaps, the VFO, 199 channels of two blocks, the option and scan blocks.
    EXPECT_EQ(source.blocks.markedCount, 4 + 2 + 199 * 2 + 4);

    RadioData decoded(*c.profile);
    SetBand(decoded, c.variant);
    // Only the bytes are copied; the decoded records come entirely from GetCommData.
    decoded.image = source.image;
    GetCommData(decoded);
    for (int i = 0; i < kChannelCount; ++i) {
      ChannelRecord got = decoded.channels[i];
      got.Spare = source.channels[i].Spare;  // not part of the image
      ASSERT_EQ(got, source.channels[i]) << c.profile->edition << c.variant << " channel " << i;
    }
    EXPECT_EQ(decoded.header.Option, source.header.Option);

    // Encoding the decoded records again gives the same bytes and blocks.
    ClearCommData(decoded);
    // The block map is reset again so that the second encode's marks can be compared with the
    // first encode's.
    decoded.blocks.ResetBlockMap(kTransferWrite);
    ASSERT_TRUE(SetCommData(decoded).ok);
    EXPECT_EQ(decoded.image.bytes, source.image.bytes);
    EXPECT_EQ(decoded.blocks.marks, source.blocks.marks);
  }
}

// In edition A band 0 the decoded WN, Power, ShiftDir, Net and Reverse all read back as 0,
// whatever the source held. No field is negative, so a sum of 0 means each one is 0; TxBan still
// survives the round trip.
TEST(CommData, FreeNetRoundTripHoldsTheForcedValues) {
  RadioData source(kEditionA);  // band 0
  FillFullTable(source);
  ClearCommData(source);
  ASSERT_TRUE(SetCommData(source).ok);
  RadioData decoded(kEditionA);
  decoded.image = source.image;
  GetCommData(decoded);
  for (int i = 0; i < kChannelCount; ++i) {
    const ChannelRecord& r = decoded.channels[i];
    EXPECT_EQ(r.WN + r.Power + r.ShiftDir + r.Net + r.Reverse, 0) << i;
    EXPECT_EQ(r.TxBan, source.channels[i].TxBan) << i;
  }
}

TEST(CommData, ClearCommDataZeroesTheImage) {
  RadioData data(kEditionB);
  data.image.bytes.fill(0xA5);
  ClearCommData(data);
  for (uint8_t b : data.image.bytes) ASSERT_EQ(b, 0);
}

// Records every observer callback. ChannelEncoding also checks that each channel occupies 32 bytes
// at (ChID - 1) * 32, so channel 7 must start at 192.
struct RecordingObserver : EncodeObserver {
  int cleared = 0;
  std::vector<std::pair<int, int>> bitmaps, options;
  std::vector<int> channels;
  void ImageCleared() override { ++cleared; }
  void ChannelBitmapsEncoding(int start, int count) override { bitmaps.push_back({start, count}); }
  void ChannelEncoding(const ChannelRecord& record, int start, int count) override {
    EXPECT_EQ(start, (record.ChID - 1) * 32);
    EXPECT_EQ(count, 32);
    channels.push_back(record.ChID);
  }
  void OptionBlockEncoded(int start, int count) override { options.push_back({start, count}); }
};

TEST(CommData, AnAttachedObserverHearsWhatWasEncoded) {
  RadioData data(kEditionB);
  SetChannelDefaults(data, 7, 150);
  RecordingObserver observer;
  data.encodeObserver = &observer;
  ClearCommData(data);
  ASSERT_TRUE(SetCommData(data).ok);
  EXPECT_EQ(observer.cleared, 1);
  EXPECT_EQ(observer.bitmaps, (std::vector<std::pair<int, int>>{{0x3240, 64}}));
  EXPECT_EQ(observer.channels, (std::vector<int>{1, 7}));  // the VFO is not reported
  EXPECT_EQ(observer.options,
            (std::vector<std::pair<int, int>>{{0x3300, 32}, {0x3340, 16}, {0x3380, 16}}));

  // A failing option encode reports no option block.
  RecordingObserver second;
  data.encodeObserver = &second;
  // 999 does not fit the volume field, so the option encode fails.
  data.header.Option.Volume = 999;
  ClearCommData(data);
  EXPECT_FALSE(SetCommData(data).ok);
  EXPECT_TRUE(second.options.empty());
}

TEST(CommData, BlockCountIsTakenEvenWhenTheEncodeFails) {
  RadioData data(kEditionB);
  // A RepLock of 400 on channel 1 stops the encode partway through the channel table.
  data.channels[1].RepLock = 400;
  ClearCommData(data);
  data.blocks.ResetBlockMap(kTransferWrite);
  const EncodeResult result = SetCommData(data);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "SetCommDataByFrequencyError");
  // Marks are counted as each block is queued, so blocks reached before the failure still count.
  EXPECT_EQ(data.blocks.markedCount, 4 + 2 + 2);  // bitmaps, VFO, channel 1 marked before the stop
}

// The encoder's own failure keeps its described text and names the values
// that stopped it, as the damaged-data check names them.
TEST(CommData, AFailedEncodeNamesTheValuesThatStoppedIt) {
  struct Case {
    const char* name;
    std::function<void(RadioData&)> damage;
    const char* error;
    // The expected problem names the channel (kOptionsProblem for an option), the field and the
    // offending value.
    DataProblem value;
  };
  const Case cases[] = {
      {"lock mode",
       [](RadioData& d) { d.channels[1].RepLock = 400; },
       "SetCommDataByFrequencyError",
       {1, DataField::LockMode, 400}},
      {"microphone gain",
       [](RadioData& d) { d.header.Option.MicGain = 300; },
       "SetCommDataByOptionError",
       {kOptionsProblem, DataField::OptionMicGain, 300}},
      {"flag",
       [](RadioData& d) { d.header.Option.SqlKey = 2; },
       "SetCommDataByOptionError",
       {kOptionsProblem, DataField::OptionSqlKey, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData data(kEditionA);
    SetBand(data, 1);
    // The table starts sound with channel 1 in use, so the single damaged field is the only thing
    // that can stop the encode.
    DefaultChannelTable(data);
    SetChannelDefaults(data, 1, 145.5);
    c.damage(data);
    ClearCommData(data);
    data.blocks.ResetBlockMap(kTransferWrite);
    const EncodeResult result = SetCommData(data);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.values, std::vector<DataProblem>{c.value});
  }
}

}  // namespace
}  // namespace kd52l
