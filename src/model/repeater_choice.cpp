#include "model/repeater_choice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "model/ascii_text.h"
#include "model/channel_edit.h"
#include "model/receive_only.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// Same frequency to the kHz: directories write 146.94, 146.940 or 146.9400.
bool SameMHz(double a, double b) {
  return std::fabs(a - b) < 0.0005;
}

// The name as the radio can show it: capitals, digits and "-", at most six.
std::string RadioName(std::string_view text) {
  std::string out;
  for (char c : UpperAscii(text)) {
    if (out.size() == static_cast<size_t>(kNameLength)) break;
    if (NameCharAllowed(static_cast<uint8_t>(c))) out.push_back(c);
  }
  return out;
}

std::string ToneNoteText(std::string_view what, std::string_view text) {
  return std::string(what) + " \"" + std::string(text) + "\": no tone";
}

}  // namespace

std::string_view FateText(RepeaterFate fate) {
  switch (fate) {
    case RepeaterFate::Usable:
      return "usable";
    case RepeaterFate::Placed:
      return "placed";
    case RepeaterFate::NoRoom:
      return "no free channel";
    case RepeaterFate::OverMax:
      return "beyond --max";
    case RepeaterFate::NoOutput:
      return "no output frequency";
    case RepeaterFate::NoCoordinates:
      return "no coordinates";
    case RepeaterFate::OutOfRange:
      return "out of range";
    case RepeaterFate::OtherTown:
      return "another town";
    case RepeaterFate::NotAnalog:
      return "not analog FM";
    case RepeaterFate::Closed:
      return "closed or private";
    case RepeaterFate::OffAir:
      return "off the air";
    case RepeaterFate::OutputOutsideBand:
      return "output outside the receive band";
    case RepeaterFate::NoInput:
      return "no input frequency";
    case RepeaterFate::InputOutsideBand:
      return "input outside the transmit band";
    case RepeaterFate::Duplicate:
      return "duplicate";
  }
  return "";
}

