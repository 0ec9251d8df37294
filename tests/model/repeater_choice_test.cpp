// Choosing the repeaters a trip can use and making them channels: each
// filter, the order near a place and along a route, tones, duplicates,
// names, what did not fit, and receive-only for an input the band does not
// allow. Directories here are built row by row, as the readers make them.

#include "model/repeater_choice.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// Reference point for the choice tests: routes start here, and North() places rows at known
// distances due north or south of it.
const GeoPoint kAlbuquerque{35.0844, -106.6504};

// Builds one directory row as a reader would. The town comes from the line number, so Row(4, ...)
// gets "Town4", which the town request below matches as "TOWN4". An empty tone means the row gives
// no uplink tone.
RepeaterEntry Row(int line, double out, std::optional<double> in, std::string call,
                  std::optional<GeoPoint> at, std::string tone = "") {
  RepeaterEntry e;
  e.line = line;
  e.output = out;
  e.input = in;
  e.call = std::move(call);
  e.town = "Town" + std::to_string(line);
  e.position = at;
  e.uplinkTone = std::move(tone);
  return e;
}

// `km` north of Albuquerque (one degree of latitude is 111.19 km).
GeoPoint North(double km) {
  // Only the latitude moves, so each point lies on Albuquerque's meridian, and a negative km goes
  // south. 111.19493 is the Earth's mean radius of 6371 km times pi/180, so North(5) adds about
  // 0.04497 degrees.
  return {kAlbuquerque.lat + km / 111.19493, kAlbuquerque.lon};
}

// Radio data for one edition. The band variant is set before the default channel table is filled,
// and ChooseRepeaters and PlaceRepeaters read it back through data.band and data.profile.
RadioData Data(const EditionProfile& p, int16_t band) {
  RadioData data(p);
  SetBand(data, band);
  DefaultChannelTable(data);
  return data;
}

// Lists the calls of the candidates with one fate, in the order the choice holds its candidates.
// Each candidate keeps the index of its directory row in entry, and the call is read back from the
// directory.
std::vector<std::string> Calls(const RepeaterDirectory& dir, const RepeaterChoice& choice,
                               RepeaterFate fate) {
  std::vector<std::string> out;
  for (const RepeaterCandidate& c : choice.candidates)
    if (c.fate == fate) out.push_back(dir.entries[c.entry].call);
  return out;
}

