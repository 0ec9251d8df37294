// Comparing two documents: each area and kind of field, documents that match,
// editions and band plans that differ, the "same bytes" answer against
// encoding both sides, and taking values across through the edit rules.

#include "model/document_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/comm_data.h"
#include "model/document_state.h"
#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

RadioData Filled(const EditionProfile& profile, int16_t band, int count) {
  RadioData data(profile);
  SetBand(data, band);
  DefaultChannelTable(data);
  for (int ch = 1; ch <= count; ++ch) {
    double fre = 145.0 + 0.0125 * ch;
    if (fre < data.band.rxMin || fre > data.band.rxMax) fre = data.band.rxMin + 0.0125 * (ch % 16);
    EXPECT_EQ(SetReceiveFrequency(data, ch, PlainNumberText(fre)).warnings, 0);
    SetName(data, ch, "C" + std::to_string(ch));
  }
  return data;
}

// The whole image a write of `data` leaves in the transfer buffer.
std::vector<uint8_t> WrittenImage(const RadioData& data) {
  RadioData copy = data;
  copy.image.Clear();
  copy.blocks.ResetBlockMap(kTransferWrite);
  EXPECT_TRUE(SetCommData(copy).ok);
  return {copy.image.bytes.begin(), copy.image.bytes.end()};
}

struct ChannelCase {
  const char* what;
  std::function<void(RadioData&)> change;
  std::vector<ChannelField> fields;
};

TEST(DocumentCompare, EachChannelFieldIsReportedOnItsOwn) {
  const std::vector<ChannelCase> cases = {
      {"receive frequency moves the transmit frequency with it",
       [](RadioData& d) { SetReceiveFrequency(d, 7, "146.5"); },
       {ChannelField::RxFre, ChannelField::TxFre}},
      {"transmit frequency",
       [](RadioData& d) { SetTransmitFrequency(d, 7, "145.6875"); },
       {ChannelField::TxFre}},
      {"name", [](RadioData& d) { SetName(d, 7, "RPT2"); }, {ChannelField::Name}},
      {"bandwidth", [](RadioData& d) { d.channels[7].WN = 0; }, {ChannelField::Bandwidth}},
      {"power", [](RadioData& d) { d.channels[7].Power = 1; }, {ChannelField::Power}},
      {"tx inhibit", [](RadioData& d) { d.channels[7].TxBan = 1; }, {ChannelField::TxBan}},
      {"scan", [](RadioData& d) { d.channels[7].Scan ^= 1; }, {ChannelField::Scan}},
      {"reverse", [](RadioData& d) { d.channels[7].Reverse = 1; }, {ChannelField::Reverse}},
      {"net", [](RadioData& d) { d.channels[7].Net = 1; }, {ChannelField::Net}},
      {"receive CTCSS",
       [](RadioData& d) {
         SetToneType(d, 7, ToneSide::Rx, kToneCtcss);
         SetCtcssTone(d, 7, ToneSide::Rx, 12);
       },
       {ChannelField::RxTone}},
      {"transmit DCS polarity only",
       [](RadioData& d) { d.channels[7].TxCodeType = kToneDcs, d.channels[7].TxDcsInv = 1; },
       {ChannelField::TxTone}},
      {"lock mode", [](RadioData& d) { d.channels[7].RepLock = 2; }, {ChannelField::RepLock}},
      {"squelch condition", [](RadioData& d) { d.channels[7].SqlCon = 1; }, {ChannelField::SqlCon}},
      {"VFO name", [](RadioData& d) { SetName(d, 0, "VFOX"); }, {ChannelField::Name}},
  };
  const RadioData base = Filled(kEditionB, 1, 10);
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.what);
    RadioData right = base;
    c.change(right);
    const DocumentComparison cmp = CompareDocuments(base, right);
    ASSERT_EQ(cmp.channels.size(), 1u);
    EXPECT_EQ(cmp.channels[0].channel, std::string(c.what).starts_with("VFO") ? 0 : 7);
    EXPECT_FALSE(cmp.channels[0].inUseChanged);
    EXPECT_EQ(cmp.channels[0].fields, c.fields);
    EXPECT_TRUE(cmp.options.empty() && cmp.scan.empty() && !cmp.powerOnTextDiffers);
    EXPECT_FALSE(cmp.sameBytes);
    EXPECT_FALSE(cmp.Equal());
  }
}