ChosenTone SnapTone(std::string_view text, std::string* note) {
  ChosenTone tone;
  auto say = [&](std::string text) {
    if (note) *note = std::move(text);
  };
  const std::string_view given = TrimBlanks(text);
  std::string t = UpperAscii(given);
  if (t.empty() || t == "NONE" || t == "OFF") return tone;
  if (t == "CSQ") {
    say("carrier squelch (CSQ): no tone");
    return tone;
  }
  // DCS: "D073", "D073N", "D073I", "D073R", "073N".
  {
    std::string_view d = t;
    if (!d.empty() && d.front() == 'D') d.remove_prefix(1);
    bool inverted = false, polarity = false;
    if (!d.empty() && (d.back() == 'N' || d.back() == 'I' || d.back() == 'R')) {
      inverted = d.back() != 'N';
      polarity = true;
      d.remove_suffix(1);
    }
    const bool digits = d.size() == 3 && d.find_first_not_of("01234567") == std::string_view::npos;
    if (digits && (t.front() == 'D' || polarity)) {
      tone.type = kToneDcs;
      tone.dcs = (d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0');
      tone.inverted = inverted;
      return tone;
    }
  }
  if (t.rfind("CC", 0) == 0) {
    say(ToneNoteText("colour code", given));
    return tone;
  }
  std::string_view number = t;
  if (number.size() > 2 && number.substr(number.size() - 2) == "HZ") {
    number.remove_suffix(2);
    number = TrimBlanks(number);
  }
  const auto hz = ParseDecimal(number);
  if (!hz) {
    say(ToneNoteText("tone", given));
    return tone;
  }
  if (*hz == 0) return tone;
  if (std::fabs(*hz - 1750) < 1) {
    say("tone burst 1750 Hz: no tone");
    return tone;
  }
  // A whole number below the lowest tone is a digital colour code.
  if (*hz < 16 && std::floor(*hz) == *hz) {
    say(ToneNoteText("colour code", given));
    return tone;
  }
  int best = -1;
  double bestGap = 0.1 + 1e-9;
  for (int i = 0; i < kCtcssCount; ++i) {
    const double gap =
        std::fabs(ParseDecimal(kCtcssTable[static_cast<size_t>(i)]).value_or(0) - *hz);
    if (gap <= bestGap) {
      bestGap = gap;
      best = i;
    }
  }
  if (best < 0) {
    say("tone " + std::string(number) + " Hz is not one the radio has: no tone");
    return tone;
  }
  tone.type = kToneCtcss;
  tone.ctcss = best;
  return tone;
}

std::string ChosenToneText(const ChosenTone& tone) {
  if (tone.type == kToneCtcss && tone.ctcss >= 0 && tone.ctcss < kCtcssCount)
    return std::string(kCtcssTable[static_cast<size_t>(tone.ctcss)]);
  if (tone.type == kToneDcs) return "D" + OctalCode(tone.dcs, 3) + (tone.inverted ? "I" : "N");
  return "";
}

RepeaterChoice ChooseRepeaters(const RepeaterDirectory& directory, const RepeaterRequest& request,
                               const BandState& band, const EditionProfile& profile) {
  RepeaterChoice choice;
  const std::vector<RepeaterEntry>& entries = directory.entries;
  choice.read = static_cast<int>(entries.size());
  const bool byPlace = !request.route.empty();
  const bool freeNet = IsFreeNetLayout(profile, band.variant);
  const std::string town = LowerAscii(TrimBlanks(request.town));
  std::vector<RepeaterCandidate> usable, others;
  for (size_t i = 0; i < entries.size(); ++i) {
    const RepeaterEntry& e = entries[i];
    RepeaterCandidate c;
    c.entry = i;
    if (e.position) ++choice.withCoordinates;
    auto decide = [&]() -> RepeaterFate {
      if (!e.output || !std::isfinite(*e.output) || *e.output <= 0) return RepeaterFate::NoOutput;
      if (byPlace) {
        if (!e.position) return RepeaterFate::NoCoordinates;
        const RoutePosition at = PositionOnRoute(request.route, *e.position);
        c.distanceKm = at.distanceKm;
        c.alongKm = at.alongKm;
        c.bearing = BearingDegrees(request.route.front(), *e.position);
        if (at.distanceKm > request.radiusKm) return RepeaterFate::OutOfRange;
      } else if (!request.all && LowerAscii(TrimBlanks(e.town)) != town) {
        return RepeaterFate::OtherTown;
      }
      ++choice.inRange;
      if (!e.analog) return RepeaterFate::NotAnalog;
      if (!e.open && !request.includeClosed) return RepeaterFate::Closed;
      if (!e.onAir && !request.includeOffAir) return RepeaterFate::OffAir;
      const double out = *e.output;
      bool outputOk = CompareFre(out, band.rxMin, 6) >= 0 && CompareFre(out, band.rxMax, 6) <= 0;
      if (freeNet) {
        // The 149 MHz service receives on its listed channels only.
        outputOk = false;
        for (std::string_view f : kFreeNetFrequencies)
          outputOk |= SameMHz(ParseDecimal(f).value_or(0), out);
      }
      if (!outputOk) return RepeaterFate::OutputOutsideBand;
      if (!e.input || !std::isfinite(*e.input) || *e.input <= 0) return RepeaterFate::NoInput;
      bool inputOk = TransmitInBand(band, *e.input);
      if (freeNet) inputOk = SameMHz(*e.input, out);
      if (!inputOk) {
        if (!request.receiveOnlyToo || freeNet) return RepeaterFate::InputOutsideBand;
        c.receiveOnly = true;
      }
      return RepeaterFate::Usable;
    };
    c.fate = decide();
    if (c.fate != RepeaterFate::Usable) {
      others.push_back(std::move(c));
      continue;
    }
    std::string note;
    c.tx = SnapTone(e.uplinkTone, &note);
    if (!note.empty()) c.notes.push_back("uplink " + note);
    if (request.toneSquelch) {
      note.clear();
      c.rx = SnapTone(e.downlinkTone, &note);
      if (!note.empty()) c.notes.push_back("downlink " + note);
    }
    if (c.receiveOnly)
      c.notes.push_back("transmit " + MegahertzText(*e.input) +
                        " MHz is outside the transmit band: receive only");
    if (e.position && e.locatorLength == 4 && byPlace)
      c.notes.push_back("placed by a 4-character locator only: to about ±" +
                        std::to_string(static_cast<int>(std::lround(LocatorUncertaintyKm(4)))) +
                        " km");
    usable.push_back(std::move(c));
  }
  if (byPlace) {
    const bool route = request.route.size() > 1;
    std::stable_sort(usable.begin(), usable.end(),
                     [&](const RepeaterCandidate& a, const RepeaterCandidate& b) {
                       if (route && a.alongKm != b.alongKm) return a.alongKm < b.alongKm;
                       return a.distanceKm < b.distanceKm;
                     });
  }
  // The same repeater listed twice (same frequencies and tone within 1 km;
  // without coordinates: same call and town) counts once: the listing that
  // comes first in the order of placing (the nearer one) stays.
  std::vector<RepeaterCandidate> kept;
  kept.reserve(usable.size());
  for (RepeaterCandidate& c : usable) {
    const RepeaterEntry& e = entries[c.entry];
    const bool dup = std::any_of(kept.begin(), kept.end(), [&](const RepeaterCandidate& u) {
      const RepeaterEntry& o = entries[u.entry];
      if (!SameMHz(*o.output, *e.output) || !SameMHz(*o.input, *e.input) || !(u.tx == c.tx))
        return false;
      if (o.position && e.position) return DistanceKm(*o.position, *e.position) <= 1.0;
      if (!o.position && !e.position)
        return UpperAscii(o.call) == UpperAscii(e.call) && LowerAscii(o.town) == LowerAscii(e.town);
      return false;
    });
    if (dup) {
      c.fate = RepeaterFate::Duplicate;
      others.push_back(std::move(c));
    } else {
      kept.push_back(std::move(c));
    }
  }
  usable = std::move(kept);
  choice.usable = static_cast<int>(usable.size());
  for (const RepeaterCandidate& u : usable)
    choice.coarseLocators += byPlace && entries[u.entry].locatorLength == 4;
  std::stable_sort(
      others.begin(), others.end(),
      [](const RepeaterCandidate& a, const RepeaterCandidate& b) { return a.entry < b.entry; });
  choice.candidates = std::move(usable);
  choice.candidates.insert(choice.candidates.end(), std::make_move_iterator(others.begin()),
                           std::make_move_iterator(others.end()));
  for (const RepeaterCandidate& c : choice.candidates) ++choice.fates[static_cast<size_t>(c.fate)];
  return choice;
}

ChannelTable PlaceRepeaters(const RadioData& data, const RepeaterDirectory& directory,
                            RepeaterChoice& choice, const RepeaterRequest& request, bool replace,
                            const std::vector<bool>& chosen) {
  RadioData scratch = data;
  if (replace) {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      scratch.channels[ch].Valid = 0;
      scratch.channels[ch].Scan = 0;
    }
  }
  const bool freeNet = IsFreeNetLayout(*data.profile, data.band.variant);
  // Names stay unique in the whole channel list the user gets.
  std::set<std::string> names;
  for (int ch = 1; ch < kChannelCount; ++ch)
    if (scratch.channels[ch].Valid == 1) names.insert(TrimName(scratch.channels[ch].Name));
  int nextFree = 1;
  choice.placed = 0;
  for (size_t k = 0; k < choice.candidates.size(); ++k) {
    RepeaterCandidate& c = choice.candidates[k];
    if (c.fate != RepeaterFate::Usable && c.fate != RepeaterFate::Placed &&
        c.fate != RepeaterFate::NoRoom && c.fate != RepeaterFate::OverMax)
      continue;
    c.fate = RepeaterFate::Usable;
    c.channel = 0;
    if (!chosen.empty() && (k >= chosen.size() || !chosen[k])) continue;
    const RepeaterEntry& e = directory.entries[c.entry];
    if (request.maxChannels > 0 && choice.placed >= request.maxChannels) {
      c.fate = RepeaterFate::OverMax;
      continue;
    }
    while (nextFree < kChannelCount && scratch.channels[nextFree].Valid == 1) ++nextFree;
    if (nextFree >= kChannelCount) {
      c.fate = RepeaterFate::NoRoom;
      continue;
    }
    const int ch = nextFree;
    // Made as the grid makes a channel: the edition's defaults first.
    if (freeNet) {
      std::string listed;
      for (std::string_view f : kFreeNetFrequencies)
        if (SameMHz(ParseDecimal(f).value_or(0), *e.output)) listed = f;
      SetReceiveFrequencyFromList(scratch, ch, listed);
    } else {
      SetReceiveFrequency(scratch, ch, PlainNumberText(*e.output));
    }
    ChannelRecord& r = scratch.channels[ch];
    if (r.Valid != 1) {
      c.fate = RepeaterFate::OutputOutsideBand;
      continue;
    }
    if (CompareFre(r.RxFre, *e.output, 5) != 0)
      c.notes.push_back("output " + MegahertzText(*e.output) + " MHz -> " + MegahertzText(r.RxFre) +
                        " MHz (channel raster)");
    if (!freeNet) {
      if (c.receiveOnly) {
        MakeReceiveOnly(scratch, ch, *e.input);
      } else if (CompareFre(*e.input, r.RxFre, 5) != 0) {
        SetTransmitFrequency(scratch, ch, PlainNumberText(*e.input));
        const double got = r.ShiftDir == 1   ? r.RxFre + r.OffsetFre
                           : r.ShiftDir == 2 ? r.RxFre - r.OffsetFre
                                             : r.RxFre;
        if (CompareFre(got, *e.input, 5) != 0)
          c.notes.push_back("input " + MegahertzText(*e.input) + " MHz -> " + MegahertzText(got) +
                            " MHz (channel raster)");
      }
    }
    auto setTone = [&](ToneSide side, const ChosenTone& t) {
      if (t.type == kToneCtcss) SetCtcssTone(scratch, ch, side, t.ctcss);
      if (t.type == kToneDcs) SetDcsTone(scratch, ch, side, (t.inverted ? 512 : 0) + t.dcs);
      SetToneType(scratch, ch, side, t.type);
    };
    setTone(ToneSide::Tx, c.tx);
    setTone(ToneSide::Rx, c.rx);
    // A name from the call (or the town), unique among the placed channels:
    // a repeat ends in a number instead of its last characters.
    const std::string& first = request.names == NameSource::Town ? e.town : e.call;
    const std::string& second = request.names == NameSource::Town ? e.call : e.town;
    std::string base = RadioName(first);
    if (base.empty()) base = RadioName(second);
    std::string name = base;
    for (int n = 2; !name.empty() && names.count(name); ++n) {
      const std::string number = std::to_string(n);
      name = base.substr(0, static_cast<size_t>(kNameLength) - number.size()) + number;
    }
    if (!name.empty()) names.insert(name);
    SetName(scratch, ch, name);
    c.name = name;
    c.channel = ch;
    c.fate = RepeaterFate::Placed;
    ++choice.placed;
  }
  choice.fates.fill(0);
  for (const RepeaterCandidate& c : choice.candidates) ++choice.fates[static_cast<size_t>(c.fate)];
  return scratch.channels;
}