// One row for each fate, searched around Albuquerque alone. The last row repeats NEAR's
// frequencies half a kilometre away, so it comes out as a duplicate and the first NEAR stays the
// only usable row.
TEST(RepeaterChoice, EachFilterLeavesOutWhatTheRadioCannotUseAndSaysWhy) {
  RepeaterDirectory dir;
  auto& e = dir.entries;
  e.push_back(Row(2, 146.94, 146.34, "NEAR", North(5)));
  e.push_back(Row(3, 146.96, 146.36, "FAR", North(60)));
  e.push_back(Row(4, 147.0, 147.6, "NOPOS", std::nullopt));
  e.push_back(Row(5, 147.02, 147.62, "DIGI", North(6)));
  e.back().analog = false;
  e.push_back(Row(6, 147.04, 147.64, "SHUT", North(7)));
  e.back().open = false;
  e.push_back(Row(7, 147.06, 147.66, "DOWN", North(8)));
  e.back().onAir = false;
  // 444.1 lies outside band 1's receive range, so the output is refused before the input is looked
  // at.
  e.push_back(Row(8, 444.1, 449.1, "UHF", North(9)));
  // The output 147.08 is in the band, but with no input frequency the row lands on NoInput.
  e.push_back(Row(9, 147.08, std::nullopt, "NOIN", North(10)));
  // The output is in the band but the input 447.25 is not. The row lands on InputOutsideBand,
  // which receiveOnlyToo lets in further down.
  e.push_back(Row(10, 145.25, 447.25, "XBAND", North(11)));
  // A NaN output lands on NoOutput, not on OutputOutsideBand.
  e.push_back(Row(11, std::numeric_limits<double>::quiet_NaN(), 146.0, "NOOUT", North(12)));
  e.push_back(Row(12, 146.94, 146.34, "NEAR", North(5.5)));  // the same repeater again

  RepeaterRequest request;
  request.route = {kAlbuquerque};
  const RadioData data = Data(kEditionB, 1);  // 136-173.9975 MHz both ways
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  using F = RepeaterFate;
  EXPECT_EQ(Calls(dir, choice, F::Usable), std::vector<std::string>{"NEAR"});
  EXPECT_EQ(Calls(dir, choice, F::OutOfRange), std::vector<std::string>{"FAR"});
  EXPECT_EQ(Calls(dir, choice, F::NoCoordinates), std::vector<std::string>{"NOPOS"});
  EXPECT_EQ(Calls(dir, choice, F::NotAnalog), std::vector<std::string>{"DIGI"});
  EXPECT_EQ(Calls(dir, choice, F::Closed), std::vector<std::string>{"SHUT"});
  EXPECT_EQ(Calls(dir, choice, F::OffAir), std::vector<std::string>{"DOWN"});
  EXPECT_EQ(Calls(dir, choice, F::OutputOutsideBand), std::vector<std::string>{"UHF"});
  EXPECT_EQ(Calls(dir, choice, F::NoInput), std::vector<std::string>{"NOIN"});
  EXPECT_EQ(Calls(dir, choice, F::InputOutsideBand), std::vector<std::string>{"XBAND"});
  EXPECT_EQ(Calls(dir, choice, F::NoOutput), std::vector<std::string>{"NOOUT"});
  EXPECT_EQ(Calls(dir, choice, F::Duplicate), std::vector<std::string>{"NEAR"});
  // read counts all eleven rows, and withCoordinates counts every row except NOPOS.
  EXPECT_EQ(choice.read, 11);
  EXPECT_EQ(choice.withCoordinates, 10);
  EXPECT_EQ(choice.inRange, 8);  // all with coordinates but FAR and NOOUT
  EXPECT_EQ(choice.usable, 1);
  // Each row read gets exactly one fate, so the per-fate counts add up to read.
  int total = 0;
  for (int n : choice.fates) total += n;
  EXPECT_EQ(total, choice.read);

  // Asked for: closed, off-air and receive-only ones come in.
  request.includeClosed = request.includeOffAir = request.receiveOnlyToo = true;
  // With the three switches on, SHUT, DOWN and XBAND become usable too, XBAND as receive-only. All
  // four come nearest first, at 5, 7, 8 and 11 km.
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, F::Usable),
            (std::vector<std::string>{"NEAR", "SHUT", "DOWN", "XBAND"}));
  // A wider radius takes FAR.
  request.radiusKm = 61;
  // The switches from above stay on, so the five usable rows are those four plus FAR at 60 km.
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(choice.usable, 5);
}

// The band variant's ranges alone decide here: the output must be receivable and the input
// transmittable. For example, on edition B band 0, IN2M's input 146.34 is above 145.9975.
TEST(RepeaterChoice, TheOpenBandsRangesDecide) {
  RepeaterDirectory dir;
  dir.entries.push_back(Row(2, 146.94, 146.34, "IN2M", North(1)));
  dir.entries.push_back(Row(3, 145.43, 144.83, "LOW2M", North(2)));
  RepeaterRequest request;
  request.route = {kAlbuquerque};
  struct Case {
    const EditionProfile* profile;
    int16_t band;
    std::vector<std::string> usable;
  };
  for (const Case& c : {Case{&kEditionB, 1, {"IN2M", "LOW2M"}},
                        // Transmits on 144-145.9975 only: 146.34 is outside.
                        Case{&kEditionB, 0, {"LOW2M"}},
                        // Receives 147-174 only.
                        Case{&kEditionA, 2, {}},
                        // The 149 MHz service takes no repeater.
                        Case{&kEditionA, 0, {}}, Case{&kEditionA, 1, {"IN2M", "LOW2M"}}}) {
    // Labels each failure with the edition letter and the band number, for example "B0".
    SCOPED_TRACE(std::string(1, c.profile->edition) + std::to_string(c.band));
    const RadioData data = Data(*c.profile, c.band);
    const RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
    EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable), c.usable);
  }
}

