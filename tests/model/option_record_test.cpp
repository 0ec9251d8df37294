/*
 * Checks how an OptionRecord is encoded into the image and decoded back. The image holds option
 * block A (32 bytes at 0x3300), option block B (16 bytes at 0x3340) and the scan block (16 bytes
 * at 0x3380). Tests clear the comm data, encode with SetCommDataByOption or SetCommData, then read
 * the bytes and the block marks. They also cover the range checks that stop an encode, the
 * defaults set by ResetOptionRecord, and how RepointChannelRefs moves channel references to
 * channels in use.
 */
#include "model/option_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/comm_data.h"
#include "model/radio_data.h"

namespace kd52l {
namespace {

// Copies count bytes from address into a vector so that whole runs compare with one EXPECT_EQ.
std::vector<uint8_t> Bytes(const RadioImage& image, int address, int count) {
  const auto span = image.Span(address, count);
  return {span.begin(), span.end()};
}

// Every field gets a different value within its range, so a byte written to the wrong offset shows
// up as a mismatch.
OptionRecord DistinctOptions() {
  OptionRecord o;
  o.PowerOnText = "HI-42 ";
  o.SpareOption = 0x11;
  o.MemChannel = 0x12;
  o.BandMemoryA = 1;
  o.StepIndex = 8;
  o.KeyTone = 1;
  o.Tot = 30;
  o.MicGain = 16;
  o.AutoPowerOff = 3;
  o.SqlLevel = 9;
  o.Volume = 30;
  o.ScanMethod = 2;
  o.DisplayMode = 2;
  o.PowerOnMode = 1;
  o.TailMode = 4;
  o.TailFreq = 2;
  o.BandMemoryB = 1;
  o.SqlKey = 0;
  o.ChannelMenuOff = 1;
  o.RealtimeSave = 0;
  o.InitEnable = 1;
  o.FunctionLock = 1;
  for (int i = 0; i < kScanSettingsSize; ++i) o.ScanSettings[i] = static_cast<uint8_t>(0xA0 + i);
  return o;
}

// Resetting the block map for a write before encoding means the only marks counted below are the
// ones the encoder sets.
TEST(OptionEncoding, BlocksByteByByte) {
  RadioData data(kEditionA);
  data.header.Option = DistinctOptions();
  ClearCommData(data);
  data.blocks.ResetBlockMap(kTransferWrite);
  ASSERT_TRUE(SetCommDataByOption(data));

  std::vector<uint8_t> blockA(32, 0);
  const uint8_t text[] = {'H', 'I', '-', '4', '2', 0x00};
  std::copy(std::begin(text), std::end(text), blockA.begin());
  blockA[0x10] = 0x11;
  blockA[0x11] = 0x12;
  blockA[0x12] = 1;
  // Block A holds the six-byte power-on text, with its trailing blank sent as 0, then SpareOption,
  // MemChannel and BandMemoryA at offsets 0x10–0x12.
  EXPECT_EQ(Bytes(data.image, kOptionBlockA, 32), blockA);

  const std::vector<uint8_t> blockB = {8,    1, 30, 3, 9, 30, 2, 0,  // 0x3340..0x3347
                                       2,    1, 16, 0,               // 0x3348..0x334B
                                       4,    2,                      // tail
                                       0x55,                         // bits 0, 2, 4, 6
                                       0};
  // The six flags share the byte 0x334E. BandMemoryB, ChannelMenuOff, InitEnable and FunctionLock
  // are set and SqlKey and RealtimeSave are clear, which gives 0x55.
  EXPECT_EQ(Bytes(data.image, kOptionBlockB, 16), blockB);

  const std::vector<uint8_t> scan = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                     0xA8, 0,    0,    0,    0,    0,    0,    0};
  // Only the first nine scan settings reach the image, although all of them were set.
  EXPECT_EQ(Bytes(data.image, kScanBlock, 16), scan);

