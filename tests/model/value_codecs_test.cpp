/*
 * Checks the value codecs one helper at a time: strict decimal text, half-even rounding, frequency
 * text, band-limited frequency parsing with raster snapping, comparison at a given precision,
 * offsets from a transmit text, four-byte packed decimal frequencies, octal and tone texts,
 * six-byte names and the combo-list helpers. The tests share no state. The Band helper builds each
 * BandState from the edition's own band string, so parsing sees the same limits the radio band
 * uses. Expected values are compared as exact doubles, so each case pins down the rounding and
 * snapping rather than allowing drift.
 */
#include "model/value_codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "model/radio_data.h"

namespace kd52l {
namespace {

// SetBand receives both the variant and the text BandPlan gives for it, so the limits come from
// that band string.
BandState Band(const EditionProfile& profile, int16_t variant) {
  BandState band;
  SetBand(band, variant, BandPlan(profile).BandString(variant));
  return band;
}

// IsNumericText and ParseDecimal must agree. Each accepts an optional sign, digits and at most one
// point, with at least one digit somewhere, and refuses exponents, hex, commas, blanks, inf and
// nan.
TEST(NumericText, OnlyPlainDecimalCounts) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"145.125", 145.125},
      {"-1", -1.0},
      {"+2.5", 2.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"007", 7.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"+.", std::nullopt},
      {"1,000", std::nullopt},
      {"1e5", std::nullopt},
      {"1E5", std::nullopt},
      {"0x1F", std::nullopt},
      {"&H1F", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"--1", std::nullopt},
      {"1-", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"145,125", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumericText(c.text), c.value.has_value()) << c.text;
    EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
  }
}

// Only exact halves go to the even neighbour. 173.9975 is not a half and rounds normally to 174,
// and -0.2 gives a zero.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::vector<std::pair<double, double>> cases = {
      {2.5, 2},       {3.5, 4},       {-2.5, -2},      {-3.5, -4},   {0.5, 0}, {1.5, 2},
      {2.4999999, 2}, {2.5000001, 3}, {173.9975, 174}, {149.2, 149}, {-0.2, 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

// FormatRxFre pads the whole part to three digits and prints five decimals, so 36 reads
// "036.00000". A four-digit whole part stays as it is, and the sign goes before the padding.
TEST(FrequencyText, ReceiveAndTransmitPatterns) {
  struct Case {
    double fre;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{145.125, "145.12500"},
                                         {36, "036.00000"},
                                         {0, "000.00000"},
                                         {1234.5, "1234.50000"},
                                         {149.0375, "149.03750"},
                                         {173.9975, "173.99750"},
                                         {136.00500000000002, "136.00500"},
                                         {-36, "-036.00000"}}) {
    EXPECT_EQ(FormatRxFre(c.fre), c.text) << c.fre;
  }
  // FormatTxFre subtracts the offset for shift 2, adds it for shift 1 and ignores it for shift 0.
  // It does not pad the whole part, and it returns empty text for any other shift.
  struct TxCase {
    int shift;
    double offset, rx;
    const char* text;
  };
  for (const TxCase& c : std::vector<TxCase>{{2, 0.6, 145.5, "144.90000"},
                                             {0, 0.6, 145.5, "145.50000"},
                                             {0, 7.0, 145.5, "145.50000"},
                                             {1, 0.6, 145.5, "146.10000"},
                                             {0, 0, 36, "36.00000"},
                                             {2, 145.5, 145.5, "0.00000"},
                                             {3, 0.6, 145.5, ""},
                                             {-1, 0.6, 145.5, ""}}) {
    EXPECT_EQ(FormatTxFre(c.shift, c.offset, c.rx), c.text) << c.shift << " " << c.rx;
  }
}