// One point sorts rows by their distance from it, and a route sorts them by their position along
// it; file order is kept only when there is no place.
TEST(RepeaterChoice, NearestFirstNearAPlaceAndInTheRoutesOrderAlongIt) {
  RepeaterDirectory dir;
  // North of Albuquerque in no order, and two south of it.
  dir.entries.push_back(Row(2, 146.70, 146.10, "R40", North(40)));
  dir.entries.push_back(Row(3, 146.72, 146.12, "R5", North(5)));
  dir.entries.push_back(Row(4, 146.74, 146.14, "R20", North(20)));
  dir.entries.push_back(Row(5, 146.76, 146.16, "S10", North(-10)));
  dir.entries.push_back(Row(6, 146.78, 146.18, "S3", North(-3)));
  const RadioData data = Data(kEditionB, 1);
  RepeaterRequest request;
  request.route = {North(45)};
  // From North(45), R40 is 5 km away, R20 25 km, R5 40 km and S3 48 km, while S10 at 55 km falls
  // outside the default radius.
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable),
            (std::vector<std::string>{"R40", "R20", "R5", "S3"}));
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::OutOfRange), std::vector<std::string>{"S10"});
  // candidates[0] is R40, 5 km due south of the point, hence a bearing of 180 degrees.
  EXPECT_NEAR(choice.candidates[0].distanceKm, 5, 0.01);
  EXPECT_NEAR(choice.candidates[0].bearing, 180, 0.01);

  // A route from Albuquerque north: along the route first; before its start
  // every row lies at the start, and the nearer comes first.
  request.route = {kAlbuquerque, North(50)};
  // S10 is now in range because distance is measured to the route, not to one point. S3 and S10
  // both project onto the start at 0 km along, so their distances of 3 and 10 km decide their
  // order.
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable),
            (std::vector<std::string>{"S3", "S10", "R5", "R20", "R40"}));
  // candidates[3] is R20, 20 km along from the start.
  EXPECT_NEAR(choice.candidates[3].alongKm, 20, 0.01);
  // ...and back south.
  request.route = {North(50), kAlbuquerque};
  // Reversed, R40 comes 10 km along, R20 30 km and R5 45 km. The two southern rows lie past the
  // end, the nearer first.
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable),
            (std::vector<std::string>{"R40", "R20", "R5", "S3", "S10"}));

  // Without a place: every usable row in file order.
  request.route.clear();
  // With no route, all takes every usable row and keeps directory order.
  request.all = true;
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable),
            (std::vector<std::string>{"R40", "R5", "R20", "S10", "S3"}));
  // ...or the rows of a town.
  request.all = false;
  // Matching ignores case: "TOWN4" selects row 4's "Town4", and the four other rows get OtherTown.
  request.town = "TOWN4";
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable), (std::vector<std::string>{"R20"}));
  EXPECT_EQ(choice.fates[static_cast<size_t>(RepeaterFate::OtherTown)], 4);
}