TownLookup FindTown(const RepeaterDirectory& directory, std::string_view name) {
  TownLookup result;
  std::string wanted = LowerAscii(TrimBlanks(name));
  std::string region;
  if (const size_t comma = wanted.rfind(','); comma != std::string::npos) {
    region = LowerAscii(TrimBlanks(std::string_view(wanted).substr(comma + 1)));
    wanted = LowerAscii(TrimBlanks(std::string_view(wanted).substr(0, comma)));
  }
  struct Group {
    std::string label;
    double lat = 0, lon = 0;
    int points = 0;
  };
  std::map<std::string, Group> groups;  // by region, in a fixed order
  for (const RepeaterEntry& e : directory.entries) {
    if (LowerAscii(TrimBlanks(e.town)) != wanted) continue;
    const std::string key = LowerAscii(TrimBlanks(e.region));
    if (!region.empty() && key.find(region) == std::string::npos) continue;
    ++result.rows;
    Group& g = groups[key];
    g.label = std::string(TrimBlanks(e.town)) + (e.region.empty() ? "" : " (" + e.region + ")");
    if (e.position) {
      g.lat += e.position->lat;
      g.lon += e.position->lon;
      ++g.points;
    }
  }
  std::vector<const Group*> placed;
  for (const auto& [key, g] : groups)
    if (g.points) placed.push_back(&g);
  if (placed.empty()) return result;
  // Towns of one name in regions far apart are different towns; a town
  // whose rows name two counties is still one.
  const GeoPoint first{placed[0]->lat / placed[0]->points, placed[0]->lon / placed[0]->points};
  bool apart = false;
  for (const Group* g : placed)
    apart |= DistanceKm(first, {g->lat / g->points, g->lon / g->points}) > 30;
  if (apart) {
    for (const Group* g : placed) result.ambiguous.push_back(g->label);
    return result;
  }
  double lat = 0, lon = 0;
  int points = 0;
  for (const Group* g : placed) {
    lat += g->lat;
    lon += g->lon;
    points += g->points;
  }
  result.point = GeoPoint{lat / points, lon / points};
  return result;
}

PlaceLookup FindPlace(const RepeaterDirectory& directory, std::string_view text) {
  PlaceLookup result;
  if ((result.point = ParseCoordinates(text))) return result;
  if ((result.point = LocatorCentre(text))) return result;
  result.town = FindTown(directory, text);
  result.point = result.town.point;
  return result;
}

}  // namespace kd52l