// Text that does not parse, including "1e2", gives the lower limit with a warning. Values outside
// the receive or transmit range clamp to the nearest limit with a warning. Values inside snap to
// the raster without one, so 145.9974 lands on the limit 145.9975.
TEST(ParseFrequency, LimitsWarnAndRasterSnaps) {
  struct Case {
    const EditionProfile* profile;
    int16_t variant;
    bool transmit;
    const char* text;
    double value;
    bool warn;
  };
  const std::vector<Case> cases = {
      {&kEditionA, 1, false, "abc", 136, true},
      {&kEditionA, 1, false, "", 136, true},
      {&kEditionA, 1, false, "174.1", 174, true},
      {&kEditionA, 1, false, "174", 174, false},
      {&kEditionA, 1, false, "135.99999", 136, true},
      {&kEditionA, 1, false, "136", 136, false},
      {&kEditionA, 1, false, "145.1234", 145.1225, false},
      {&kEditionA, 1, false, "145.0060", 145.00625, false},
      {&kEditionA, 2, false, "146.0", 147, true},
      {&kEditionA, 0, false, "149.0375", 149.0375, false},
      {&kEditionA, 0, true, "149.3", 149.2, true},
      {&kEditionB, 0, true, "150", 145.9975, true},
      {&kEditionB, 0, false, "150", 150, false},
      {&kEditionB, 0, true, "143", 144, true},
      {&kEditionB, 0, true, "1e2", 144, true},
      {&kEditionB, 0, true, "145.9999", 145.9975, true},
      {&kEditionB, 0, true, "145.9974", 145.9975, false},
      {&kEditionB, 4, false, "147.9975", 147.9975, false},
  };
  for (const Case& c : cases) {
    const BandState band = Band(*c.profile, c.variant);
    const FreResult r = c.transmit ? ParseTxFre(c.text, band) : ParseRxFre(c.text, band);
    EXPECT_EQ(r.value, c.value) << c.profile->edition << c.variant << " " << c.text;
    EXPECT_EQ(r.warn, c.warn) << c.profile->edition << c.variant << " " << c.text;
  }
}

TEST(ParseFrequency, NeverSnapsAboveTheUpperLimit) {
  // A band string whose upper limit is off the raster: 136.012 would snap to
  // 136.0125, outside the band, so the limit itself is returned.
  BandState band;
  ASSERT_TRUE(SetBand(band, 9, "Rx(136 - 136.012 MHz) Tx(136 - 136.012 MHz)"));
  const FreResult r = ParseRxFre("136.012", band);
  EXPECT_EQ(r.value, 136.012);
  EXPECT_FALSE(r.warn);
  // SnapFre by itself does go to 136.0125; the clamp happens in the parser, without a warning
  // because the text was in the band.
  EXPECT_EQ(SnapFre(136.012, 136), 136.0125);
}

TEST(SnapFre, NearerRasterWinsAndTiesGoToSixPointTwoFive) {
  struct Case {
    double fre, base, expected;
  };
  const std::vector<Case> cases = {
      {149.0375, 149, 149.0375},   // 6 x 625
      {149.025, 149, 149.025},     // 10 x 250
      {145.1234, 136, 145.1225},   // 2.5 kHz raster is nearer
      {145.0060, 136, 145.00625},  // equal distance... 6.25 kHz is not farther
      {136.00125, 136, 136.0},     // remainder 125 rounds up on 2.5 kHz, tie keeps 6.25 kHz
      {136.001, 136, 136.0},       // both rasters: down by 100
      {136.0225, 136, 136.0225},   // on 2.5 kHz
      {136.0237, 136, 136.0225},   // 2.5 kHz down by 120 beats 6.25 kHz up by 130
      {136.0190, 136, 136.01875},  // 6.25 kHz down by 25 beats 2.5 kHz up by 60
      {150.0, 144, 150.0},
  };
  for (const Case& c : cases) EXPECT_EQ(SnapFre(c.fre, c.base), c.expected) << c.fre;
}

// Both values are rounded half-even to the given decimals before they are compared, and the result
// is -1, 0 or 1; 3.5 and 4.4 both become 4.
TEST(CompareFre, RoundsToTheGivenDecimals) {
  struct Case {
    double a, b;
    int decimals, result;
  };
  for (const Case& c : std::vector<Case>{{145.125, 145.1250001, 5, 0},
                                         {145.125, 145.12501, 5, -1},
                                         {145.12501, 145.125, 5, 1},
                                         {145.1, 145.0, 6, 1},
                                         {2.5, 2.4, 0, 0},  // 2.5 rounds to 2
                                         {3.5, 4.4, 0, 0},  // 3.5 rounds to 4
                                         {2.5, 3.5, 0, -1}}) {
    EXPECT_EQ(CompareFre(c.a, c.b, c.decimals), c.result) << c.a << " " << c.b;
  }
}