// SnapTone maps directory tone text onto the radio's CTCSS table or a DCS code, and writes a note
// when it drops a tone text. Empty text and "0.0" give no tone and no note.
TEST(RepeaterChoice, TonesAreTakenToTheRadiosTables) {
  struct Case {
    const char* text;
    ChosenTone tone;
    std::string note;
  };
  // Builds the expected CTCSS result from the table index of a tone text. A text that is not in
  // the table gives a default ChosenTone, which means no tone.
  const auto ctcss = [](const char* hz) {
    for (int i = 0; i < kCtcssCount; ++i)
      if (kCtcssTable[static_cast<size_t>(i)] == hz) return ChosenTone{kToneCtcss, i, 0, false};
    return ChosenTone{};
  };
  const Case cases[] = {
      {"100.0", ctcss("100.0"), ""},
      {"100.01", ctcss("100.0"), ""},
      {"162.19", ctcss("162.2"), ""},
      {"88.5Hz", ctcss("88.5"), ""},
      {" 67 ", ctcss("67.0"), ""},
      {"77.000000", ctcss("77.0"), ""},
      {"D073", {kToneDcs, 0, 073, false}, ""},
      {"D073N", {kToneDcs, 0, 073, false}, ""},
      {"d754i", {kToneDcs, 0, 0754, true}, ""},
      {"D023R", {kToneDcs, 0, 023, true}, ""},
      {"", {}, ""},
      {"0.0", {}, ""},
      {"CSQ", {}, "carrier squelch (CSQ): no tone"},
      {"1750", {}, "tone burst 1750 Hz: no tone"},
      {"1", {}, "colour code \"1\": no tone"},
      {"CC3", {}, "colour code \"CC3\": no tone"},
      {"150.0", {}, "tone 150.0 Hz is not one the radio has: no tone"},
      {"100.2", {}, "tone 100.2 Hz is not one the radio has: no tone"},
      {"D089", {}, "tone \"D089\": no tone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string note;
    EXPECT_EQ(SnapTone(c.text, &note), c.tone);
    EXPECT_EQ(note, c.note);
  }
  EXPECT_EQ(ChosenToneText(ctcss("88.5")), "88.5");
  EXPECT_EQ(ChosenToneText({kToneDcs, 0, 073, true}), "D073I");
}

// The three rows cover an input below, above and equal to the output. The loop runs with and
// without toneSquelch, which decides whether the downlink tone becomes the receive tone.
TEST(RepeaterChoice, PlacedChannelsCarryFrequenciesTonesAndDefaults) {
  RepeaterDirectory dir;
  dir.entries.push_back(Row(2, 146.94, 146.34, "W5ABC", North(1), "100.01"));
  dir.entries.back().downlinkTone = "D073I";
  dir.entries.push_back(Row(3, 147.0, 147.6, "K5XYZ", North(2), "CSQ"));
  dir.entries.push_back(Row(4, 146.52, 146.52, "N5SIM", North(3)));
  for (bool squelch : {false, true}) {
    SCOPED_TRACE(squelch);
    RadioData data = Data(kEditionB, 1);
    RepeaterRequest request;
    request.route = {kAlbuquerque};
    request.toneSquelch = squelch;
    RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
    // With true, placing starts from an emptied table: the three rows take channels 1 to 3 nearest
    // first, and every channel from 4 on is left invalid.
    const ChannelTable table = PlaceRepeaters(data, dir, choice, request, true);
    EXPECT_EQ(choice.placed, 3);
    const ChannelRecord& a = table[1];
    EXPECT_EQ(a.Valid, 1);
    EXPECT_DOUBLE_EQ(a.RxFre, 146.94);
    // Input 146.34 is below output 146.94, which gives ShiftDir 2 with an offset of 0.6. K5XYZ's
    // higher input gives 1, and N5SIM's equal input gives 0.
    EXPECT_EQ(a.ShiftDir, 2);
    EXPECT_NEAR(a.OffsetFre, 0.6, 1e-9);
    EXPECT_EQ(a.TxBan, 0);
    EXPECT_EQ(a.TxCodeType, kToneCtcss);
    // The uplink text "100.01" snapped to the table entry "100.0".
    EXPECT_EQ(kCtcssTable[static_cast<size_t>(a.TxCtcss)], "100.0");
    EXPECT_EQ(a.RxCodeType, squelch ? kToneDcs : kToneNone);
    if (squelch) {
      // D073I gives the receive DCS code 073 octal, inverted.
      EXPECT_EQ(a.RxDcs, 073);
      EXPECT_EQ(a.RxDcsInv, 1);
    }
    EXPECT_EQ(TrimName(a.Name), "W5ABC");
    // Everything the directory does not give: the edition's defaults.
    EXPECT_EQ(a.WN, kEditionB.defaultWN);
    EXPECT_EQ(a.Power, kEditionB.defaultPower);
    EXPECT_EQ(a.Scan, 1);
    EXPECT_EQ(a.RepLock, 0);
    const ChannelRecord& b = table[2];
    EXPECT_EQ(b.ShiftDir, 1);
    EXPECT_EQ(b.TxCodeType, kToneNone);
    // The CSQ note is kept on the candidate with "uplink" in front, and the channel gets no
    // transmit tone.
    EXPECT_EQ(choice.candidates[1].notes,
              std::vector<std::string>{"uplink carrier squelch (CSQ): no tone"});
    EXPECT_EQ(table[3].ShiftDir, 0);
    // The other channels were emptied.
    for (int ch = 4; ch < kChannelCount; ++ch) EXPECT_EQ(table[ch].Valid, 0) << ch;
  }
}

// Band 0 of edition B cannot transmit on 146.36, so the row is refused unless receiveOnlyToo is
// set. Then it is placed with TxBan 1 and still keeps its shift and its 0.6 MHz offset.
TEST(RepeaterChoice, AnInputTheBandCannotTransmitOnLandsReceiveOnlyWhenAsked) {
  RepeaterDirectory dir;
  dir.entries.push_back(Row(2, 146.96, 146.36, "W5HI", North(1), "100.0"));
  RadioData data = Data(kEditionB, 0);  // transmits on 144-145.9975 MHz
  RepeaterRequest request;
  request.route = {kAlbuquerque};
  RepeaterChoice left = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(left.candidates[0].fate, RepeaterFate::InputOutsideBand);

  request.receiveOnlyToo = true;
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  const ChannelTable table = PlaceRepeaters(data, dir, choice, request, true);
  const ChannelRecord& r = table[1];
  EXPECT_EQ(choice.candidates[0].fate, RepeaterFate::Placed);
  EXPECT_TRUE(choice.candidates[0].receiveOnly);
  EXPECT_EQ(r.TxBan, 1);
  EXPECT_EQ(r.ShiftDir, 2);
  EXPECT_NEAR(r.OffsetFre, 0.6, 1e-9);
  // The note gives the input to three decimals.
  EXPECT_EQ(
      choice.candidates[0].notes,
      std::vector<std::string>{"transmit 146.360 MHz is outside the transmit band: receive only"});
}

// Two rows count as one repeater here only when output, input and uplink tone match and they lie
// close together. A different tone (C), a different input (D) or 20 km more (B) keeps them apart.
TEST(RepeaterChoice, DuplicatesCountOnceOnlyWithinAKilometre) {
  RepeaterDirectory dir;
  dir.entries.push_back(Row(2, 146.94, 146.34, "A", North(10), "100.0"));
  dir.entries.push_back(Row(3, 146.94, 146.34, "A2", North(10.8), "100.0"));  // 0.8 km: same
  dir.entries.push_back(Row(4, 146.94, 146.34, "B", North(30), "100.0"));     // far: another
  dir.entries.push_back(Row(5, 146.94, 146.34, "C", North(10.2), "123.0"));   // other tone
  dir.entries.push_back(Row(6, 146.94, 146.94, "D", North(10.1), "100.0"));   // other input
  dir.entries.push_back(Row(7, 146.94, 146.34, "E", std::nullopt, "100.0"));  // with --all
  dir.entries.push_back(Row(8, 146.94, 146.34, "E", std::nullopt, "100.0"));
  // The second E is given the first E's town, so the two agree in every field except line. Having
  // no coordinates, both show up only when all brings rows in without a route.
  dir.entries.back().town = "Town7";
  // Listed farther first: the nearer listing of the two stays.
  dir.entries.push_back(Row(9, 147.3, 147.9, "FAR", North(40.6), "88.5"));
  dir.entries.push_back(Row(10, 147.3, 147.9, "NEAR", North(40), "88.5"));
  const RadioData data = Data(kEditionB, 1);
  RepeaterRequest request;
  request.route = {kAlbuquerque};
  // Nearest first: A at 10 km, D at 10.1, C at 10.2, B at 30 and NEAR at 40. A2 and FAR each lose
  // to a nearer listing that was already kept.
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Usable),
            (std::vector<std::string>{"A", "D", "C", "B", "NEAR"}));
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Duplicate), (std::vector<std::string>{"A2", "FAR"}));
  // In file order (no place) the first listing stays.
  request.route.clear();
  request.all = true;
  // Without a route, rows are taken in file order, so FAR stays and NEAR becomes the duplicate,
  // and the second E duplicates the first.
  choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Duplicate),
            (std::vector<std::string>{"A2", "E", "NEAR"}));
}