TEST(DocumentCompare, WhatTheGridDoesNotShowIsNotAChannelDifference) {
  const RadioData base = Filled(kEditionB, 1, 10);
  struct Case {
    const char* what;
    std::function<void(RadioData&)> change;
    bool sameBytes;
  };
  const std::vector<Case> cases = {
      // A channel not in use shows nothing, whatever it keeps.
      {"fields of a channel not in use", [](RadioData& d) { d.channels[50].RxFre = 150.0; }, true},
      // Trailing blanks are padding.
      {"name padding", [](RadioData& d) { d.channels[3].Name = "C3    "; }, true},
      // A CTCSS index kept under "no tone" is not shown, nor written.
      {"tone index without a tone type", [](RadioData& d) { d.channels[3].RxCtcss = 9; }, true},
      // The offset of a channel that transmits on its receive frequency is
      // not shown but is written: the bytes tell.
      {"offset without shift",
       [](RadioData& d) {
         d.channels[3].ShiftDir = 0;
         d.channels[3].OffsetFre = 0.6;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioData left = base;
    left.channels[3].ShiftDir = 0;
    left.channels[3].OffsetFre = 0;
    RadioData right = left;
    c.change(right);
    const DocumentComparison cmp = CompareDocuments(left, right);
    EXPECT_TRUE(cmp.channels.empty());
    EXPECT_EQ(cmp.sameBytes, c.sameBytes);
    EXPECT_EQ(cmp.Equal(), c.sameBytes);
    EXPECT_EQ(cmp.sameBytes, WrittenImage(left) == WrittenImage(right));
  }
}

TEST(DocumentCompare, AChannelInUseOnOneSideOnlyListsEveryShownField) {
  for (const int16_t band : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(band);
    const RadioData left = Filled(kEditionA, band, 5);
    RadioData right = left;
    if (band == 0) {
      SetReceiveFrequencyFromList(right, 9, "149.05000");
    } else {
      SetReceiveFrequency(right, 9, "150.5");
    }
    const DocumentComparison cmp = CompareDocuments(left, right);
    ASSERT_EQ(cmp.channels.size(), 1u);
    EXPECT_TRUE(cmp.channels[0].inUseChanged);
    // The 149 MHz layout shows no transmit frequency, bandwidth, power,
    // reverse or net.
    EXPECT_EQ(cmp.channels[0].fields.size(), band == 0 ? 8u : 13u);
    EXPECT_EQ(std::count(cmp.channels[0].fields.begin(), cmp.channels[0].fields.end(),
                         ChannelField::Power),
              band == 0 ? 0 : 1);
  }
}

TEST(DocumentCompare, OptionsScanSettingsAndPowerOnText) {
  const RadioData base = Filled(kEditionB, 1, 10);
  for (int i = 0; i < kOptionFieldCount; ++i) {
    const auto field = static_cast<OptionField>(i);
    SCOPED_TRACE(i);
    RadioData right = base;
    const int16_t was = OptionValue(right.header.Option, field);
    SetOptionValue(right.header.Option, field, static_cast<int16_t>(was == 0 ? 1 : 0));
    const DocumentComparison cmp = CompareDocuments(base, right);
    ASSERT_EQ(cmp.options.size(), 1u);
    EXPECT_EQ(cmp.options[0].field, field);
    EXPECT_EQ(cmp.options[0].left, was);
    EXPECT_EQ(cmp.options[0].right, OptionValue(right.header.Option, field));
    EXPECT_TRUE(cmp.channels.empty() && cmp.scan.empty() && !cmp.powerOnTextDiffers);
    EXPECT_EQ(cmp.sameBytes, WrittenImage(base) == WrittenImage(right));
  }
  for (int s = 0; s < kScanSettingsUsed; ++s) {
    SCOPED_TRACE(s);
    RadioData right = base;
    right.header.Option.ScanSettings[static_cast<size_t>(s)] ^= 1;
    const DocumentComparison cmp = CompareDocuments(base, right);
    ASSERT_EQ(cmp.scan.size(), 1u);
    EXPECT_EQ(cmp.scan[0].setting, s);
    EXPECT_TRUE(cmp.options.empty());
    EXPECT_FALSE(cmp.sameBytes);
  }
  {
    // Bytes past the nine scan settings mean nothing to the radio.
    RadioData right = base;
    right.header.Option.ScanSettings[40] = 7;
    EXPECT_TRUE(CompareDocuments(base, right).Equal());
  }
  {
    RadioData right = base;
    right.header.Option.PowerOnText = "HELLO ";
    const DocumentComparison cmp = CompareDocuments(base, right);
    EXPECT_TRUE(cmp.powerOnTextDiffers);
    EXPECT_FALSE(cmp.sameBytes);
    EXPECT_EQ(cmp.Items(), (std::vector<CompareItem>{{CompareArea::PowerOnText, 0}}));
  }
}

TEST(DocumentCompare, IdenticalDocumentsAndTheSessionAreEqual) {
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    const RadioData left = Filled(*p, 1, 199);
    RadioData right = left;
    // What belongs to the session is not the radio's data.
    right.dataFileName = "other.dat";
    right.untitled = false;
    right.password = "1234";
    right.clipboard.assign(3, right.channels[4]);
    right.clipboardFilled = true;
    const DocumentComparison cmp = CompareDocuments(left, right);
    EXPECT_TRUE(cmp.Equal());
    EXPECT_TRUE(cmp.Items().empty());
    EXPECT_TRUE(cmp.differingBlocks.empty());
  }
}

TEST(DocumentCompare, DifferentEditionsOrBandsAreReportedAsSuch) {
  struct Case {
    RadioData left, right;
    CompareMismatch mismatch;
  };
  const std::vector<Case> cases = {
      {Filled(kEditionA, 1, 199), Filled(kEditionB, 1, 199), CompareMismatch::Edition},
      {Filled(kEditionB, 1, 199), Filled(kEditionB, 3, 199), CompareMismatch::Band},
      {Filled(kEditionA, 0, 1), Filled(kEditionA, 2, 1), CompareMismatch::Band},
  };
  for (const Case& c : cases) {
    const DocumentComparison cmp = CompareDocuments(c.left, c.right);
    EXPECT_EQ(cmp.mismatch, c.mismatch);
    EXPECT_TRUE(cmp.channels.empty());
    EXPECT_TRUE(cmp.Items().empty());
    EXPECT_FALSE(cmp.Equal());
    RadioData target = c.left;
    const RadioData before = target;
    const std::vector<CompareItem> all = {{CompareArea::Channel, 1}, {CompareArea::Options, 0}};
    EXPECT_TRUE(TakeItems(target, c.right, all).refused);
    EXPECT_TRUE(CaptureDocument(target) == CaptureDocument(before));
  }
}

TEST(DocumentCompare, SameBytesAgreesWithEncodingBothOverRandomEdits) {
  std::mt19937 rng(25);
  const RadioData base = Filled(kEditionB, 1, 40);
  int equalSeen = 0;
  for (int run = 0; run < 300; ++run) {
    RadioData right = base;
    const int edits = static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const int ch = static_cast<int>(rng() % 45);
      switch (rng() % 6) {
        case 0:
          SetReceiveFrequency(right, ch, PlainNumberText(144.0 + 0.0125 * (rng() % 300)));
          break;
        case 1:
          SetName(right, ch, "N" + std::to_string(rng() % 10));
          break;
        case 2:
          SetListField(right, ch, ChannelField::Power, static_cast<int>(rng() % 3));
          break;
        case 3:
          SetReceiveFrequency(right, ch, "");
          break;
        case 4:
          right.header.Option.Volume = static_cast<int16_t>(1 + rng() % 3);
          break;
        default:
          right.header.Option.ScanSettings[kRxResume] = static_cast<uint8_t>(rng() % 3);
          break;
      }
    }
    const DocumentComparison cmp = CompareDocuments(base, right);
    const bool imagesEqual = WrittenImage(base) == WrittenImage(right);
    ASSERT_EQ(cmp.sameBytes, imagesEqual) << "run " << run;
    ASSERT_EQ(cmp.Equal(), imagesEqual) << "run " << run;
    // Every differing block differs in the images, or is a channel's that
    // only one side writes (the radio keeps what it held there).
    const auto a = WrittenImage(base);
    const auto b = WrittenImage(right);
    for (int block : cmp.differingBlocks) {
      const bool bytesDiffer =
          !std::equal(a.begin() + block, a.begin() + block + kBlockSize, b.begin() + block);
      const int ch = block / kChannelSize + 1;
      const bool oneSideWrites = block < kMemoryChannelCount * kChannelSize &&
                                 base.channels[ch].Valid != right.channels[ch].Valid;
      ASSERT_TRUE(bytesDiffer || oneSideWrites) << "run " << run << " block " << block;
    }
    equalSeen += imagesEqual;
  }
  // The edits produce both outcomes, so both answers were checked.
  EXPECT_GT(equalSeen, 10);
  EXPECT_LT(equalSeen, 290);
}

