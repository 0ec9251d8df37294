/*
 * Checks the channel table of RadioData against its image. It covers default tables per edition
 * and band, record defaults, labels and row numbers, and the 32-byte encode of each slot with its
 * valid and scan bitmaps and block marks. It also covers decoding back from the image, and copy,
 * cut, paste and delete through the clipboard. Helpers build a band-1 edition A radio, slice image
 * bytes, list marked block addresses and reset comm data before an encode. Encode tests call
 * PrepareWrite before each SetCommData, so image and marks show only that encode. Decode tests
 * clear the image and write raw bytes before decoding.
 */
#include "model/channel_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/comm_data.h"
#include "model/option_record.h"
#include "model/radio_data.h"

namespace kd52l {
namespace {

// Edition A outside the 149 MHz band, so nothing is forced before encoding.
RadioData EditionAWideBand() {
  RadioData data(kEditionA);
  // SetBand runs before DefaultChannelTable so the default frequency follows band 1, which the
  // table test gives as 155.0 for edition A.
  SetBand(data, 1);
  DefaultChannelTable(data);
  return data;
}

// Copies count bytes from address onward out of the image so a whole slot can be compared in one
// EXPECT_EQ.
std::vector<uint8_t> Bytes(const RadioImage& image, int address, int count) {
  const auto span = image.Span(address, count);
  return {span.begin(), span.end()};
}

// Turns each mark equal to 1 into its block's start address, k * kBlockSize, in ascending order,
// so a test can compare the full set of written blocks at once.
std::vector<int> MarkedBlocks(const BlockMap& map) {
  std::vector<int> blocks;
  for (int k = 0; k < kBlockCount; ++k)
    if (map.marks[static_cast<size_t>(k)] == 1) blocks.push_back(k * kBlockSize);
  return blocks;
}

// Clears comm data and resets the block map for a write, so bytes and marks from an earlier
// SetCommData on the same data do not leak into the next check; BitmapsFollowValidAndScan encodes
// twice and relies on this.
void PrepareWrite(RadioData& data) {
  ClearCommData(data);
  data.blocks.ResetBlockMap(kTransferWrite);
}

TEST(ChannelTable, DefaultTableOfEachEdition) {
  struct Case {
    const EditionProfile* profile;
    int16_t variant;
    double fre;
    int16_t wn, power;
  };
  // Each row gives edition, band variant, and the frequency, bandwidth and power the two default
  // records must get: edition B uses WN 2 and power 2, edition A uses 0.
  for (const Case& c : std::vector<Case>{{&kEditionA, 0, 149.0, 0, 0},
                                         {&kEditionA, 1, 155.0, 0, 0},
                                         {&kEditionA, 2, 160.5, 0, 0},
                                         {&kEditionB, 1, 155.0, 2, 2},
                                         {&kEditionB, 4, 146.0, 2, 2}}) {
    RadioData data(*c.profile);
    SetBand(data, c.variant);
    // Channel 7 is put in use with a frequency first, to show the default table takes it out of
    // use but leaves its other fields alone.
    data.channels[7].Valid = 1;
    data.channels[7].RxFre = 150;
    DefaultChannelTable(data);
    for (int i = 0; i < kChannelCount; ++i) {
      const ChannelRecord& r = data.channels[i];
      EXPECT_EQ(r.ChID, i);
      // Only the VFO (0) and channel 1 end up in use; every later record just has Valid and Scan
      // cleared.
      if (i > 1) {
        EXPECT_EQ(r.Valid, 0) << i;
        EXPECT_EQ(r.Scan, 0) << i;
        continue;
      }
      EXPECT_EQ(r.Valid, 1);
      EXPECT_EQ(r.Scan, 1);
      EXPECT_EQ(r.RxFre, c.fre) << c.profile->edition << c.variant;
      EXPECT_EQ(r.OffsetFre, 0);
      EXPECT_EQ(r.WN, c.wn);
      EXPECT_EQ(r.Power, c.power);
      EXPECT_EQ(r.ShiftDir, 0);
      EXPECT_EQ(r.TxBan + r.Reverse + r.RxDcsInv + r.TxDcsInv + r.SqlCon + r.Net, 0);
      EXPECT_EQ(r.TxCodeType + r.RxCodeType + r.RepLock, 0);
      EXPECT_EQ(r.TxCtcss, 9);
      EXPECT_EQ(r.RxCtcss, 9);
      EXPECT_EQ(r.TxDcs, 19);
      EXPECT_EQ(r.RxDcs, 19);
      EXPECT_EQ(r.Name, "      ");
    }
    // The table keeps whatever else a record held while not in use.
    EXPECT_EQ(data.channels[7].RxFre, 150);
    // The count is 1 although the VFO and channel 1 are both valid, so the VFO is not counted.
    EXPECT_EQ(CountValidChannels(data.channels), 1);
  }
}

TEST(ChannelTable, SetChannelDefaultsKeepsIdentityDerivedBitsAndSpare) {
  RadioData data(kEditionB);
  ChannelRecord& r = data.channels[5];
  r.ChID = 5;
  // The DCS high bits and Spare are set so the test can show SetChannelDefaults keeps them, while
  // WN and Name are reset to edition B's 2 and six spaces.
  r.RxDcsHi = 1;
  r.TxDcsHi = 1;
  r.Spare[0] = 0xAB;
  r.WN = 1;
  r.Name = "OLD   ";
  data.header.Option.MemChannel = 40;  // channel 41, not in use
  // MemChannel holds the channel number minus one; pointing it at a channel not in use gets it
  // moved to the first channel in use, channel 1, stored as 0.
  SetChannelDefaults(data, 5, 145.5);
  EXPECT_EQ(r.Valid, 1);
  EXPECT_EQ(r.RxFre, 145.5);
  EXPECT_EQ(r.WN, 2);
  EXPECT_EQ(r.Name, "      ");
  EXPECT_EQ(r.RxDcsHi, 1);
  EXPECT_EQ(r.TxDcsHi, 1);
  EXPECT_EQ(r.Spare[0], 0xAB);
  EXPECT_EQ(data.header.Option.MemChannel, 0);  // repointed to channel 1
}

TEST(ChannelTable, LabelsAndRows) {
  EXPECT_EQ(ChannelLabel(0), "VFO");
  EXPECT_EQ(ChannelLabel(1), "1");
  EXPECT_EQ(ChannelLabel(199), "199");
  // Rows run one ahead of channels: the VFO, channel 0, is row 1 and channel 199 is row 200, and
  // ChannelOfRow undoes RowOfChannel.
  EXPECT_EQ(RowOfChannel(0), 1);
  EXPECT_EQ(RowOfChannel(199), 200);
  EXPECT_EQ(ChannelOfRow(1), 0);
  EXPECT_EQ(ChannelOfRow(RowOfChannel(57)), 57);
  // A default-built record counts as the VFO, and setting ChID to 3 makes it a channel.
  ChannelRecord r;
  EXPECT_TRUE(IsVfo(r));
  r.ChID = 3;
  EXPECT_FALSE(IsVfo(r));
}

// Gives each encoded field of a channel-3 record a nonzero value so every byte of the expected
// slot is checked; TxDcs 0x1FF needs the ninth bit.
ChannelRecord LayoutRecordA() {
  ChannelRecord r;
  r.ChID = 3;
  r.Valid = 1;
  r.Scan = 1;
  r.RxFre = 145.125;
  r.OffsetFre = 0.6;
  r.WN = 2;
  r.ShiftDir = 1;
  r.Power = 1;
  r.TxBan = 1;
  r.Reverse = 0;
  r.TxDcsInv = 1;
  r.TxDcs = 0x1FF;
  r.RxDcsInv = 0;
  r.RxDcs = 0x13;
  r.SqlCon = 1;
  r.Net = 1;
  r.TxCodeType = 2;
  r.RxCodeType = 1;
  r.TxCtcss = 12;
  r.RxCtcss = 50;
  r.RepLock = 2;
  r.Name = "CH-3  ";
  r.Spare.fill(0xEE);  // never reaches the image
  return r;
}

TEST(ChannelEncoding, ThirtyTwoBytesOfAChannel) {
  RadioData data = EditionAWideBand();
  ChannelRecord b;
  b.ChID = 4;
  b.Valid = 1;
  b.Scan = 0;
  b.RxFre = 438.5;
  b.OffsetFre = 10.0;
  b.WN = 1;
  b.ShiftDir = 2;
  b.Power = 2;
  b.Reverse = 1;
  b.RxDcsInv = 1;
  // 0754 is an octal literal, 0x1EC: above 0xFF, so the encode sets RxDcsHi and the slot keeps
  // only the low byte 0xEC.
  b.RxDcs = 0754;
  b.RxCodeType = 2;
  b.TxCtcss = 9;
  b.RxCtcss = 9;
  b.TxDcs = 19;
  // An empty name encodes as six zero bytes, while LayoutRecordA's name is padded with spaces,
  // 0x20.
  b.Name = "";
  data.channels[3] = LayoutRecordA();
  data.channels[4] = b;
  PrepareWrite(data);
  ASSERT_TRUE(SetCommData(data).ok);

  const std::vector<uint8_t> expectedA = {
      0x14, 0x51, 0x25, 0x00,              // receive 145.12500
      0x00, 0x06, 0x00, 0x00,              // offset 0.60000
      0x00,                                // not written
      0x56,                                // WN 2, shift 1, power 1, tx ban
      0x33,                                // tx DCS inverted + bit 8, squelch, net
      0x06,                                // tx DCS, rx CTCSS
      0x0C, 0x32, 0xFF, 0x13, 0x02,        // tones, DCS low bytes, lock
      0x43, 0x48, 0x2D, 0x33, 0x20, 0x20,  // "CH-3"
      0,    0,    0,    0,    0,    0,    0, 0, 0};
  EXPECT_EQ(Bytes(data.image, ChannelAddress(3), 32), expectedA);
  const std::vector<uint8_t> expectedB = {0x43, 0x85, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                          0xA9,  // WN 1, shift 2, power 2, reverse
                                          0x0C,  // rx DCS inverted + bit 8
                                          0x08,  // rx DCS
                                          0x09, 0x09, 0x13, 0xEC, 0x00, 0,    0,    0,    0,
                                          0,    0,  // empty name: six 0x00
                                          0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(Bytes(data.image, ChannelAddress(4), 32), expectedB);
  // The DCS high bits are derived while encoding.
  EXPECT_EQ(data.channels[3].TxDcsHi, 1);
  // RxDcs 0x13 fits in eight bits, so RxDcsHi stays 0, while TxDcs 0x1FF gives TxDcsHi 1.
  EXPECT_EQ(data.channels[3].RxDcsHi, 0);
  EXPECT_EQ(data.channels[4].RxDcsHi, 1);
}

TEST(ChannelEncoding, VfoGoesToItsOwnSlot) {
  RadioData data(kEditionB);  // VFO and channel 1 at 155.0, 25 kHz, high power
  PrepareWrite(data);
  ASSERT_TRUE(SetCommData(data).ok);
  const std::vector<uint8_t> vfo = {0x15, 0x50, 0x00, 0x00, 0,    0,    0, 0, 0, 0x22, 0x00,
                                    0x00, 0x09, 0x09, 0x13, 0x13, 0x00, 0, 0, 0, 0,    0,
                                    0,    0,    0,    0,    0,    0,    0, 0, 0, 0};
  EXPECT_EQ(Bytes(data.image, kVfoAddress, 32), vfo);
  // The VFO and channel 1 hold the same default record and encode to identical bytes; only the
  // slot address tells them apart.
  EXPECT_EQ(Bytes(data.image, ChannelAddress(1), 32), vfo);
}

TEST(ChannelEncoding, BitmapsFollowValidAndScan) {
  RadioData data = EditionAWideBand();
  PrepareWrite(data);
  ASSERT_TRUE(SetCommData(data).ok);
  std::vector<uint8_t> valid(32, 0), scan(32, 0);
  valid[0] = scan[0] = 0x01;  // channel 1, in scan by default
  EXPECT_EQ(Bytes(data.image, kValidBitmapAddress, 32), valid);
  EXPECT_EQ(Bytes(data.image, kScanBitmapAddress, 32), scan);

  // Channel n sits at bit (n - 1) % 8 of byte (n - 1) / 8 of each bitmap: channel 9 gives byte 1
  // bit 0, channel 199 gives byte 24 bit 6.
  SetChannelDefaults(data, 9, 150);
  // Channel 9 is in use but out of scan, so it sets only its valid bit.
  data.channels[9].Scan = 0;
  SetChannelDefaults(data, 199, 150);
  data.channels[20].Scan = 1;  // not in use: never carries a scan bit
  PrepareWrite(data);
  ASSERT_TRUE(SetCommData(data).ok);
  valid[1] = 0x01;              // channel 9: bit 0 of 0x3241
  valid[24] = scan[24] = 0x40;  // channel 199: bit 6 of 0x3258
  EXPECT_EQ(Bytes(data.image, kValidBitmapAddress, 32), valid);
  EXPECT_EQ(Bytes(data.image, kScanBitmapAddress, 32), scan);
}

TEST(ChannelEncoding, WriteOfVfoAndChannelOneMarksTwelveBlocks) {
  for (const EditionProfile* profile : {&kEditionA, &kEditionB}) {
    RadioData data(*profile);
    PrepareWrite(data);
    ASSERT_TRUE(SetCommData(data).ok);
    // With only the VFO and channel 1 in use, both editions mark the same twelve blocks, so the
    // slot and bitmap layout does not differ between editions.
    const std::vector<int> expected = {0x0000, 0x0010, 0x1900, 0x1910, 0x3240, 0x3250,
                                       0x3260, 0x3270, 0x3300, 0x3310, 0x3340, 0x3380};
    EXPECT_EQ(MarkedBlocks(data.blocks), expected) << profile->edition;
    EXPECT_EQ(data.blocks.markedCount, 12);
  }
}

TEST(ChannelEncoding, EmptyChannelsAreNeitherWrittenNorMarked) {
  RadioData data = EditionAWideBand();
  SetChannelDefaults(data, 2, 150);
  // The name is set before deletion so any write of channel 2's slot would show as nonzero bytes.
  data.channels[2].Name = "GONE";
  SetChannelDefaults(data, 3, 151);
  ASSERT_EQ(DeleteChannel(data, 2), ChannelEdit::Done);
  PrepareWrite(data);
  ASSERT_TRUE(SetCommData(data).ok);
  EXPECT_EQ(Bytes(data.image, ChannelAddress(2), 32), std::vector<uint8_t>(32, 0));
  // Marks are indexed by address / 16: channel 2's block stays unmarked while channel 3's is
  // marked.
  EXPECT_EQ(data.blocks.marks[ChannelAddress(2) / 16], 0);
  EXPECT_EQ(data.blocks.marks[ChannelAddress(3) / 16], 1);
  // 0b101 is channels 1 and 3; channel 2's bit is gone.
  EXPECT_EQ(data.image[kValidBitmapAddress], 0b101);
}

TEST(ChannelEncoding, FreeNetBandClearsWidePowerShiftNetAndReverseInTheTable) {
  struct Case {
    const EditionProfile* profile;
    int16_t variant;
    bool forced;
  };
  for (const Case& c :
       std::vector<Case>{{&kEditionA, 0, true}, {&kEditionA, 1, false}, {&kEditionB, 0, false}}) {
    RadioData data(*c.profile);
    SetBand(data, c.variant);
    for (int i : {0, 1, 50}) {  // 50 is not in use and is forced all the same
      ChannelRecord& r = data.channels[i];
      r.WN = 2;
      r.Power = 2;
      r.ShiftDir = 1;
      r.Net = 1;
      r.Reverse = 0;
      r.TxBan = 1;
    }
    // Channel 1 swaps Net and Reverse so each forced field starts nonzero in at least one checked
    // record, making the clearing visible.
    data.channels[1].Net = 0;
    data.channels[1].Reverse = 1;
    PrepareWrite(data);
    ASSERT_TRUE(SetCommData(data).ok);
    for (int i : {0, 1, 50}) {
      const ChannelRecord& r = data.channels[i];
      EXPECT_EQ(r.WN == 0 && r.Power == 0 && r.ShiftDir == 0 && r.Net == 0 && r.Reverse == 0,
                c.forced)
          << c.profile->edition << c.variant << " channel " << i;
      // TxBan is not among the forced fields and stays 1 in every case.
      EXPECT_EQ(r.TxBan, 1);
    }
    EXPECT_EQ(data.image[kVfoAddress + 9] == 0x40, c.forced);  // only tx ban left
  }
}

TEST(ChannelEncoding, ValuesThatDoNotFitStopTheEncode) {
  using Change = std::function<void(ChannelRecord&)>;
  struct Case {
    const char* what;
    Change change;
  };
  // Each change puts one field of channel 1, which is in use, outside what the encode accepts,
  // including NaN and ChID 200 or -1.
  const std::vector<Case> cases = {
      {"RxFre negative", [](ChannelRecord& r) { r.RxFre = -1; }},
      {"RxFre 1000 MHz", [](ChannelRecord& r) { r.RxFre = 1000; }},
      {"RxFre NaN", [](ChannelRecord& r) { r.RxFre = std::nan(""); }},
      {"OffsetFre negative", [](ChannelRecord& r) { r.OffsetFre = -0.5; }},
      {"WN 4", [](ChannelRecord& r) { r.WN = 4; }},
      {"WN -1", [](ChannelRecord& r) { r.WN = -1; }},
      {"ShiftDir 4", [](ChannelRecord& r) { r.ShiftDir = 4; }},
      {"Power 300", [](ChannelRecord& r) { r.Power = 300; }},
      {"TxBan 2", [](ChannelRecord& r) { r.TxBan = 2; }},
      {"Reverse 2", [](ChannelRecord& r) { r.Reverse = 2; }},
      {"TxDcsInv 2", [](ChannelRecord& r) { r.TxDcsInv = 2; }},
      {"RxDcsInv -1", [](ChannelRecord& r) { r.RxDcsInv = -1; }},
      {"SqlCon 2", [](ChannelRecord& r) { r.SqlCon = 2; }},
      {"Net 2", [](ChannelRecord& r) { r.Net = 2; }},
      {"TxDcs 512", [](ChannelRecord& r) { r.TxDcs = 512; }},
      {"RxDcs -1", [](ChannelRecord& r) { r.RxDcs = -1; }},
      {"TxCodeType 4", [](ChannelRecord& r) { r.TxCodeType = 4; }},
      {"RxCodeType -1", [](ChannelRecord& r) { r.RxCodeType = -1; }},
      {"TxCtcss 256", [](ChannelRecord& r) { r.TxCtcss = 256; }},
      {"RxCtcss -1", [](ChannelRecord& r) { r.RxCtcss = -1; }},
      {"RepLock 256", [](ChannelRecord& r) { r.RepLock = 256; }},
      {"RepLock -1", [](ChannelRecord& r) { r.RepLock = -1; }},
      {"Valid 2", [](ChannelRecord& r) { r.Valid = 2; }},
      {"Scan 2", [](ChannelRecord& r) { r.Scan = 2; }},
      {"ChID 200", [](ChannelRecord& r) { r.ChID = 200; }},
      {"ChID -1", [](ChannelRecord& r) { r.ChID = -1; }},
  };
  for (const Case& c : cases) {
    // A fresh radio per case, so one failed change never carries into the next.
    RadioData data = EditionAWideBand();
    c.change(data.channels[1]);
    PrepareWrite(data);
    const EncodeResult result = SetCommData(data);
    EXPECT_FALSE(result.ok) << c.what;
    // Every field error reports the same error string, so the message does not name the field.
    EXPECT_EQ(result.error, "SetCommDataByFrequencyError") << c.what;
    // The option encode did not run.
    EXPECT_EQ(data.image[0x3345], 0) << c.what;
    // Option block B stays unmarked too: the channel encode runs before the option encode, and its
    // failure ends SetCommData.
    EXPECT_EQ(data.blocks.marks[kOptionBlockB / 16], 0) << c.what;
  }
  // The same values in a channel that is not in use are never written.
  RadioData data = EditionAWideBand();
  // Channel 5 keeps Valid 0 from the default table, so none of these values is checked or written.
  data.channels[5].WN = 9;
  data.channels[5].RxFre = -5;
  data.channels[5].Scan = 7;
  PrepareWrite(data);
  EXPECT_TRUE(SetCommData(data).ok);
}

// ---- Decoding ---------------------------------------------------------------

TEST(ChannelDecoding, FieldsFromTheImage) {
  RadioData data(kEditionB);
  RadioImage& image = data.image;
  image.Clear();
  const std::vector<uint8_t> bytes = {0x14, 0x51, 0x25, 0x00, 0x00, 0x06, 0x00, 0x00,
                                      0x77,  // ignored
                                      0x56, 0x3F, 0x06, 0x0C, 0x32, 0xFF, 0xEC, 0x02,
                                      'C',  'H',  '-',  '3',  ' ',  ' ',  1,    2,
                                      3,    4,    5,    6,    7,    8,    9};
  std::copy(bytes.begin(), bytes.end(), image.Span(ChannelAddress(3), 32).begin());
  image[kValidBitmapAddress] = 0b100;  // channel 3 in use, not in scan
  // The bytes after the name are nonzero, yet decode leaves Spare[1] at 0x5A.
  data.channels[3].Spare[1] = 0x5A;
  GetCommData(data);
  const ChannelRecord& r = data.channels[3];
  EXPECT_EQ(r.ChID, 3);
  EXPECT_EQ(r.Valid, 1);
  EXPECT_EQ(r.Scan, 0);
  // Expected frequencies are formed as the digit count times 0.00001, since EXPECT_EQ compares the
  // doubles exactly.
  EXPECT_EQ(r.RxFre, 14512500 * 0.00001);
  EXPECT_EQ(r.OffsetFre, 60000 * 0.00001);
  EXPECT_EQ(r.WN, 2);
  EXPECT_EQ(r.ShiftDir, 1);
  EXPECT_EQ(r.Power, 1);
  EXPECT_EQ(r.TxBan, 1);
  EXPECT_EQ(r.Reverse, 0);
  EXPECT_EQ(r.TxDcsInv, 1);
  EXPECT_EQ(r.TxDcsHi, 1);
  EXPECT_EQ(r.RxDcsInv, 1);
  EXPECT_EQ(r.RxDcsHi, 1);
  EXPECT_EQ(r.SqlCon, 1);
  EXPECT_EQ(r.Net, 1);
  EXPECT_EQ(r.TxCodeType, 2);
  EXPECT_EQ(r.RxCodeType, 1);
  EXPECT_EQ(r.TxCtcss, 12);
  EXPECT_EQ(r.RxCtcss, 50);
  EXPECT_EQ(r.TxDcs, 511);
  // Byte 15 holds 0xEC and the rx high bit lifts it to 0x1EC; likewise TxDcs is 0xFF plus 256.
  EXPECT_EQ(r.RxDcs, 0x1EC);
  EXPECT_EQ(r.RepLock, 2);
  EXPECT_EQ(r.Name, "CH-3  ");
  EXPECT_EQ(r.Spare[1], 0x5A);  // untouched
  // Here the VFO's slot is all zero: 0 MHz is how a VFO not in use is
  // written, and it reads back as not in use (so it is written the same way
  // again).
  EXPECT_EQ(data.channels[0].Valid, 0);
  // Channel 1's bitmap bit is clear, so it decodes as not in use.
  EXPECT_EQ(data.channels[1].Valid, 0);
}

TEST(ChannelDecoding, UnwrittenDigitsEmptyTheChannelOrZeroTheOffset) {
  RadioData data(kEditionB);
  data.image.Clear();
  // Channels 1 and 2 are both marked in use and in scan, so only their slot bytes decide the
  // result.
  data.image[kValidBitmapAddress] = 0b11;
  data.image[kScanBitmapAddress] = 0b11;
  auto ch1 = data.image.Span(ChannelAddress(1), 32);
  // Four 0xFF bytes where the receive frequency goes take channel 1 out of use despite its valid
  // bit.
  std::fill(ch1.begin(), ch1.begin() + 4, 0xFF);
  auto ch2 = data.image.Span(ChannelAddress(2), 32);
  ch2[0] = 0x14;
  ch2[1] = 0x50;
  // Channel 2 has a frequency but 0xFF in the offset bytes, which decode as offset 0.
  std::fill(ch2.begin() + 4, ch2.begin() + 8, 0xFF);
  data.channels[1].Name = "KEEP  ";
  // Calls the channel-table decode directly rather than through GetCommData.
  GetCommDataByFrequency(data);
  EXPECT_EQ(data.channels[1].Valid, 0);
  EXPECT_EQ(data.channels[1].Scan, 1);  // the scan bit just taken stays
  // A channel emptied by unwritten digits keeps its other fields, such as Name.
  EXPECT_EQ(data.channels[1].Name, "KEEP  ");
  EXPECT_EQ(data.channels[2].Valid, 1);
  EXPECT_EQ(data.channels[2].RxFre, 14500000 * 0.00001);
  EXPECT_EQ(data.channels[2].OffsetFre, 0);
}

TEST(ChannelDecoding, ChannelsNotInUseKeepTheirFields) {
  RadioData data(kEditionA);
  SetChannelDefaults(data, 40, 149.1);
  data.channels[40].Name = "FORTY ";
  data.channels[40].ChID = 17;  // damaged numbering is repaired
  // A cleared image leaves every bitmap bit 0, so channel 40 goes out of use while its frequency
  // and name stay.
  data.image.Clear();
  GetCommDataByFrequency(data);
  const ChannelRecord& r = data.channels[40];
  EXPECT_EQ(r.ChID, 40);
  EXPECT_EQ(r.Valid, 0);
  EXPECT_EQ(r.Scan, 0);
  EXPECT_EQ(r.RxFre, 149.1);
  EXPECT_EQ(r.Name, "FORTY ");
}

// ---- Record operations ------------------------------------------------------

TEST(ChannelOperations, CopyThenPasteOnAnEmptyRow) {
  RadioData data(kEditionB);
  SetChannelDefaults(data, 5, 145.5);
  data.channels[5].Name = "FIVE  ";
  data.channels[5].Spare[3] = 7;
  // Pasting before any copy is refused and leaves the target row as it was.
  EXPECT_EQ(PasteChannel(data, 9), ChannelEdit::ClipboardEmpty);
  EXPECT_EQ(data.channels[9].Valid, 0);
  CopyChannel(data, 5);
  EXPECT_TRUE(data.clipboardFilled);
  EXPECT_EQ(PasteChannel(data, 9), ChannelEdit::Done);
  // Whole-record equality, Spare included, with only ChID changed to the target row.
  ChannelRecord expected = data.channels[5];
  expected.ChID = 9;
  EXPECT_EQ(data.channels[9], expected);
  EXPECT_EQ(data.channels[5].ChID, 5);
  // The clipboard keeps its record: one copy pastes into many rows.
  EXPECT_EQ(PasteChannel(data, 10), ChannelEdit::Done);
  EXPECT_EQ(data.channels[10].ChID, 10);
  EXPECT_EQ(data.channels[10].Name, "FIVE  ");
  // Onto the VFO: its settings become the clipboard's, ChID 0.
  EXPECT_EQ(PasteChannel(data, 0), ChannelEdit::Done);
  EXPECT_EQ(data.channels[0].ChID, 0);
  EXPECT_EQ(data.channels[0].RxFre, 145.5);
}

TEST(ChannelOperations, CutMovesAChannel) {
  RadioData data(kEditionB);
  SetChannelDefaults(data, 5, 145.5);
  SetChannelDefaults(data, 7, 146.5);
  ASSERT_EQ(DeleteChannel(data, 1), ChannelEdit::Done);
  EXPECT_EQ(CutChannel(data, 5), ChannelEdit::Done);
  EXPECT_EQ(data.channels[5].Valid, 0);
  EXPECT_EQ(data.channels[5].Scan, 0);
  EXPECT_EQ(data.channels[5].RxFre, 145.5);  // fields stay behind
  // The clipboard holds the record as it was before the cut, with Valid 1, so pasting brings the
  // channel back in use.
  EXPECT_EQ(data.clipboard.front().Valid, 1);
  EXPECT_EQ(PasteChannel(data, 12), ChannelEdit::Done);
  EXPECT_EQ(data.channels[12].Valid, 1);
  EXPECT_EQ(data.channels[12].ChID, 12);
  EXPECT_EQ(data.channels[12].RxFre, 145.5);
}

TEST(ChannelOperations, RefusalsKeepTheVfoAndTheLastChannel) {
  RadioData data(kEditionA);  // VFO and channel 1 in use
  // The VFO cannot be deleted, and channel 1 cannot be deleted while it is the only channel in
  // use.
  EXPECT_EQ(DeleteChannel(data, 0), ChannelEdit::RefusedVfo);
  EXPECT_EQ(data.channels[0].Valid, 1);
  EXPECT_EQ(DeleteChannel(data, 1), ChannelEdit::RefusedLastChannel);
  EXPECT_EQ(data.channels[1].Valid, 1);
  // Cut of the only channel still fills the clipboard.
  EXPECT_EQ(CutChannel(data, 1), ChannelEdit::RefusedLastChannel);
  EXPECT_TRUE(data.clipboardFilled);
  EXPECT_EQ(data.clipboard.front().ChID, 1);
  EXPECT_EQ(data.channels[1].Valid, 1);
  EXPECT_EQ(CutChannel(data, 0), ChannelEdit::RefusedVfo);
  EXPECT_EQ(data.channels[0].Valid, 1);
}

TEST(ChannelOperations, PastingAnEmptyRecordDeletes) {
  RadioData data(kEditionB);
  SetChannelDefaults(data, 4, 150);
  // Copying an empty row fills the clipboard with a record whose Valid is 0.
  CopyChannel(data, 20);  // empty row
  // Pasting that record acts as a delete, so the same refusals as DeleteChannel apply to channel 1
  // and the VFO.
  EXPECT_EQ(PasteChannel(data, 4), ChannelEdit::Done);
  EXPECT_EQ(data.channels[4].Valid, 0);
  EXPECT_EQ(PasteChannel(data, 1), ChannelEdit::RefusedLastChannel);
  EXPECT_EQ(data.channels[1].Valid, 1);
  EXPECT_EQ(PasteChannel(data, 0), ChannelEdit::RefusedVfo);
  EXPECT_EQ(data.channels[0].Valid, 1);
}

TEST(ChannelOperations, DeleteMovesReferencesToTheFirstChannelInUse) {
  RadioData data(kEditionB);
  SetChannelDefaults(data, 3, 150);
  SetChannelDefaults(data, 8, 150);
  OptionRecord& o = data.header.Option;
  // References hold channel number minus one: 7 points at channel 8, 2 at channel 3.
  o.MemChannel = 7;
  o.ScanSettings[kPriorityCh1] = 7;
  o.ScanSettings[kPriorityCh2] = 2;
  ASSERT_EQ(DeleteChannel(data, 1), ChannelEdit::Done);
  // Deleting channel 8 moves both references to it to 2, channel 3, the one channel left in use;
  // the reference already at 2 stays.
  ASSERT_EQ(DeleteChannel(data, 8), ChannelEdit::Done);
  EXPECT_EQ(o.MemChannel, 2);
  EXPECT_EQ(o.ScanSettings[kPriorityCh1], 2);
  EXPECT_EQ(o.ScanSettings[kPriorityCh2], 2);
  EXPECT_EQ(CountValidChannels(data.channels), 1);
}

}  // namespace
}  // namespace kd52l