// Names are upper-cased, stripped of blanks and cut to six characters. They are made unique with a
// counter digit, which replaces the last character when the name is full, so the second KB5XYZ
// becomes KB5XY2. An empty call falls back to the town.
TEST(RepeaterChoice, NamesFitTheRadioAndAreUnique) {
  RepeaterDirectory dir;
  const char* calls[] = {"w5abc", "W5ABC", "KB5XYZ/R", "KB5XYZ", "KB5XYZ", "", "VE7 RPT"};
  for (int i = 0; i < 7; ++i) {
    dir.entries.push_back(Row(i + 2, 146.0 + i * 0.1, 146.0 + i * 0.1, calls[i], North(i + 1)));
  }
  // entries[5] has the empty call, so its town "Santa Fe" supplies the name. entries[1] gets a
  // town for the NameSource::Town pass.
  dir.entries[5].town = "Santa Fe";
  dir.entries[1].town = "Los Alamos";
  RadioData data = Data(kEditionB, 1);
  RepeaterRequest request;
  request.route = {kAlbuquerque};
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  // The rows lie 1 to 7 km north in file order, so the candidates, and with them the names, follow
  // file order.
  PlaceRepeaters(data, dir, choice, request, true);
  std::vector<std::string> names;
  for (const RepeaterCandidate& c : choice.candidates) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"W5ABC", "W5ABC2", "KB5XYZ", "KB5XY2", "KB5XY3",
                                             "SANTAF", "VE7RPT"}));
  request.names = NameSource::Town;
  // Placing again with town names renames the same candidates. "Los Alamos" becomes LOSALA, and a
  // row with no town set uses Row's default "Town2".
  PlaceRepeaters(data, dir, choice, request, true);
  EXPECT_EQ(choice.candidates[1].name, "LOSALA");
  EXPECT_EQ(choice.candidates[0].name, "TOWN2");
}

