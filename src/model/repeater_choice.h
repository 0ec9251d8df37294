#pragma once
// Which repeaters of a downloaded directory a trip can use, and the channels
// they become: near a place or along a route of places, within a radius,
// those the radio can use in its open band (analog FM, output and input in
// its receive and transmit ranges), on the air and open unless asked
// otherwise; tones taken to the radio's tables, duplicates counted once,
// names made to fit the radio, the nearest (or earliest on the route) placed
// first into the free channels.
//
// Pure: returns what it decided for every row, for the command line's totals
// and the window's list.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/channel_table.h"
#include "model/geo.h"
#include "model/radio_data.h"
#include "model/repeater_entry.h"

namespace kd52l {

enum class NameSource { Call, Town };

struct RepeaterRequest {
  // One place, or several in order (a route). Empty: no distance filter —
  // every usable row in file order (`all`), or those of `town`.
  std::vector<GeoPoint> route;
  bool all = false;
  std::string town;  // without a route: rows whose town is this one (any case)
  double radiusKm = 50;
  int maxChannels = 0;  // 0: as many as there are free channels
  bool includeClosed = false;
  bool includeOffAir = false;
  bool toneSquelch = false;     // the downlink tone becomes the receive tone
  bool receiveOnlyToo = false;  // an input the radio cannot transmit on: a receive-only channel
  NameSource names = NameSource::Call;
};

// What became of a row, in the order the checks run: the first that fails.
enum class RepeaterFate {
  Usable,  // passed every check; placing decides the rest
  Placed,
  NoRoom,   // no free channel was left
  OverMax,  // beyond --max
  NoOutput,
  NoCoordinates,
  OutOfRange,
  OtherTown,
  NotAnalog,
  Closed,
  OffAir,
  OutputOutsideBand,
  NoInput,
  InputOutsideBand,
  Duplicate,
};
inline constexpr int kRepeaterFateCount = static_cast<int>(RepeaterFate::Duplicate) + 1;
// "placed", "no free channel", "out of range", ... (English, for totals and JSON).
std::string_view FateText(RepeaterFate fate);

// A tone as the radio's tables hold it.
struct ChosenTone {
  int type = 0;  // kToneNone, kToneCtcss, kToneDcs
  int ctcss = 0;
  int dcs = 0;  // code 0..511
  bool inverted = false;
  bool operator==(const ChosenTone&) const = default;
};
// A directory's tone text to the radio's table: a CTCSS tone within 0.1 Hz of
// an entry is that entry ("100.01", "162.19", "88.5Hz"); "D073", "D073N",
// "D073I"/"D073R" a DCS code with its polarity; empty text no tone. Anything
// else (a tone burst "1750", a colour code, "CSQ", a tone the radio lacks)
// is no tone, with `note` saying why.
ChosenTone SnapTone(std::string_view text, std::string* note);
// "88.5", "D073N", "" for a chosen tone.
std::string ChosenToneText(const ChosenTone& tone);

struct RepeaterCandidate {
  size_t entry = 0;        // index into the directory's entries
  double distanceKm = -1;  // -1: no distance (no route, or no coordinates)
  double bearing = 0;      // from the (first) place
  double alongKm = 0;      // position along the route
  RepeaterFate fate = RepeaterFate::Usable;
  ChosenTone tx, rx;
  bool receiveOnly = false;
  std::string name;
  int channel = 0;  // placed: its channel
  std::vector<std::string> notes;
};

struct RepeaterChoice {
  // Usable rows first in the order they are placed in (nearest first; along
  // the route; file order without a route), then every other row in file order.
  std::vector<RepeaterCandidate> candidates;
  int read = 0;
  int withCoordinates = 0;
  int inRange = 0;  // within the radius (or of the town; every row without a route)
  int usable = 0;
  int placed = 0;
  int coarseLocators = 0;  // usable rows placed only by a 4-character locator (about ±50 km)
  std::array<int, kRepeaterFateCount> fates{};
};

// Decides every row; nothing is placed yet.
RepeaterChoice ChooseRepeaters(const RepeaterDirectory& directory, const RepeaterRequest& request,
                               const BandState& band, const EditionProfile& profile);

// Places the usable candidates (all of them, or those `chosen` marks, by
// index into choice.candidates) into `data`'s channels not in use, in the
// choice's order; with `replace` every memory channel is emptied first.
// Each placed channel is made as one the grid makes (the edition's defaults
// for every field the directory does not give), then its transmit frequency,
// tones and name. Returns the table once applied; the candidates' fates,
// channels and names are set.
ChannelTable PlaceRepeaters(const RadioData& data, const RepeaterDirectory& directory,
                            RepeaterChoice& choice, const RepeaterRequest& request, bool replace,
                            const std::vector<bool>& chosen = {});

// Where a named town of the directory lies: the mean of its rows'
// coordinates. More than one town of that name far apart: `ambiguous` lists
// them ("Springfield (IL)") and no point is given.
struct TownLookup {
  std::optional<GeoPoint> point;
  int rows = 0;  // rows of that town (with or without coordinates)
  std::vector<std::string> ambiguous;
};
// `name` may end in ", REGION" to choose one of several towns of a name.
TownLookup FindTown(const RepeaterDirectory& directory, std::string_view name);

// A place as typed: coordinates, a Maidenhead locator, else a town of the
// directory (the directory is the gazetteer; nothing is looked up elsewhere).
struct PlaceLookup {
  std::optional<GeoPoint> point;
  TownLookup town;  // when the text was taken for a town
};
PlaceLookup FindPlace(const RepeaterDirectory& directory, std::string_view text);

}  // namespace kd52l