TEST(DocumentCompare, DamagedValuesAreNotTheSameBytes) {
  const RadioData left = Filled(kEditionB, 1, 3);
  RadioData right = left;
  right.channels[2].Power = 9;  // does not fit its two bits
  const DocumentComparison cmp = CompareDocuments(left, right);
  EXPECT_TRUE(cmp.encodeFailed);
  EXPECT_FALSE(cmp.sameBytes);
  EXPECT_FALSE(cmp.Equal());
}

TEST(DocumentCompare, ModelInformationIsForReferenceOnly) {
  RadioData left = Filled(kEditionB, 1, 3);
  RadioData right = left;
  EXPECT_FALSE(CompareDocuments(left, right).modelInfoDiffers);
  right.modelInfoRead = true;
  right.modelInfo.SerialNumber = "SN-0042         ";
  const DocumentComparison cmp = CompareDocuments(left, right);
  EXPECT_TRUE(cmp.modelInfoDiffers);
  // It is neither written nor taken.
  EXPECT_TRUE(cmp.Equal());
  EXPECT_TRUE(cmp.Items().empty());
}

// ---- Taking values across ---------------------------------------------------

TEST(DocumentCompare, TakingEverythingMakesTheDocumentsEqual) {
  RadioData left = Filled(kEditionB, 1, 20);
  RadioData right = Filled(kEditionB, 1, 30);
  SetName(right, 4, "RPT2");
  SetReceiveFrequency(right, 12, "");
  right.header.Option.Volume = 5;
  right.header.Option.MemChannel = 25;  // channel 26: in use only on the right
  right.header.Option.ScanSettings[kPriorityCh1] = 27;
  right.header.Option.PowerOnText = "HI    ";
  const DocumentComparison cmp = CompareDocuments(left, right);
  const TakeResult r = TakeItems(left, right, cmp.Items());
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.kept, 0);
  // The references land on the channels taken into use, not repointed away.
  EXPECT_EQ(left.header.Option.MemChannel, 25);
  EXPECT_EQ(left.header.Option.ScanSettings[kPriorityCh1], 27);
  EXPECT_TRUE(CompareDocuments(left, right).Equal());
  EXPECT_EQ(WrittenImage(left), WrittenImage(right));
}

