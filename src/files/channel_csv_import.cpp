#include "files/channel_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "files/channel_csv_layout.h"
#include "files/csv_text.h"
#include "files/files_messages.h"
#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/option_record.h"
#include "model/receive_only.h"
#include "model/value_codecs.h"

namespace kd52l {

using namespace csv_layout;

namespace {

// ---- Import of one row -------------------------------------------------------------

enum Column : int {
  kLocation,
  kName,
  kFrequency,
  kDuplex,
  kOffset,
  kTone,
  kRToneFreq,
  kCToneFreq,
  kDtcsCode,
  kDtcsPolarity,
  kRxDtcsCode,
  kCrossMode,
  kMode,
  kTStep,
  kSkip,
  kPower,
  kComment,
  kUrcall,
  kRpt1call,
  kRpt2call,
  kDvcode,
  kBandwidth,
  kBusyLock,
  kReverse,
  kNet,
  kSqlMode,
  kTxShift,
  kColumnCount
};

// Where each known column sits in the file's rows; -1 when the file has none.
struct ColumnMap {
  std::array<int, kColumnCount> at;
  size_t headerFields = 0;
  ColumnMap() { at.fill(-1); }
  bool has(Column c) const { return at[c] >= 0; }
};

struct Row {
  const ColumnMap* map;
  const std::vector<std::string>* fields;
  std::string_view operator[](Column c) const {
    const int i = map->at[c];
    if (i < 0 || static_cast<size_t>(i) >= fields->size()) return {};
    return Trim((*fields)[static_cast<size_t>(i)]);
  }
};

// The name as the grid's name editor takes typed text: letters in capitals,
// characters the radio cannot show left out, at most six.
std::string NameAsTyped(std::string_view text) {
  std::string out;
  for (char c : Upper(text))
    if (NameCharAllowed(static_cast<uint8_t>(c))) out.push_back(c);
  return out;
}

bool SameFre(double a, double b) {
  return CompareFre(a, b, 6) == 0;
}

std::string MHz(double value) {
  return DecimalText(value, 6);
}

std::string BandText(double low, double high) {
  return DecimalText(low, 4) + "-" + DecimalText(high, 4) + " MHz";
}

// What the conversion of one row works on: the row, the scratch channel it
// builds and what it has found so far.
struct RowWork {
  RadioData& scratch;
  int slot;
  const Row& row;
  CsvImportRow& out;
  const EditionProfile& p;
  const BandState& band;
  bool freeNet;  // the free-net layout: listed channels only, no shift, no bandwidth
  ChannelRecord& r;
  int wn = -1;     // the bandwidth the Mode column gives, refined by Bandwidth
  double fre = 0;  // the receive frequency as the file gives it
  void Adjusted(CsvReason reason) { out.adjustments.push_back(std::move(reason)); }
};

// Each returns the row's refusal, or an empty reason to go on.
using RowStep = CsvReason (*)(RowWork&);

// Mode first: a row the radio cannot use is refused whatever else it says.
CsvReason ModeColumn(RowWork& w) {
  const std::string mode = Upper(w.row[kMode]);
  if (mode == "FM") {
    w.wn = 2;
  } else if (mode == "NFM") {
    w.wn = 0;
  } else if (!mode.empty()) {
    return MakeCsvReason(kMsgCsvModeNotFm, {std::string(w.row[kMode])});
  }
  return {};
}

// Receive frequency: creates the channel with the edition's defaults.
CsvReason FrequencyColumn(RowWork& w) {
  const std::string_view freText = w.row[kFrequency];
  if (freText.empty()) return MakeCsvReason(kMsgCsvNoFrequency);
  const auto fre = ParseDecimal(freText);
  if (!fre) return MakeCsvReason(kMsgCsvFrequencyNotNumber, {std::string(freText)});
  w.fre = *fre;
  if (w.freeNet) {
    // The service's listed channels, and the frequency new data start with.
    std::string listed;
    for (std::string_view f : kFreeNetFrequencies)
      if (SameFre(*ParseDecimal(f), *fre)) listed = f;
    if (SameFre(DefaultChannelFrequency(w.band), *fre)) listed = PlainNumberText(*fre);
    if (listed.empty()) return MakeCsvReason(kMsgCsvNotFreeNetChannel, {MHz(*fre)});
    SetReceiveFrequencyFromList(w.scratch, w.slot, listed);
  } else {
    if (CompareFre(*fre, w.band.rxMin, 6) < 0 || CompareFre(*fre, w.band.rxMax, 6) > 0)
      return MakeCsvReason(kMsgCsvOutsideReceiveBand,
                           {MHz(*fre), BandText(w.band.rxMin, w.band.rxMax)});
    SetReceiveFrequency(w.scratch, w.slot, PlainNumberText(*fre));
  }
  if (w.r.Valid != 1) return MakeCsvReason(kMsgCsvFrequencyUnusable, {MHz(*fre)});
  if (!SameFre(w.r.RxFre, *fre))
    w.Adjusted(MakeCsvReason(kMsgCsvFrequencyMoved, {MHz(*fre), MHz(w.r.RxFre)}));
  return {};
}

CsvReason NameColumn(RowWork& w) {
  std::string_view nameText = w.row[kName];
  if (nameText.size() > 1 && nameText.front() == '\'' && StartsLikeAFormula(nameText.substr(1)))
    nameText.remove_prefix(1);
  SetName(w.scratch, w.slot, NameAsTyped(nameText));
  const std::string name = TrimName(w.r.Name);
  if (name != Upper(nameText))
    w.Adjusted(MakeCsvReason(kMsgCsvNameChanged, {std::string(nameText), name}));
  return {};
}

// Bandwidth: the Mode column, refined by our own column (20 kHz).
CsvReason BandwidthColumn(RowWork& w) {
  if (w.freeNet) return {};
  const std::string_view bw = w.row[kBandwidth];
  if (!bw.empty()) {
    const auto khz = ParseDecimal(Lower(bw).substr(0, Lower(bw).find("khz")));
    if (khz && std::fabs(*khz - 12.5) < 0.01)
      w.wn = 0;
    else if (khz && std::fabs(*khz - 20) < 0.01)
      w.wn = 1;
    else if (khz && std::fabs(*khz - 25) < 0.01)
      w.wn = 2;
    else
      w.Adjusted(MakeCsvReason(kMsgCsvBandwidthUnknown, {std::string(bw)}));
  }
  if (w.wn == 1 && w.p.bandwidthEditor == BandwidthEditor::TwoEntries) {
    w.wn = 2;
    w.Adjusted(MakeCsvReason(kMsgCsvBandwidth20To25));
  }
  if (w.wn >= 0) SetListField(w.scratch, w.slot, ChannelField::Bandwidth, w.wn);
  return {};
}

// Power: watts to the nearest level, or a level by name.
CsvReason PowerColumn(RowWork& w) {
  const std::string power = Lower(w.row[kPower]);
  if (w.freeNet || power.empty()) return {};
  int level = -1;
  if (power == "high")
    level = 2;
  else if (power == "mid" || power == "middle")
    level = 1;
  else if (power == "low")
    level = 0;
  else {
    std::string_view watts = power;
    if (!watts.empty() && watts.back() == 'w') watts.remove_suffix(1);
    if (const auto given = ParseDecimal(Trim(watts))) {
      level = PowerLevelOfWatts(w.p, *given);
      // The radio has three levels; any other wattage is a change the user
      // should see, as the lists of larger radios give 50W.
      const double got = w.p.powerWatts[static_cast<size_t>(level)];
      if (std::fabs(got - *given) > 0.05)
        w.Adjusted(
            MakeCsvReason(kMsgCsvPowerChanged, {std::string(w.row[kPower]), WattsText(got)}));
    }
  }
  if (level < 0)
    w.Adjusted(MakeCsvReason(kMsgCsvPowerUnknown, {std::string(w.row[kPower])}));
  else
    SetListField(w.scratch, w.slot, ChannelField::Power, level);
  return {};
}

// Transmit frequency: Duplex with Offset (our TxShift for a channel whose
// transmitter is off).
CsvReason TransmitColumns(RowWork& w) {
  ChannelRecord& r = w.r;
  const std::string duplex = Lower(w.row[kDuplex]);
  const std::string_view offsetText = w.row[kOffset];
  const auto offset = ParseDecimal(offsetText.empty() ? std::string_view("0") : offsetText);
  if (duplex == "off") SetListField(w.scratch, w.slot, ChannelField::TxBan, 1);
  std::string sign = duplex;
  if (duplex == "off") sign = std::string(w.row[kTxShift]);
  auto outsideTx = [&](double tx) {
    return CompareFre(tx, w.band.txMin, 6) < 0 || CompareFre(tx, w.band.txMax, 6) > 0;
  };
  if (!w.freeNet && (sign == "+" || sign == "-" || sign == "split")) {
    // For split the Offset column holds the transmit frequency itself.
    if (sign == "split" && offsetText.empty()) return MakeCsvReason(kMsgCsvSplitWithoutOffset);
    if (!offset) return MakeCsvReason(kMsgCsvOffsetNotNumber, {std::string(offsetText)});
    const double tx = sign == "split" ? *offset : sign == "+" ? w.fre + *offset : w.fre - *offset;
    if (outsideTx(tx)) {
      // Typed into the grid, such a value goes to the band's nearest limit;
      // a list's channel would then transmit where nobody listens. It is
      // kept for listening, with the list's transmit frequency as its shift.
      const bool wasOff = r.TxBan == 1;
      MakeReceiveOnly(w.scratch, w.slot, tx);
      if (!wasOff) w.out.notes.push_back(MakeCsvReason(kMsgCsvReceiveOnly, {MegahertzText(tx)}));
    } else {
      SetTransmitFrequency(w.scratch, w.slot, PlainNumberText(tx));
      const double got = r.ShiftDir == 1   ? r.RxFre + r.OffsetFre
                         : r.ShiftDir == 2 ? r.RxFre - r.OffsetFre
                                           : r.RxFre;
      if (!SameFre(got, tx)) w.Adjusted(MakeCsvReason(kMsgCsvTransmitMoved, {MHz(tx), MHz(got)}));
    }
  } else if (!w.freeNet && sign.empty() && r.TxBan == 0 && outsideTx(r.RxFre)) {
    // A new channel in the grid also keeps its transmit frequency equal to
    // the receive frequency until one of them is edited.
    w.out.notes.push_back(MakeCsvReason(kMsgCsvTransmitOutsideKept,
                                        {MHz(r.RxFre), BandText(w.band.txMin, w.band.txMax)}));
  } else if (w.freeNet && (sign == "+" || sign == "-" || sign == "split")) {
    w.Adjusted(MakeCsvReason(kMsgCsvFreeNetNoShift));
  } else if (!sign.empty() && duplex != "off") {
    return MakeCsvReason(kMsgCsvDuplexUnknown, {std::string(w.row[kDuplex])});
  }
  return {};
}

// Tones: only the Tone column (and CrossMode) says which values are real;
// the others are placeholders every row carries.
CsvReason ToneColumns(RowWork& w) {
  const Row& row = w.row;
  ToneChoice t;
  const std::string tone = Lower(row[kTone]);
  if (tone.empty()) {
  } else if (tone == "tone") {
    t.txType = kToneCtcss;
  } else if (tone == "tsql" || tone == "tsql-r") {
    t.txType = t.rxType = kToneCtcss;
    t.txFromTsql = true;
  } else if (tone == "dtcs" || tone == "dtcs-r") {
    t.txType = t.rxType = kToneDcs;
  } else if (tone == "cross") {
    const std::string_view cross = row.map->has(kCrossMode) && !row[kCrossMode].empty()
                                       ? row[kCrossMode]
                                       : std::string_view("Tone->Tone");
    bool known = false;
    for (const auto& [text, types] : kCrossModes) {
      if (Lower(text) == Lower(cross)) {
        t.txType = types.first;
        t.rxType = types.second;
        known = true;
      }
    }
    if (!known) return MakeCsvReason(kMsgCsvCrossModeUnknown, {std::string(cross)});
  } else {
    return MakeCsvReason(kMsgCsvToneModeUnknown, {std::string(row[kTone])});
  }
  // DCS polarity: transmit, then receive.
  const std::string polarity = Upper(row[kDtcsPolarity]);
  const int txInv = polarity.size() >= 1 && polarity[0] == 'R' ? 1 : 0;
  const int rxInv = polarity.size() >= 2 && polarity[1] == 'R' ? 1 : 0;
  if (!polarity.empty() &&
      (polarity.size() != 2 || polarity.find_first_not_of("NR") != std::string::npos)) {
    if (t.txType == kToneDcs || t.rxType == kToneDcs)
      return MakeCsvReason(kMsgCsvDcsPolarity, {std::string(row[kDtcsPolarity])});
  }
  const auto rTone = CtcssIndexOf(row[kRToneFreq]);
  const auto cTone = CtcssIndexOf(row[kCToneFreq]);
  const auto txDcs = DcsCodeOf(row[kDtcsCode]);
  const bool hasRxDcs = row.map->has(kRxDtcsCode) && !row[kRxDtcsCode].empty();
  const auto rxDcs = hasRxDcs ? DcsCodeOf(row[kRxDtcsCode]) : txDcs;

  // Unused placeholders still fill the slots the tone editor would offer
  // first, so a list exported here comes back with every field as it was.
  if (rTone) SetCtcssTone(w.scratch, w.slot, ToneSide::Tx, *rTone);
  if (cTone) SetCtcssTone(w.scratch, w.slot, ToneSide::Rx, *cTone);
  if (txDcs) SetDcsTone(w.scratch, w.slot, ToneSide::Tx, 512 * txInv + *txDcs);
  if (rxDcs) SetDcsTone(w.scratch, w.slot, ToneSide::Rx, 512 * rxInv + *rxDcs);

  auto needCtcss = [&](const std::optional<int>& index, Column column) -> CsvReason {
    if (index) return {};
    return MakeCsvReason(kMsgCsvCtcssUnknown, {std::string(row[column])});
  };
  auto needDcs = [&](const std::optional<int>& code, Column column) -> CsvReason {
    if (code) return {};
    return MakeCsvReason(kMsgCsvDcsCode, {std::string(row[column])});
  };
  if (t.txType == kToneCtcss) {
    const auto& index = t.txFromTsql ? cTone : rTone;
    if (auto e = needCtcss(index, t.txFromTsql ? kCToneFreq : kRToneFreq); !e.empty()) return e;
    SetCtcssTone(w.scratch, w.slot, ToneSide::Tx, *index);
  }
  if (t.rxType == kToneCtcss) {
    if (auto e = needCtcss(cTone, kCToneFreq); !e.empty()) return e;
  }
  if (t.txType == kToneDcs) {
    if (auto e = needDcs(txDcs, kDtcsCode); !e.empty()) return e;
  }
  if (t.rxType == kToneDcs) {
    if (auto e = needDcs(rxDcs, hasRxDcs ? kRxDtcsCode : kDtcsCode); !e.empty()) return e;
  }
  SetToneType(w.scratch, w.slot, ToneSide::Tx, t.txType);
  SetToneType(w.scratch, w.slot, ToneSide::Rx, t.rxType);
  return {};
}

// Scan list: only "S" skips; "P" (preferred) still scans.
CsvReason SkipColumn(RowWork& w) {
  SetListField(w.scratch, w.slot, ChannelField::Scan, Upper(w.row[kSkip]) == "S" ? 0 : 1);
  return {};
}

CsvReason BusyLockColumn(RowWork& w) {
  const std::string lock = Lower(w.row[kBusyLock]);
  int lockMode = 0;
  if (lock == "repeater")
    lockMode = 1;
  else if (lock == "busy")
    lockMode = 2;
  if (lockMode) {
    SetListField(w.scratch, w.slot, ChannelField::RepLock, lockMode);
    if (w.r.RepLock != lockMode) w.Adjusted(MakeCsvReason(kMsgCsvLockoutOff));
  }
  return {};
}

CsvReason ReverseAndNetColumns(RowWork& w) {
  if (w.freeNet) return {};
  if (YesText(w.row[kReverse])) SetListField(w.scratch, w.slot, ChannelField::Reverse, 1);
  if (YesText(w.row[kNet])) {
    const bool reverse = w.r.Reverse == 1;
    SetListField(w.scratch, w.slot, ChannelField::Net, 1);
    if (reverse) w.Adjusted(MakeCsvReason(kMsgCsvReverseOff));
  }
  return {};
}

CsvReason SqlModeColumn(RowWork& w) {
  const std::string sql = Lower(w.row[kSqlMode]);
  if (sql == "tone" || sql == "ctcss/dcs") {
    SetListField(w.scratch, w.slot, ChannelField::SqlCon, 1);
    if (w.r.SqlCon != 1) w.Adjusted(MakeCsvReason(kMsgCsvSquelchOff));
  }
  return {};
}

// The columns in the order they are applied: each through the grid's own
// edit functions, so a later column sees (and may be refused by) what the
// earlier ones made, exactly as typing them in this order would.
constexpr std::array<RowStep, 11> kRowSteps = {
    ModeColumn,     FrequencyColumn,      NameColumn,    BandwidthColumn,
    PowerColumn,    TransmitColumns,      ToneColumns,   SkipColumn,
    BusyLockColumn, ReverseAndNetColumns, SqlModeColumn,
};

// Builds one row on `scratch` channel `slot`; returns the refusal reason, or
// an empty reason with the record in `out`.
CsvReason BuildRow(RadioData& scratch, int slot, const Row& row, CsvImportRow& out) {
  RowWork w{scratch,
            slot,
            row,
            out,
            *scratch.profile,
            scratch.band,
            IsFreeNetLayout(*scratch.profile, scratch.band.variant),
            scratch.channels[slot]};
  w.r.Valid = 0;
  w.r.Scan = 0;
  for (const RowStep step : kRowSteps)
    if (CsvReason refused = step(w); !refused.empty()) return refused;
  out.record = w.r;
  return {};
}

ColumnMap MapColumns(const std::vector<std::string>& header) {
  ColumnMap map;
  // Spreadsheets keep empty columns to the right of the header's names.
  size_t named = header.size();
  while (named > 0 && Trim(header[named - 1]).empty()) --named;
  map.headerFields = named;
  for (size_t i = 0; i < named; ++i) {
    const std::string name = Lower(Trim(header[i]));
    for (size_t c = 0; c < kChannelCsvColumns.size(); ++c) {
      if (map.at[c] < 0 && name == Lower(kChannelCsvColumns[c])) map.at[c] = static_cast<int>(i);
    }
  }
  return map;
}

// The header's names as the file gives them, for the message of a file that
// is no channel list.
std::string HeaderNames(const std::vector<std::string>& header) {
  constexpr size_t kShown = 8;
  std::string out;
  size_t shown = 0;
  for (const std::string& field : header) {
    const std::string_view name = Trim(field);
    if (name.empty()) continue;
    if (shown == kShown) {
      out += ", ...";
      break;
    }
    if (shown++) out += ", ";
    out += std::string(name.substr(0, 24));
  }
  return out;
}

// Columns that hold numbers: a list saved with ';' as the separator usually
// comes from a spreadsheet that writes a decimal comma.
constexpr Column kNumberColumns[] = {kFrequency, kOffset,    kRToneFreq, kCToneFreq,
                                     kPower,     kBandwidth, kTStep};

void DecimalCommaToPoint(std::string& field) {
  const size_t comma = field.find(',');
  if (comma == std::string::npos || field.find(',', comma + 1) != std::string::npos ||
      field.find('.') != std::string::npos)
    return;
  field[comma] = '.';
}

bool AllEmpty(const std::vector<std::string>& fields, int except) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (static_cast<int>(i) != except && !Trim(fields[i]).empty()) return false;
  return true;
}

// A Location as the file gives it: nullopt when it is no whole number.
std::optional<int> LocationNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ChannelCsvImport ReadChannelCsv(std::string_view text, const RadioData& data) {
  ChannelCsvImport result;
  if (text.size() > kMaxChannelCsvSize) {
    result.error = "the file is too large for a channel list (" + std::to_string(text.size()) +
                   " bytes; at most " + std::to_string(kMaxChannelCsvSize) + ")";
    return result;
  }
  const char sep = DetectCsvSeparator(text);
  const CsvText csv = ParseCsv(text, sep);
  if (!csv.ok()) {
    result.error = csv.error;
    return result;
  }
  if (csv.records.empty()) {
    result.error = "the file is empty: no header row";
    return result;
  }
  const CsvRecord& header = csv.records.front();
  const ColumnMap map = MapColumns(header.fields);
  if (!map.has(kFrequency)) {
    result.error =
        LineText(header.line) + ": not a channel list: the header row has no Frequency column";
    if (const std::string names = HeaderNames(header.fields); !names.empty())
      result.error += " (its columns: " + names + ")";
    return result;
  }
  result.separator = sep;
  for (int line : csv.blankLines)
    if (line > header.line) result.skipped.push_back(line);

  // The data rows, with the Location each gives; blank rows and rows that
  // hold nothing but a Location (an empty channel in another program's
  // list) are skipped.
  struct Pending {
    const CsvRecord* rec;
    std::vector<std::string> fields;  // only when a value had to be rewritten
    CsvReason fieldError;
    bool given = false;           // the row has a Location
    std::optional<int> location;  // ...and it is a whole number
  };
  std::vector<Pending> pending;
  pending.reserve(csv.records.size());
  const int locationAt = map.at[kLocation];
  int ordinal = 0;
  bool anyZero = false, allMovable = true;
  for (size_t k = 1; k < csv.records.size(); ++k) {
    const CsvRecord& rec = csv.records[k];
    if (AllEmpty(rec.fields, locationAt)) {
      result.skipped.push_back(rec.line);
      continue;
    }
    ++ordinal;
    Pending row{&rec, {}, {}, false, ordinal};
    const size_t want = map.headerFields;
    const size_t have = rec.fields.size();
    // Fields beyond the header's are fine when empty: spreadsheets and older
    // files end rows with them.
    const bool extraEmpty =
        have > want && std::all_of(rec.fields.begin() + static_cast<long>(want), rec.fields.end(),
                                   [](const std::string& f) { return Trim(f).empty(); });
    if (have != want && !extraEmpty) {
      row.fieldError =
          MakeCsvReason(kMsgCsvFieldCount, {std::to_string(have), std::to_string(want)});
    } else {
      if (sep != ',') {
        row.fields = rec.fields;
        for (Column c : kNumberColumns)
          if (map.has(c) && static_cast<size_t>(map.at[c]) < row.fields.size())
            DecimalCommaToPoint(row.fields[static_cast<size_t>(map.at[c])]);
      }
      const Row view{&map, sep != ',' ? &row.fields : &rec.fields};
      if (map.has(kLocation) && !view[kLocation].empty()) {
        row.given = true;
        row.location = LocationNumber(view[kLocation]);
        if (row.location) {
          anyZero |= *row.location == 0;
          allMovable &= *row.location >= 0 && *row.location < kMemoryChannelCount;
        }
      }
    }
    pending.push_back(std::move(row));
  }
  result.rowsRead = static_cast<int>(pending.size() + result.skipped.size());
  // Other programs number their channels from 0; such a list goes one up
  // when all of it then fits the radio's channels.
  result.numberedFromZero = anyZero && allMovable;
  std::sort(result.skipped.begin(), result.skipped.end());

  RadioData scratch = data;
  constexpr int kSlot = 1;
  std::map<int, int> lineOfLocation;
  result.rows.reserve(pending.size());
  for (Pending& p : pending) {
    const CsvRecord& rec = *p.rec;
    if (!p.fieldError.empty()) {
      result.refused.push_back({rec.line, p.fieldError});
      continue;
    }
    const Row row{&map, sep != ',' ? &p.fields : &rec.fields};
    CsvImportRow out;
    out.line = rec.line;
    if (CsvReason reason = BuildRow(scratch, kSlot, row, out); !reason.empty()) {
      result.refused.push_back({rec.line, std::move(reason)});
      continue;
    }
    // The Location is checked last: a row refused for it alone can still
    // be placed in file order.
    CsvReason problem;
    int location = 0;
    if (p.given && !p.location) {
      problem = MakeCsvReason(kMsgCsvLocationNotNumber, {std::string(row[kLocation])});
    } else {
      location = *p.location + (p.given && result.numberedFromZero ? 1 : 0);
      if (location < 1 || location > kMemoryChannelCount) {
        problem = MakeCsvReason(kMsgCsvLocationOutside,
                                {std::to_string(location), std::to_string(kMemoryChannelCount)});
      } else if (const auto seen = lineOfLocation.find(location); seen != lineOfLocation.end()) {
        problem = MakeCsvReason(kMsgCsvLocationTwice,
                                {std::to_string(location), std::to_string(seen->second)});
      }
    }
    if (!problem.empty()) {
      result.refused.push_back({rec.line, problem, true});
      location = 0;
    } else {
      lineOfLocation[location] = rec.line;
    }
    out.location = location;
    result.rows.push_back(std::move(out));
  }
  return result;
}

std::vector<BandFit> RowsPerBand(std::string_view text, const RadioData& data) {
  std::vector<BandFit> fits;
  RadioData probe = data;
  for (int v = 0; v < data.profile->bandCount; ++v) {
    if (!SetBand(probe, static_cast<int16_t>(v))) continue;
    const ChannelCsvImport import = ReadChannelCsv(text, probe);
    if (!import.ok()) return {};
    BandFit fit;
    fit.variant = v;
    fit.rows = static_cast<int>(import.rows.size());
    for (const CsvImportRow& row : import.rows) {
      fit.adjusted += !row.adjustments.empty();
      fit.noted += !row.notes.empty();
    }
    fits.push_back(fit);
  }
  return fits;
}

int BestBand(const std::vector<BandFit>& fits, int currentVariant) {
  const BandFit* best = nullptr;
  auto rank = [&](const BandFit& f) {
    return std::tuple(f.rows, -f.adjusted, -f.noted, f.variant == currentVariant, -f.variant);
  };
  for (const BandFit& f : fits)
    if (!best || rank(f) > rank(*best)) best = &f;
  return best ? best->variant : currentVariant;
}

}  // namespace kd52l