// The text is an offset. The transmit frequency, rx plus the offset (shift 1 or 0) or minus it
// (shift 2), is clamped to the band, counting a warning, and then snapped; the offset returned is
// its distance from rx. 0.0013 gives 145.5013, which snaps to 145.5025 because 120 steps beats
// 130. Unparsable text gives 0 without a warning.
TEST(OffsetFromTx, OffsetOfTheCheckedTransmitFrequency) {
  const BandState band = Band(kEditionA, 1);  // 136 - 174
  struct Case {
    const char* text;
    double rx;
    int shift;
    double offset;
    int warnings;
  };
  const std::vector<Case> cases = {
      {"0.6", 145.5, 2, 145.5 - 144.9, 0},
      {"0.6", 145.5, 1, 146.1 - 145.5, 0},
      {"0.6", 145.5, 0, 146.1 - 145.5, 0},
      {"abc", 145.5, 1, 0, 0},
      {"40", 145.5, 1, 174 - 145.5, 1},   // beyond the upper limit
      {"0.6", 136.2, 2, 136.2 - 136, 1},  // below the lower limit
      {"0.00123", 145.5, 1, 0, 0},        // snaps back onto the receive frequency
      {"0.0013", 145.5, 1, 145.5025 - 145.5, 0},
  };
  for (const Case& c : cases) {
    const OffsetResult r = OffsetFromTx(c.text, c.rx, c.shift, band);
    EXPECT_EQ(r.offset, c.offset) << c.text << " " << c.rx;
    EXPECT_EQ(r.warnings, c.warnings) << c.text << " " << c.rx;
  }
}