  std::vector<int> marked;
  for (int k = 0; k < kBlockCount; ++k)
    if (data.blocks.marks[k] == 1) marked.push_back(k * 16);
  EXPECT_EQ(marked, (std::vector<int>{0x3300, 0x3310, 0x3340, 0x3380}));
  // Nothing outside the option and scan blocks was touched.
  int nonZero = 0;
  for (int a = 0; a < kImageSize; ++a) nonZero += data.image[a] != 0;
  // The 30 non-zero bytes are: five of the text, three in the rest of block A, thirteen in block B
  // and nine scan bytes.
  EXPECT_EQ(nonZero, 5 + 3 + 13 + 9);
}

// Encoding keeps lower case and inner blanks, sends trailing blanks as 0 and cuts the text to six
// bytes. Decoding stops at the first blank, lower-case letter or zero byte and pads the result
// with blanks to six.
TEST(OptionEncoding, PowerOnTextEncodeAndDecode) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
    const char* decoded;
  };
  const std::vector<Case> cases = {
      {"AB CD ", {0x41, 0x42, 0x20, 0x43, 0x44, 0x00}, "AB    "},  // a blank ends the text
      {"AbC   ", {0x41, 0x62, 0x43, 0x00, 0x00, 0x00}, "A     "},  // lower case is sent as is
      {"      ", {0, 0, 0, 0, 0, 0}, "      "},
      {"123456", {'1', '2', '3', '4', '5', '6'}, "123456"},
      {"TOO-LONG", {'T', 'O', 'O', '-', 'L', 'O'}, "TOO-LO"},
  };
  for (const Case& c : cases) {
    RadioData data(kEditionB);
    data.header.Option.PowerOnText = c.text;
    ClearCommData(data);
    ASSERT_TRUE(SetCommDataByOption(data));
    EXPECT_EQ(Bytes(data.image, kOptionBlockA, 6), c.bytes) << c.text;
    GetCommDataByOption(data);
    EXPECT_EQ(data.header.Option.PowerOnText, c.decoded) << c.text;
  }
}

// Decoding overwrites every field that was encoded, but the scan settings from kScanSettingsUsed
// onwards keep the 0x33 they held before.
TEST(OptionDecoding, FieldsFromTheImage) {
  RadioData data(kEditionB);
  const OptionRecord written = DistinctOptions();
  data.header.Option = written;
  ClearCommData(data);
  ASSERT_TRUE(SetCommDataByOption(data));
  OptionRecord& o = data.header.Option;
  o = OptionRecord{};
  for (int i = 0; i < kScanSettingsSize; ++i) o.ScanSettings[i] = 0x33;
  GetCommDataByOption(data);
  OptionRecord expected = written;
  expected.PowerOnText = "HI-42 ";
  for (int i = kScanSettingsUsed; i < kScanSettingsSize; ++i) expected.ScanSettings[i] = 0x33;
  EXPECT_EQ(o, expected);
}

// The six flags sit in bits 0–4 and 6, so 0xFF decodes as six ones and encodes back as 0x5F, with
// bits 5 and 7 dropped.
TEST(OptionDecoding, FlagByteOfAllOnesWritesBackWithoutUnusedBits) {
  RadioData data(kEditionA);
  ClearCommData(data);
  data.image[0x334E] = 0xFF;
  GetCommDataByOption(data);
  const OptionRecord& o = data.header.Option;
  EXPECT_EQ(
      o.BandMemoryB + o.SqlKey + o.ChannelMenuOff + o.RealtimeSave + o.InitEnable + o.FunctionLock,
      6);
  ClearCommData(data);
  ASSERT_TRUE(SetCommDataByOption(data));
  EXPECT_EQ(data.image[0x334E], 0x5F);
}

// Flags accept only 0 and 1 and the other fields one byte from 0 to 255. Any value outside that
// fails SetCommData with "SetCommDataByOptionError" and marks neither block A nor the scan block.
TEST(OptionEncoding, ValuesThatDoNotFitStopTheEncode) {
  using Change = std::function<void(OptionRecord&)>;
  struct Case {
    const char* what;
    Change change;
  };
  const std::vector<Case> cases = {
      {"SpareOption -1", [](OptionRecord& o) { o.SpareOption = -1; }},
      {"MemChannel 256", [](OptionRecord& o) { o.MemChannel = 256; }},
      {"BandMemoryA -5", [](OptionRecord& o) { o.BandMemoryA = -5; }},
      {"StepIndex 300", [](OptionRecord& o) { o.StepIndex = 300; }},
      {"KeyTone -1", [](OptionRecord& o) { o.KeyTone = -1; }},
      {"Tot 256", [](OptionRecord& o) { o.Tot = 256; }},
      {"AutoPowerOff -1", [](OptionRecord& o) { o.AutoPowerOff = -1; }},
      {"SqlLevel 1000", [](OptionRecord& o) { o.SqlLevel = 1000; }},
      {"Volume -30", [](OptionRecord& o) { o.Volume = -30; }},
      {"ScanMethod 256", [](OptionRecord& o) { o.ScanMethod = 256; }},
      {"DisplayMode -1", [](OptionRecord& o) { o.DisplayMode = -1; }},
      {"PowerOnMode 256", [](OptionRecord& o) { o.PowerOnMode = 256; }},
      {"MicGain -16", [](OptionRecord& o) { o.MicGain = -16; }},
      {"TailMode 256", [](OptionRecord& o) { o.TailMode = 256; }},
      {"TailFreq -2", [](OptionRecord& o) { o.TailFreq = -2; }},
      {"BandMemoryB 2", [](OptionRecord& o) { o.BandMemoryB = 2; }},
      {"SqlKey -1", [](OptionRecord& o) { o.SqlKey = -1; }},
      {"ChannelMenuOff 2", [](OptionRecord& o) { o.ChannelMenuOff = 2; }},
      {"RealtimeSave 3", [](OptionRecord& o) { o.RealtimeSave = 3; }},
      {"InitEnable 2", [](OptionRecord& o) { o.InitEnable = 2; }},
      {"FunctionLock 4", [](OptionRecord& o) { o.FunctionLock = 4; }},
  };
  for (const Case& c : cases) {
    RadioData data(kEditionA);
    c.change(data.header.Option);
    ClearCommData(data);
    data.blocks.ResetBlockMap(kTransferWrite);
    const EncodeResult result = SetCommData(data);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.error, "SetCommDataByOptionError") << c.what;
    EXPECT_EQ(data.blocks.marks[kOptionBlockA / 16], 0) << c.what;
    EXPECT_EQ(data.blocks.marks[kScanBlock / 16], 0) << c.what;
  }
  // 255 and 0 are the edges that still fit.
  RadioData data(kEditionA);
  data.header.Option.Tot = 255;
  data.header.Option.SpareOption = 0;
  ClearCommData(data);
  EXPECT_TRUE(SetCommData(data).ok);
  // Tot is the third byte of block B.
  EXPECT_EQ(data.image[0x3342], 255);
}

