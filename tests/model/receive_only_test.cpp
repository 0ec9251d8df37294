// A channel whose transmit frequency the open band does not allow becomes a
// listening channel that remembers the transmit frequency as its shift.

#include "model/receive_only.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/channel_edit.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// A transmit frequency above the receive frequency gives ShiftDir 1 with the difference, e.g.
// 435.16 − 145.98 = 289.18; one below gives ShiftDir 2; an equal one gives 0. When the shift
// cannot hold the frequency, ShiftDir and OffsetFre are 0 but TxBan is still set.
TEST(ReceiveOnly, TheTransmitFrequencyStaysAsTheShiftWhereTheRecordCanHoldIt) {
  struct Case {
    const char* name;
    const char* rx;
    double tx;
    int16_t shiftDir;
    double offset;
    bool kept;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"CrossBandUp", "145.98", 435.16, 1, 289.18, true},
      {"RepeaterInputAbove", "146.96", 146.36, 2, 0.6, true},
      {"SameAsReceive", "146.52", 146.52, 0, 0, true},
      // Eight digits of 10 Hz: an offset of 1000 MHz or more does not fit.
      {"OffsetTooLarge", "146.52", 1300.0, 0, 0, false},
      {"NegativeTransmit", "146.52", -5.0, 0, 0, false},
      {"NotANumber", "146.52", nan, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData data(kEditionB);
    SetBand(data, 1);
    DefaultChannelTable(data);
    SetReceiveFrequency(data, 5, c.rx);
    SetTransmitFrequency(data, 5, "145.5");
    SetName(data, 5, "SAT");
    const ChannelRecord before = data.channels[5];
    const ReceiveOnlyResult result = MakeReceiveOnly(data, 5, c.tx);
    const ChannelRecord& r = data.channels[5];
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.shiftKept, c.kept);
    EXPECT_EQ(r.TxBan, 1);
    EXPECT_EQ(r.ShiftDir, c.shiftDir);
    EXPECT_NEAR(r.OffsetFre, c.offset, 1e-9);
    if (c.kept) {
      // The transmit frequency is rebuilt from the shift and must equal the one given to five
      // decimals, where CompareFre returns 0.
      const double tx = r.ShiftDir == 1   ? r.RxFre + r.OffsetFre
                        : r.ShiftDir == 2 ? r.RxFre - r.OffsetFre
                                          : r.RxFre;
      EXPECT_EQ(CompareFre(tx, c.tx, 5), 0) << tx;
    }
    // Nothing else of the channel changes.
    ChannelRecord rest = r;
    rest.TxBan = before.TxBan;
    rest.ShiftDir = before.ShiftDir;
    rest.OffsetFre = before.OffsetFre;
    EXPECT_EQ(rest, before);
  }
}

// Channel 7 is not in use after the default table, and 200 lies outside it; neither is changed.
TEST(ReceiveOnly, AChannelNotInUseStaysEmpty) {
  RadioData data(kEditionB);
  DefaultChannelTable(data);
  const ChannelRecord before = data.channels[7];
  EXPECT_FALSE(MakeReceiveOnly(data, 7, 435.16).changed);
  EXPECT_FALSE(MakeReceiveOnly(data, 200, 435.16).changed);
  EXPECT_EQ(data.channels[7], before);
}

// Both band edges count as in band, and so does a value that rounds onto 145.9975. NaN never does.
TEST(ReceiveOnly, TheTransmitBandDecidesToTheRastersPrecision) {
  RadioData data(kEditionB);
  SetBand(data, 0);  // transmits on 144-145.9975 MHz
  EXPECT_TRUE(TransmitInBand(data.band, 144.0));
  EXPECT_TRUE(TransmitInBand(data.band, 145.9975));
  EXPECT_TRUE(TransmitInBand(data.band, 145.99750000001));
  EXPECT_FALSE(TransmitInBand(data.band, 146.0));
  EXPECT_FALSE(TransmitInBand(data.band, 143.99));
  EXPECT_FALSE(TransmitInBand(data.band, std::numeric_limits<double>::quiet_NaN()));
}

// Three decimals are always written, with more digits kept when the value needs them, as in
// 145.00001.
TEST(ReceiveOnly, FrequenciesAreWrittenWithAtLeastThreeDecimals) {
  EXPECT_EQ(MegahertzText(435.16), "435.160");
  EXPECT_EQ(MegahertzText(146.36), "146.360");
  EXPECT_EQ(MegahertzText(145.9975), "145.9975");
  EXPECT_EQ(MegahertzText(149.0125), "149.0125");
  EXPECT_EQ(MegahertzText(144), "144.000");
  EXPECT_EQ(MegahertzText(145.00001), "145.00001");
}

}  // namespace
}  // namespace kd52l