// Ten usable rows but only three free channels. Without clearing, placing fills only the empty
// channels, nearest row first.
TEST(RepeaterChoice, TheNearestWinWhenTheFreeChannelsRunOut) {
  RepeaterDirectory dir;
  // Listed farthest first, from R10 at 10 km down to R1 at 1 km, so the nearest-first order
  // reverses the file.
  for (int i = 0; i < 10; ++i)
    dir.entries.push_back(Row(i + 2, 146.0 + i * 0.02, 146.0 + i * 0.02,
                              "R" + std::to_string(10 - i), North(10 - i)));
  RadioData data = Data(kEditionB, 1);
  // Every channel but 50, 60 and 70 in use.
  for (int ch = 1; ch < kChannelCount; ++ch)
    if (ch != 50 && ch != 60 && ch != 70) SetReceiveFrequency(data, ch, "145.5");
  for (int ch : {50, 60, 70}) DeleteChannel(data, ch);
  RepeaterRequest request;
  request.route = {kAlbuquerque};
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  const ChannelTable table = PlaceRepeaters(data, dir, choice, request, false);
  EXPECT_EQ(choice.placed, 3);
  // R1, R2 and R3 fill channels 50, 60 and 70 in that order. The seven others are NoRoom, and
  // channel 1 keeps its 145.5.
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Placed), (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(choice.fates[static_cast<size_t>(RepeaterFate::NoRoom)], 7);
  EXPECT_EQ(TrimName(table[50].Name), "R1");
  EXPECT_EQ(TrimName(table[70].Name), "R3");
  EXPECT_EQ(table[1].RxFre, 145.5);

  // --max: fewer still; the user's own choice of rows.
  request.maxChannels = 2;
  // Placing again on the same choice redoes the fates: two rows fit the limit, and the other eight
  // usable rows are OverMax.
  PlaceRepeaters(data, dir, choice, request, false);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Placed), (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(choice.fates[static_cast<size_t>(RepeaterFate::OverMax)], 8);
  // 0 lifts the limit. A chosen mask, indexed like the candidates, then decides which rows are
  // placed; index 4 is the fifth nearest, R5.
  request.maxChannels = 0;
  std::vector<bool> chosen(choice.candidates.size(), false);
  chosen[4] = true;
  PlaceRepeaters(data, dir, choice, request, false, chosen);
  EXPECT_EQ(Calls(dir, choice, RepeaterFate::Placed), std::vector<std::string>{"R5"});
}