// The reset sets defaults with StepIndex and Volume at 1 and a blank power-on text, but keeps
// SqlLevel and the scan bytes from kScanSettingsUsed onwards.
TEST(OptionRecord, ResetKeepsSquelchLevelAndTheUnusedScanBytes) {
  OptionRecord o = DistinctOptions();
  o.SqlLevel = 7;
  ResetOptionRecord(o);
  OptionRecord expected;
  expected.StepIndex = 1;
  expected.Volume = 1;
  expected.SqlLevel = 7;
  for (int i = kScanSettingsUsed; i < kScanSettingsSize; ++i) {
    expected.ScanSettings[i] = static_cast<uint8_t>(0xA0 + i);
  }
  EXPECT_EQ(o, expected);
  EXPECT_EQ(o.PowerOnText, "      ");
}

// A stored reference is a channel number minus one, so 8 means channel 9. If that channel is in
// use it stays; otherwise it moves to the lowest channel in use, e.g. {4, 9} with 0 gives 3. With
// no channel in use it becomes 0.
TEST(RepointChannelRefs, ReferencesFollowChannelsInUse) {
  struct Case {
    std::vector<int> inUse;
    int stored;
    int expected;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5}, 8, 0},     // channel 9 deleted: channel 1
      {{1, 2, 3, 4, 5, 9}, 8, 8},  // channel 9 in use: kept
      {{4, 9}, 8, 8},              //
      {{4, 9}, 0, 3},              // channel 1 not in use: channel 4
      {{4, 199}, 198, 198},        // the last channel
      {{4, 199}, 199, 3},          // beyond the table: not in use
      {{4, 199}, 250, 3},          //
      {{}, 5, 0},                  // no memory channel in use: channel 1
  };
  for (const Case& c : cases) {
    ChannelTable table;
    table[0].Valid = 1;  // the VFO never counts
    for (int n : c.inUse) table[n].Valid = 1;
    OptionRecord o;
    o.MemChannel = static_cast<int16_t>(c.stored);
    o.ScanSettings[kPriorityCh1] = static_cast<uint8_t>(c.stored);
    o.ScanSettings[kPriorityCh2] = static_cast<uint8_t>(c.stored);
    o.ScanSettings[kRevertChannel] = static_cast<uint8_t>(c.stored);
    RepointChannelRefs(o, table);
    EXPECT_EQ(o.MemChannel, c.expected) << c.stored;
    EXPECT_EQ(o.ScanSettings[kPriorityCh1], c.expected) << c.stored;
    EXPECT_EQ(o.ScanSettings[kPriorityCh2], c.expected) << c.stored;
    EXPECT_EQ(o.ScanSettings[kRevertChannel], static_cast<uint8_t>(c.stored));  // not a channel
  }
  // A negative reference from a damaged file is not a channel either.
  ChannelTable table;
  table[6].Valid = 1;
  OptionRecord o;
  o.MemChannel = -1;
  RepointChannelRefs(o, table);
  // Channel 6 is the only one in use, so −1 becomes 5.
  EXPECT_EQ(o.MemChannel, 5);
}

}  // namespace
}  // namespace kd52l