// The frequency times 100000 is rounded half-even to a count of 10 Hz, and its eight decimal
// digits are packed two per byte, high digit first: 145.125 gives 14512500, so the bytes are 14 51
// 25 00. More than eight digits, a negative value, NaN or infinity give nullopt.
TEST(PackFre, PackedDecimalDigitsOfTenHertz) {
  struct Case {
    double fre;
    std::optional<std::array<uint8_t, 4>> bytes;
  };
  using B = std::array<uint8_t, 4>;
  const std::vector<Case> cases = {
      {438.5, B{0x43, 0x85, 0x00, 0x00}},
      {145.125, B{0x14, 0x51, 0x25, 0x00}},
      {158.73, B{0x15, 0x87, 0x30, 0x00}},  // 15872999.999999998 rounds up
      {136.00500000000002, B{0x13, 0x60, 0x05, 0x00}},
      {0, B{0, 0, 0, 0}},
      {0.000005, B{0, 0, 0, 0}},  // half a unit goes to the even neighbour
      {999.99999, B{0x99, 0x99, 0x99, 0x99}},
      {1000, std::nullopt},
      {-1, std::nullopt},
      {std::nan(""), std::nullopt},
      {INFINITY, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PackFre(c.fre), c.bytes) << c.fre;
}

// Each byte holds two decimal digits, and a nibble above 9 anywhere makes the result NaN.
TEST(UnpackFre, DigitsTimesOneHundredThousandth) {
  using B = std::array<uint8_t, 4>;
  EXPECT_EQ(UnpackFre(B{0x14, 0x51, 0x25, 0x00}), 14512500 * 0.00001);
  EXPECT_EQ(UnpackFre(B{0x00, 0x00, 0x00, 0x01}), 0.00001);
  // Multiplying is not the same as dividing: the stored double is the product.
  const double fre = UnpackFre(B{0x13, 0x60, 0x05, 0x00});
  EXPECT_EQ(fre, 13600500 * 0.00001);
  EXPECT_NE(fre, 136.005);
  EXPECT_EQ(fre, 136.00500000000002);
  for (const B& bad : {B{0xFF, 0xFF, 0xFF, 0xFF}, B{0x14, 0x5A, 0x25, 0x00},
                       B{0xA0, 0x00, 0x00, 0x00}, B{0x00, 0x00, 0x00, 0x0F}}) {
    EXPECT_TRUE(std::isnan(UnpackFre(bad)));
  }
}

// Every 1.25 kHz step from 136 to 174 MHz must unpack to the very double it was packed from.
// Dividing by 100000 instead of multiplying must also pack to the same bytes.
TEST(PackFre, EveryRasterPointSurvivesARoundTrip) {
  for (int64_t u = 13600000; u <= 17400000; u += 125) {
    const double fre = static_cast<double>(u) * 0.00001;
    const auto bytes = PackFre(fre);
    ASSERT_TRUE(bytes.has_value()) << u;
    ASSERT_EQ(UnpackFre(*bytes), fre) << u;
    ASSERT_EQ(PackFre(static_cast<double>(u) / 100000), bytes) << u;
  }
}

// OctalCode pads to at least width digits and grows when needed, so 4095 gives 7777; -1 comes out
// as 177777, the octal of 65535.
TEST(Tones, OctalCodesAndToneTexts) {
  struct Oct {
    int value, width;
    const char* text;
  };
  for (const Oct& c : std::vector<Oct>{{511, 3, "777"},
                                       {8, 3, "010"},
                                       {19, 3, "023"},
                                       {0, 3, "000"},
                                       {4095, 3, "7777"},
                                       {5, 1, "5"},
                                       {64, 0, "100"},
                                       {-1, 3, "177777"}}) {
    EXPECT_EQ(OctalCode(c.value, c.width), c.text) << c.value;
  }
  struct Tone {
    int type, ctcss, dcs, inv;
    const char* text;
  };
  for (const Tone& c : std::vector<Tone>{{2, 33, 19, 1, "D023I"},
                                         {2, 0, 0x1FF, 0, "D777N"},
                                         {2, 0, 0x1EC, 1, "D754I"},
                                         {0, 9, 19, 0, "none"},
                                         {3, 9, 19, 0, "none"},
                                         {-1, 9, 19, 0, "none"},
                                         {1, 9, 0, 0, "88.5"},
                                         {1, 0, 0, 0, "62.5"},
                                         {1, 50, 0, 0, "254.1"},
                                         {1, 51, 0, 0, ""},
                                         {1, -1, 0, 0, ""}}) {
    EXPECT_EQ(ToneText(c.type, c.ctcss, c.dcs, c.inv, "none"), c.text) << c.type << c.ctcss;
  }
  // The table has 51 entries, starting with 62.5 and 67.0, and the default index points at 88.5.
  EXPECT_EQ(kCtcssTable.size(), 51u);
  EXPECT_EQ(kCtcssTable[kDefaultCtcss], "88.5");
  EXPECT_EQ(kCtcssTable[1], "67.0");
  EXPECT_EQ(kCtcssTable[13], "100.0");
}

// HexByte always prints two upper-case digits, including a leading zero.
TEST(TextHelpers, HexTrimValAndFileName) {
  for (const auto& [b, t] : std::vector<std::pair<uint8_t, const char*>>{
           {0x00, "00"}, {0x0A, "0A"}, {0xFF, "FF"}, {0x5F, "5F"}}) {
    EXPECT_EQ(HexByte(b), t);
  }
  using namespace std::string_literals;
  // TrimName removes trailing blanks first and then cuts at the first NUL, so "A \0 " keeps "A ";
  // leading blanks stay.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"AB  ", "AB"},
           {"AB\0CD"s, "AB"},
           {"  AB", "  AB"},
           {"", ""},
           {"      ", ""},
           {"A \0 "s, "A "},  // spaces are removed first, then the text is cut
           {"\0AB"s, ""}}) {
    EXPECT_EQ(TrimName(in), out);
  }
  struct Val {
    const char* text;
    int32_t result;
  };
  // ValOrDefault rounds plain decimals half-even. It returns the default for any other text and
  // for any value outside int32.
  for (const Val& c : std::vector<Val>{{"12", 12},
                                       {"-7", -7},
                                       {"", 99},
                                       {"abc", 99},
                                       {"2.5", 2},
                                       {"3.5", 4},
                                       {"1e3", 99},
                                       {"0x10", 99},
                                       {"1,000", 99},
                                       {"2147483647", 2147483647},
                                       {"2147483648", 99},
                                       {"-2147483648", -2147483647 - 1}}) {
    EXPECT_EQ(ValOrDefault(c.text, 99), c.result) << c.text;
  }
  // FileNameOfPath keeps what follows the last slash or backslash, and gives empty text when the
  // path ends in one.
  for (const auto& [in, out] :
       std::vector<std::pair<const char*, const char*>>{{"C:\\dir\\a.dat", "a.dat"},
                                                        {"/home/u/a.dat", "a.dat"},
                                                        {"a.dat", "a.dat"},
                                                        {"dir\\", ""},
                                                        {"C:\\x/y\\z.dat", "z.dat"},
                                                        {"", ""}}) {
    EXPECT_EQ(FileNameOfPath(in), out) << in;
  }
}