// FindTown matches town names ignoring case and averages the positions of the matching rows. The
// Albuquerque rows, whose regions differ only before the comma, form one town; the Springfield
// rows in two different regions are ambiguous.
TEST(RepeaterChoice, ATownOfTheDirectoryIsItsRowsMeanAndAnAmbiguousOneIsNamed) {
  RepeaterDirectory dir;
  auto add = [&](const char* town, const char* region, std::optional<GeoPoint> at) {
    RepeaterEntry e = Row(static_cast<int>(dir.entries.size()) + 2, 146.0, 146.0, "X", at);
    e.town = town;
    e.region = region;
    dir.entries.push_back(e);
  };
  add("Albuquerque", "Bernalillo, New Mexico", GeoPoint{35.0, -106.6});
  add("ALBUQUERQUE", "Bernalillo, New Mexico", GeoPoint{35.2, -106.7});
  add("Albuquerque", "Sandoval, New Mexico", GeoPoint{35.1, -106.65});  // same town
  add("Springfield", "Sangamon, Illinois", GeoPoint{39.8, -89.65});
  add("Springfield", "Greene, Missouri", GeoPoint{37.2, -93.29});
  add("Nowhere", "", std::nullopt);

  const TownLookup abq = FindTown(dir, "albuquerque");
  ASSERT_TRUE(abq.point);
  // The mean of 35.0, 35.2 and 35.1 is 35.1, and the mean of -106.6, -106.7 and -106.65 is
  // -106.65.
  EXPECT_NEAR(abq.point->lat, 35.1, 1e-9);
  EXPECT_NEAR(abq.point->lon, -106.65, 1e-9);
  EXPECT_EQ(abq.rows, 3);

  const TownLookup spring = FindTown(dir, "Springfield");
  EXPECT_FALSE(spring.point);
  // Ambiguous matches come back as "town (region)", sorted, with no point.
  EXPECT_EQ(spring.ambiguous, (std::vector<std::string>{"Springfield (Greene, Missouri)",
                                                        "Springfield (Sangamon, Illinois)"}));
  // The text after the comma is matched against the region, ignoring case, which picks the Greene,
  // Missouri row.
  const TownLookup one = FindTown(dir, "Springfield, missouri");
  ASSERT_TRUE(one.point);
  EXPECT_NEAR(one.point->lat, 37.2, 1e-9);

  // A known town whose only row has no position gives rows 1 but no point; an unknown town gives
  // rows 0.
  EXPECT_FALSE(FindTown(dir, "Nowhere").point);
  EXPECT_EQ(FindTown(dir, "Nowhere").rows, 1);
  EXPECT_EQ(FindTown(dir, "Atlantis").rows, 0);
}

}  // namespace
}  // namespace kd52l
