#include "files/repeater_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "files/channel_csv.h"
#include "model/ascii_text.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

std::optional<double> Number(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  const auto value = ParseDecimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// A frequency in MHz; zero or nothing when the row leaves it empty.
std::optional<double> Frequency(std::string_view text) {
  const auto value = Number(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

std::optional<GeoPoint> Position(std::string_view lat, std::string_view lon) {
  const auto a = Number(lat), b = Number(lon);
  if (!a || !b || std::fabs(*a) > 90 || std::fabs(*b) > 180) return std::nullopt;
  // Lists write 0,0 for "not known"; nobody runs a repeater there.
  if (*a == 0 && *b == 0) return std::nullopt;
  return GeoPoint{*a, *b};
}

std::string Join(std::string_view a, std::string_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + ", " + std::string(b);
}

enum class Layout { None, DirectoryShort, DirectoryWide, UkList, MemoryList, ChannelCsv };

// Columns by lower-case name.
class Columns {
 public:
  explicit Columns(const std::vector<std::string>& header) {
    for (size_t i = 0; i < header.size(); ++i) {
      const std::string name = LowerAscii(TrimBlanks(header[i]));
      if (!name.empty() && !at_.count(name)) at_[name] = i;
    }
  }
  bool Has(std::string_view name) const { return at_.find(name) != at_.end(); }
  // The first of `names` the header has, in that row.
  std::string_view Get(const std::vector<std::string>& row,
                       std::initializer_list<std::string_view> names) const {
    for (std::string_view n : names) {
      const auto it = at_.find(n);
      if (it == at_.end()) continue;
      return it->second < row.size() ? TrimBlanks(row[it->second]) : std::string_view();
    }
    return {};
  }

 private:
  std::map<std::string, size_t, std::less<>> at_;
};

Layout Detect(const Columns& c) {
  if (c.Has("output freq") && c.Has("uplink tone"))
    return c.Has("lat") && c.Has("long") ? Layout::DirectoryWide : Layout::DirectoryShort;
  if ((c.Has("txmhz") && c.Has("rxmhz")) || (c.Has("callsign") && c.Has("tx") && c.Has("rx")))
    return Layout::UkList;
  if (c.Has("repeater call sign") || (c.Has("dup") && c.Has("repeater tone")))
    return Layout::MemoryList;
  if (c.Has("frequency") && c.Has("latitude") && c.Has("longitude")) return Layout::ChannelCsv;
  return Layout::None;
}

std::string_view LayoutName(Layout layout) {
  switch (layout) {
    case Layout::DirectoryShort:
      return "repeater directory CSV export (short, no coordinates)";
    case Layout::DirectoryWide:
      return "repeater directory CSV export (wide)";
    case Layout::UkList:
      return "UK repeater list CSV";
    case Layout::MemoryList:
      return "memory group list CSV";
    case Layout::ChannelCsv:
      return "channel CSV with coordinates";
    case Layout::None:
      break;
  }
  return "";
}

void ReadDirectoryRow(const Columns& c, const std::vector<std::string>& row, RepeaterEntry& e) {
  e.output = Frequency(c.Get(row, {"output freq"}));
  const std::string offset = LowerAscii(c.Get(row, {"offset"}));
  const auto input = Frequency(c.Get(row, {"input freq"}));
  // "x" simplex; "s" split (the input holds the transmit frequency); "+"/"-".
  if (offset == "x")
    e.input = e.output;
  else
    e.input = input;
  e.uplinkTone = c.Get(row, {"uplink tone"});
  e.downlinkTone = c.Get(row, {"downlink tone"});
  e.call = c.Get(row, {"call"});
  e.town = c.Get(row, {"location"});
  e.region = Join(c.Get(row, {"county"}), c.Get(row, {"state"}));
  e.position = Position(c.Get(row, {"lat"}), c.Get(row, {"long"}));
  const std::string_view use = c.Get(row, {"use"});
  if (!use.empty()) e.open = OpenUse(use);
  const std::string_view status = c.Get(row, {"op status"});
  if (!status.empty()) e.onAir = OnAirStatus(status);
  e.mode = c.Get(row, {"mode", "modes"});
  if (!e.mode.empty()) e.analog = AnalogMode(e.mode);
}

void ReadUkRow(const Columns& c, const std::vector<std::string>& row, RepeaterEntry& e) {
  // The list speaks for the repeater: its TX is the output, its RX the input.
  e.output = Frequency(c.Get(row, {"txmhz", "tx"}));
  e.input = Frequency(c.Get(row, {"rxmhz", "rx"}));
  e.uplinkTone = c.Get(row, {"ctcss", "ctcss/cc"});
  e.call = c.Get(row, {"call", "callsign"});
  e.town = c.Get(row, {"where", "town", "location"});
  e.region = c.Get(row, {"region", "county"});
  e.position = Position(c.Get(row, {"lat"}), c.Get(row, {"lon"}));
  if (!e.position) {
    const std::string_view locator = c.Get(row, {"qthr", "locator"});
    if (const auto centre = LocatorCentre(locator)) {
      e.position = centre;
      e.locatorLength = static_cast<int>(locator.size());
    }
  }
  const std::string_view status = c.Get(row, {"status"});
  if (!status.empty()) e.onAir = OnAirStatus(status);
  if (c.Has("analg")) {
    e.analog = TrimBlanks(c.Get(row, {"analg"})) == "1";
    e.mode = e.analog ? "analog" : "digital";
  } else if (c.Has("modes")) {
    // Mode letters: A is analog FM.
    e.mode = c.Get(row, {"modes"});
    e.analog = e.mode.find('A') != std::string::npos || e.mode.find('a') != std::string::npos;
  }
}

void ReadMemoryRow(const Columns& c, const std::vector<std::string>& row, RepeaterEntry& e) {
  e.output = Frequency(c.Get(row, {"frequency"}));
  const std::string dup = LowerAscii(c.Get(row, {"dup"}));
  const auto offset = Number(c.Get(row, {"offset"}));
  if (e.output) {
    if (dup == "dup+" && offset)
      e.input = *e.output + *offset;
    else if (dup == "dup-" && offset)
      e.input = *e.output - *offset;
    else if (dup.empty() || dup == "off")
      e.input = e.output;
  }
  const std::string tone = LowerAscii(c.Get(row, {"tone"}));
  const std::string_view value = c.Get(row, {"repeater tone"});
  if (tone == "tone" || tone == "tsql") e.uplinkTone = value;
  if (tone == "tsql") e.downlinkTone = value;
  e.call = c.Get(row, {"repeater call sign"});
  e.town = c.Get(row, {"name"});
  e.region = Join(c.Get(row, {"sub name"}), c.Get(row, {"group name"}));
  if (LowerAscii(c.Get(row, {"position"})) != "none")
    e.position = Position(c.Get(row, {"latitude"}), c.Get(row, {"longitude"}));
  e.mode = c.Get(row, {"mode"});
  const std::string mode = LowerAscii(e.mode);
  if (!mode.empty()) e.analog = mode == "fm" || mode == "nfm" || mode == "fm-n" || mode == "am";
}

void ReadChannelRow(const Columns& c, const std::vector<std::string>& row, RepeaterEntry& e) {
  e.output = Frequency(c.Get(row, {"frequency"}));
  const std::string duplex = LowerAscii(c.Get(row, {"duplex"}));
  const auto offset = Number(c.Get(row, {"offset"}));
  if (e.output) {
    if (duplex == "+" && offset)
      e.input = *e.output + *offset;
    else if (duplex == "-" && offset)
      e.input = *e.output - *offset;
    else if (duplex == "split" && offset && *offset > 0)
      e.input = offset;
    else if (duplex.empty())
      e.input = e.output;
  }
  const std::string tone = LowerAscii(c.Get(row, {"tone"}));
  const std::string polarity(c.Get(row, {"dtcspolarity"}));
  auto dcs = [&](std::string_view code, size_t side) {
    const char p = polarity.size() > side ? polarity[side] : 'N';
    return "D" + std::string(code) + (p == 'R' || p == 'r' ? "I" : "N");
  };
  const std::string_view rTone = c.Get(row, {"rtonefreq"});
  const std::string_view cTone = c.Get(row, {"ctonefreq"});
  const std::string_view code = c.Get(row, {"dtcscode"});
  const std::string_view rxCode =
      c.Get(row, {"rxdtcscode"}).empty() ? code : c.Get(row, {"rxdtcscode"});
  if (tone == "tone") {
    e.uplinkTone = rTone;
  } else if (tone == "tsql") {
    e.uplinkTone = e.downlinkTone = cTone;
  } else if (tone == "dtcs") {
    e.uplinkTone = dcs(code, 0);
    e.downlinkTone = dcs(rxCode, 1);
  } else if (tone == "cross") {
    const std::string cross = LowerAscii(c.Get(row, {"crossmode"}));
    const size_t arrow = cross.find("->");
    const std::string tx = arrow == std::string::npos ? "tone" : cross.substr(0, arrow);
    const std::string rx = arrow == std::string::npos ? "tone" : cross.substr(arrow + 2);
    if (tx == "tone") e.uplinkTone = rTone;
    if (tx == "dtcs") e.uplinkTone = dcs(code, 0);
    if (rx == "tone") e.downlinkTone = cTone;
    if (rx == "dtcs") e.downlinkTone = dcs(rxCode, 1);
  }
  e.call = c.Get(row, {"name"});
  e.town = c.Get(row, {"comment"});
  e.position = Position(c.Get(row, {"latitude"}), c.Get(row, {"longitude"}));
  e.mode = c.Get(row, {"mode"});
  const std::string mode = LowerAscii(e.mode);
  if (!mode.empty()) e.analog = mode == "fm" || mode == "nfm";
}

std::string HeaderNames(const std::vector<std::string>& header) {
  std::string out;
  size_t shown = 0;
  for (const std::string& field : header) {
    const std::string_view name = TrimBlanks(field);
    if (name.empty()) continue;
    if (shown == 12) {
      out += ", ...";
      break;
    }
    if (shown++) out += ", ";
    out += std::string(name.substr(0, 24));
  }
  return out.empty() ? "none" : out;
}

}  // namespace

bool OnAirStatus(std::string_view text) {
  const std::string t = LowerAscii(TrimBlanks(text));
  return !(t == "off-air" || t == "off air" || t == "offair" || t == "not operational" ||
           t == "closed down" || t == "false" || t == "no" || t == "0");
}

bool OpenUse(std::string_view text) {
  const std::string t = LowerAscii(TrimBlanks(text));
  return !(t == "closed" || t == "private" || t == "false" || t == "no" || t == "0");
}

bool AnalogMode(std::string_view text) {
  const std::string t = LowerAscii(TrimBlanks(text));
  if (t.empty()) return true;
  return t.find("analog") != std::string::npos || t.find("fm") != std::string::npos;
}

RepeaterDirectory ReadRepeaterCsv(std::string_view text) {
  RepeaterDirectory dir;
  if (text.size() > kMaxDirectorySize) {
    dir.error = "the file is larger than a repeater directory can be (" +
                std::to_string(text.size()) + " bytes; at most " +
                std::to_string(kMaxDirectorySize) + ")";
    return dir;
  }
  const CsvText csv = ParseCsv(text, DetectCsvSeparator(text));
  if (!csv.ok()) {
    dir.error = csv.error;
    return dir;
  }
  if (csv.records.empty()) {
    dir.error = "the file is empty: no header row";
    return dir;
  }
  const std::vector<std::string>& header = csv.records.front().fields;
  const Columns columns(header);
  const Layout layout = Detect(columns);
  if (layout == Layout::None) {
    dir.error = "not a repeater directory this program knows: its columns are " +
                HeaderNames(header) + "; the layouts known are " + KnownDirectoryLayouts();
    return dir;
  }
  dir.layout = LayoutName(layout);
  dir.entries.reserve(csv.records.size() - 1);
  for (size_t k = 1; k < csv.records.size(); ++k) {
    const CsvRecord& rec = csv.records[k];
    if (std::all_of(rec.fields.begin(), rec.fields.end(),
                    [](const std::string& f) { return TrimBlanks(f).empty(); }))
      continue;
    RepeaterEntry e;
    e.line = rec.line;
    switch (layout) {
      case Layout::DirectoryShort:
      case Layout::DirectoryWide:
        ReadDirectoryRow(columns, rec.fields, e);
        break;
      case Layout::UkList:
        ReadUkRow(columns, rec.fields, e);
        break;
      case Layout::MemoryList:
        ReadMemoryRow(columns, rec.fields, e);
        break;
      case Layout::ChannelCsv:
        ReadChannelRow(columns, rec.fields, e);
        break;
      case Layout::None:
        break;
    }
    dir.entries.push_back(std::move(e));
  }
  dir.rowsRead = static_cast<int>(dir.entries.size());
  return dir;
}

std::optional<std::vector<uint8_t>> ReadDirectoryFile(const std::string& path, FileFailure* failure,
                                                      bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  auto refuseSize = [&](uint64_t size) {
    if (tooLarge) *tooLarge = true;
    if (failure) {
      failure->cause = FileCause::TooLarge;
      failure->text = path + ": " + std::to_string(size) +
                      " bytes, larger than a repeater directory can be (at most " +
                      std::to_string(kMaxDirectorySize) + ")";
    }
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<uint64_t>(st.st_size) > kMaxDirectorySize) {
    refuseSize(static_cast<uint64_t>(st.st_size));
    return std::nullopt;
  }
  auto bytes = ReadWholeFile(path, failure, kMaxDirectorySize + 1);
  // The file grew between the look and the read.
  if (bytes && bytes->size() > kMaxDirectorySize) {
    refuseSize(bytes->size());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kd52l