// All 256 byte values are tried, so nothing besides the dash, digits and capitals may pass.
TEST(NameBytes, AllowedCharactersAreDigitsCapitalsAndDash) {
  std::string allowed;
  for (int c = 0; c < 256; ++c) {
    if (NameCharAllowed(static_cast<uint8_t>(c))) allowed.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(allowed, "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// NameToBytes copies up to six bytes unchanged and pads with blanks (0x20), while an empty or
// all-blank name gives six zero bytes. NameFromBytes stops at the first blank and returns empty
// text if any byte before it is not allowed, so "a1" and the 0xC4 name decode to nothing.
TEST(NameBytes, EncodeAndDecode) {
  using B = std::array<uint8_t, 6>;
  struct Case {
    std::string name;
    B bytes;
    std::string decoded;
  };
  const std::vector<Case> cases = {
      {"AB", B{0x41, 0x42, 0x20, 0x20, 0x20, 0x20}, "AB"},
      {"AB    ", B{0x41, 0x42, 0x20, 0x20, 0x20, 0x20}, "AB"},
      {"", B{}, ""},
      {"      ", B{}, ""},
      {"ABCDEFGH", B{0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, "ABCDEF"},
      {"AB CD", B{0x41, 0x42, 0x20, 0x43, 0x44, 0x20}, "AB"},  // a blank ends the decoded name
      {"a1", B{0x61, 0x31, 0x20, 0x20, 0x20, 0x20}, ""},       // "a" is not allowed
      {"CH-9", B{0x43, 0x48, 0x2D, 0x39, 0x20, 0x20}, "CH-9"},
      {"\xC4X", B{0xC4, 0x58, 0x20, 0x20, 0x20, 0x20}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameToBytes(c.name), c.bytes) << c.name;
    EXPECT_EQ(NameFromBytes(c.bytes), c.decoded) << c.name;
  }
}

// Latin1Text turns code points up to 0xFF into single bytes, and gives nullopt if any code point
// is higher.
TEST(NameBytes, CharactersAboveOneByteDoNotBecomeText) {
  EXPECT_EQ(Latin1Text(U"AB-1"), "AB-1");
  EXPECT_EQ(Latin1Text(U"\u00C4"), "\xC4");
  EXPECT_EQ(Latin1Text(U"A\u20AC"), std::nullopt);
  EXPECT_EQ(Latin1Text(U"\u4E2D"), std::nullopt);
}

// The lookups compare exactly and fall back to the first item, or to -1 and empty text for an
// empty list.
TEST(ComboHelpers, FindSetSelectItemAddIndex) {
  const ComboItems list = {"12.5KHz", "20KHz", "25KHz"};
  const ComboItems empty;
  EXPECT_EQ(ComboFindText(list, "20KHz"), "20KHz");
  EXPECT_EQ(ComboFindText(list, "20khz"), "12.5KHz");  // exact comparison
  EXPECT_EQ(ComboFindText(empty, "x"), "");

  EXPECT_EQ(ComboSetText(list, "25KHz").index, 2);
  EXPECT_EQ(ComboSetText(list, "25KHz").text, "25KHz");
  EXPECT_EQ(ComboSetText(list, "x").index, 0);
  EXPECT_EQ(ComboSetText(list, "x").text, "12.5KHz");
  EXPECT_EQ(ComboSetText(empty, "x").index, -1);
  EXPECT_EQ(ComboSetText(empty, "x").text, "");

  EXPECT_EQ(ComboSelectText(list, "20KHz"), 1);
  EXPECT_EQ(ComboSelectText(list, "x"), 0);
  EXPECT_EQ(ComboSelectText(empty, "x"), -1);

  // ComboItemAt returns the first item for an index out of range, and empty text for an empty
  // list.
  EXPECT_EQ(ComboItemAt(list, 1), "20KHz");
  EXPECT_EQ(ComboItemAt(list, -1), "12.5KHz");
  EXPECT_EQ(ComboItemAt(list, 3), "12.5KHz");
  EXPECT_EQ(ComboItemAt(empty, 0), "");

  ComboItems grow = {"A"};
  // ComboAddUnique is case-sensitive and reports whether it added the text.
  EXPECT_FALSE(ComboAddUnique(grow, "A"));
  EXPECT_TRUE(ComboAddUnique(grow, "a"));
  EXPECT_EQ(grow, (ComboItems{"A", "a"}));

  // ComboIndexOf returns the fallback for an empty text or an empty list, and 0 for an unknown
  // text in a non-empty list.
  EXPECT_EQ(ComboIndexOf(list, "25KHz", 7), 2);
  EXPECT_EQ(ComboIndexOf(list, "x", 7), 0);
  EXPECT_EQ(ComboIndexOf(list, "", 7), 7);
  EXPECT_EQ(ComboIndexOf(empty, "x", 7), 7);
}

}  // namespace
}  // namespace kd52l
