/*
 * Checks the band table of both editions and how setting a band fills a document's band state.
 * BandPlan is built from an edition profile and maps a variant number to a band string and a name.
 * SetBand stores the variant and that string, then parses the receive and transmit limits and
 * their range texts out of it. A second form of SetBand takes a band state and a text directly, so
 * the parser can be fed malformed input. When a variant is unknown or a text does not parse,
 * SetBand returns false and the limits from the last good parse stay.
 */
#include "model/band_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/radio_data.h"

namespace kd52l {
namespace {

// Edition A knows variants 0 to 2 and answers anything else, including -1, with "Unknown Band".
// Edition B maps 5 and -3 to the same string as variant 2 and has no band names.
TEST(BandPlan, StringsAndNamesOfBothEditions) {
  struct Case {
    const EditionProfile* profile;
    int variant;
    const char* bandString;
    const char* name;
  };
  const std::vector<Case> cases = {
      {&kEditionA, 0, "Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz)", "FreeNet"},
      {&kEditionA, 1, "Rx(136 - 174 MHz) Tx(136 - 174 MHz)", "COM"},
      {&kEditionA, 2, "Rx(147 - 174 MHz) Tx(147 - 174 MHz)", "COMII"},
      {&kEditionA, 3, "Unknown Band", "Unknown"},
      {&kEditionA, -1, "Unknown Band", "Unknown"},
      {&kEditionB, 0, "Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
      {&kEditionB, 1, "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)", ""},
      {&kEditionB, 2, "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
      {&kEditionB, 3, "Rx(136 - 173.9975 MHz) Tx(144 - 147.9975 MHz)", ""},
      {&kEditionB, 4, "Rx(144 - 147.9975 MHz) Tx(144 - 147.9975 MHz)", ""},
      {&kEditionB, 5, "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
      {&kEditionB, -3, "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
  };
  for (const Case& c : cases) {
    const BandPlan plan(*c.profile);
    EXPECT_EQ(plan.BandString(c.variant), c.bandString) << c.profile->edition << c.variant;
    EXPECT_EQ(plan.BandName(c.variant), c.name) << c.profile->edition << c.variant;
  }
  // BandStrings lists only the known variants, three for edition A and five for edition B, indexed
  // by variant: element 3 of edition B is variant 3's string.
  EXPECT_EQ(BandPlan(kEditionA).BandStrings().size(), 3u);
  EXPECT_EQ(BandPlan(kEditionB).BandStrings().size(), 5u);
  EXPECT_EQ(BandPlan(kEditionB).BandStrings()[3], BandPlan(kEditionB).BandString(3));
}

TEST(BandPlan, LimitsAndDefaultFrequencyOfEveryVariant) {
  struct Case {
    const EditionProfile* profile;
    int16_t variant;
    double rxMin, rxMax, txMin, txMax, defaultFre;
    const char* rxText;
    const char* txText;
  };
  const std::vector<Case> cases = {
      {&kEditionA, 0, 149, 149.2, 149, 149.2, 149.0, "149 - 149.2 MHz", "149 - 149.2 MHz"},
      {&kEditionA, 1, 136, 174, 136, 174, 155.0, "136 - 174 MHz", "136 - 174 MHz"},
      {&kEditionA, 2, 147, 174, 147, 174, 160.5, "147 - 174 MHz", "147 - 174 MHz"},
      {&kEditionB, 0, 136, 173.9975, 144, 145.9975, 155.0, "136 - 173.9975 MHz",
       "144 - 145.9975 MHz"},
      {&kEditionB, 1, 136, 173.9975, 136, 173.9975, 155.0, "136 - 173.9975 MHz",
       "136 - 173.9975 MHz"},
      {&kEditionB, 2, 144, 145.9975, 144, 145.9975, 145.0, "144 - 145.9975 MHz",
       "144 - 145.9975 MHz"},
      {&kEditionB, 3, 136, 173.9975, 144, 147.9975, 155.0, "136 - 173.9975 MHz",
       "144 - 147.9975 MHz"},
      {&kEditionB, 4, 144, 147.9975, 144, 147.9975, 146.0, "144 - 147.9975 MHz",
       "144 - 147.9975 MHz"},
  };
  // Each case parses into a new document, so no limit from an earlier case can carry over.
  for (const Case& c : cases) {
    RadioData data(*c.profile);
    ASSERT_TRUE(SetBand(data, c.variant));
    const BandState& b = data.band;
    EXPECT_EQ(b.variant, c.variant);
    EXPECT_EQ(b.bandString, BandPlan(*c.profile).BandString(c.variant));
    EXPECT_EQ(b.rxRangeText, c.rxText);
    EXPECT_EQ(b.txRangeText, c.txText);
    EXPECT_EQ(b.rxMin, c.rxMin) << c.profile->edition << c.variant;
    EXPECT_EQ(b.rxMax, c.rxMax) << c.profile->edition << c.variant;
    EXPECT_EQ(b.txMin, c.txMin) << c.profile->edition << c.variant;
    EXPECT_EQ(b.txMax, c.txMax) << c.profile->edition << c.variant;
    // The default channel frequency is not simply the lower receive limit: edition A variant 2
    // gives 160.5 against a limit of 147.
    EXPECT_EQ(DefaultChannelFrequency(b), c.defaultFre) << c.profile->edition << c.variant;
  }
}

// Construction already applies each edition's start variant, 0 for edition A and 1 for edition B,
// with its limits parsed.
TEST(BandPlan, EditionsStartInTheirOwnBand) {
  const RadioData a(kEditionA);
  EXPECT_EQ(a.band.variant, 0);
  EXPECT_EQ(a.band.bandString, "Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz)");
  EXPECT_EQ(a.band.rxMax, 149.2);
  const RadioData b(kEditionB);
  EXPECT_EQ(b.band.variant, 1);
  EXPECT_EQ(b.band.bandString, "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)");
  EXPECT_EQ(b.band.txMax, 173.9975);
}

TEST(BandPlan, UnknownVariantKeepsThePreviousLimits) {
  RadioData data(kEditionA);
  ASSERT_TRUE(SetBand(data, 2));
  // Variant 7 is stored and gets the unknown string, but SetBand reports false because there are
  // no limits to parse.
  EXPECT_FALSE(SetBand(data, 7));
  EXPECT_EQ(data.band.variant, 7);
  EXPECT_EQ(data.band.bandString, "Unknown Band");
  // The limits (and their texts) still belong to band 2.
  EXPECT_EQ(data.band.rxMin, 147);
  EXPECT_EQ(data.band.rxMax, 174);
  EXPECT_EQ(data.band.txMin, 147);
  EXPECT_EQ(data.band.txMax, 174);
  EXPECT_EQ(data.band.rxRangeText, "147 - 174 MHz");
  // Going back to a known band parses again.
  EXPECT_TRUE(SetBand(data, 1));
  EXPECT_EQ(data.band.rxMin, 136);
}

TEST(BandPlan, EditionBFallsIntoVariantTwo) {
  RadioData data(kEditionB);
  // Edition B reports success for variant 9. It keeps 9 as the variant but takes variant 2's
  // limits, 144 to 145.9975 MHz.
  EXPECT_TRUE(SetBand(data, 9));
  EXPECT_EQ(data.band.variant, 9);
  EXPECT_EQ(data.band.rxMin, 144);
  EXPECT_EQ(data.band.txMax, 145.9975);
}

TEST(BandPlan, MalformedBandStringsChangeNoLimit) {
  // Each text lacks something the parser needs: a range, the Tx part, a number, the closing
  // brackets, or any text at all. The last one writes a number in exponent form.
  for (const char* text :
       {"Rx(136 MHz) Tx(136 - 174 MHz)", "Rx(136 - 174 MHz)", "Rx(136 - 174 MHz) Tx(136 - x MHz)",
        "Rx(136 - 174 MHz Tx(136 - 174 MHz", "", "Rx(1e2 - 174 MHz) Tx(136 - 174 MHz)"}) {
    BandState band;
    // The state first gets known, distinct limits (147 receive, 150 to 160 transmit), so any limit
    // a bad text touched would show.
    ASSERT_TRUE(SetBand(band, 1, "Rx(147 - 174 MHz) Tx(150 - 160 MHz)"));
    EXPECT_FALSE(SetBand(band, 1, text)) << text;
    EXPECT_EQ(band.bandString, text);
    EXPECT_EQ(band.rxMin, 147) << text;
    EXPECT_EQ(band.txMin, 150) << text;
    EXPECT_EQ(band.txMax, 160) << text;
  }
}

}  // namespace
}  // namespace kd52l