TEST(DocumentCompare, TakingFollowsTheRowRules) {
  // Taking an empty channel deletes it, except the last channel in use.
  RadioData left = Filled(kEditionB, 1, 1);
  RadioData right = Filled(kEditionB, 1, 2);
  SetReceiveFrequency(right, 1, "");
  ASSERT_EQ(right.channels[1].Valid, 0);
  TakeResult r = TakeItems(left, right, std::vector<CompareItem>{{CompareArea::Channel, 1}});
  EXPECT_EQ(r.kept, 1);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(left.channels[1].Valid, 1);

  // Taking the channel a reference points at out of use moves the reference
  // to a channel in use, as Cut does.
  left = Filled(kEditionB, 1, 5);
  right = left;
  left.header.Option.MemChannel = 3;  // channel 4
  SetReceiveFrequency(right, 4, "");
  r = TakeItems(left, right, std::vector<CompareItem>{{CompareArea::Channel, 4}});
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(left.channels[4].Valid, 0);
  EXPECT_EQ(left.header.Option.MemChannel, 0);

  // A taken option that names a channel not in use on this side is kept on
  // a channel in use.
  right = Filled(kEditionB, 1, 9);
  right.header.Option.MemChannel = 8;  // channel 9, not in use on the left
  left = Filled(kEditionB, 1, 5);
  TakeItems(left, right,
            std::vector<CompareItem>{{CompareArea::Options, int(OptionField::MemChannel)}});
  EXPECT_EQ(left.header.Option.MemChannel, 0);

  // One item takes only itself.
  left = Filled(kEditionB, 1, 5);
  right = left;
  SetName(right, 2, "A");
  SetName(right, 3, "B");
  TakeItems(left, right, std::vector<CompareItem>{{CompareArea::Channel, 3}});
  EXPECT_EQ(TrimName(left.channels[3].Name), "B");
  EXPECT_EQ(TrimName(left.channels[2].Name), "C2");
  // The taken record keeps its place.
  EXPECT_EQ(left.channels[3].ChID, 3);
}

// What a radio holds of data it was written: names and the power-on text as
// a read gives them back, the data themselves untouched; taken once more
// through the radio, nothing changes.
TEST(DocumentCompare, AsTheRadioHoldsItIsTheDataAfterAWriteAndARead) {
  RadioData data = Filled(kEditionA, 1, 6);
  data.channels[1].Name = "abc   ";
  data.channels[2].Name = " AB   ";
  data.channels[3].Name = "A.B-1 ";
  data.channels[4].Name = "OK-1  ";
  data.header.Option.PowerOnText = "Hi 2  ";
  const RadioData before = data;
  const RadioData held = AsTheRadioHoldsIt(data);
  EXPECT_EQ(data.channels[1].Name, before.channels[1].Name);
  EXPECT_EQ(data.header.Option.PowerOnText, before.header.Option.PowerOnText);
  const struct {
    int channel;
    const char* name;
  } names[] = {{1, "      "}, {2, "      "}, {3, "A     "}, {4, "OK-1  "}};
  for (const auto& n : names) EXPECT_EQ(held.channels[n.channel].Name, n.name) << n.channel;
  EXPECT_EQ(TrimName(held.header.Option.PowerOnText), "H");
  EXPECT_EQ(WrittenImage(AsTheRadioHoldsIt(held)), WrittenImage(held));
  EXPECT_FALSE(CompareDocuments(held, data).Equal());
  EXPECT_TRUE(CompareDocuments(held, AsTheRadioHoldsIt(held)).Equal());
}

}  // namespace
}  // namespace kd52l
