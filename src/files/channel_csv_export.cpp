/*
 * Writes the channel table as CSV text: a header row from kChannelCsvColumns, then one row per
 * channel whose Valid is 1, in channel order. Each record's values become the shared layout's
 * texts (duplex sign, tone mode, mode, skip, watts) and this program's trailing columns. Only the
 * name goes through CsvField, after PrintableName has replaced bytes outside printable ASCII.
 */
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

// Each exported row writes its fields in this order; import finds the columns by name, and its
// Column enum indexes this list in the same order.
const std::vector<std::string_view> kChannelCsvColumns = {
    "Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq",
    "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep", "Skip", "Power",
    "Comment", "URCALL", "RPT1CALL", "RPT2CALL", "DVCODE",
    // This program's own: what the shared columns cannot carry.
    "Bandwidth", "BusyLock", "Reverse", "Net", "SqlMode", "TxShift"};

namespace {

// Bytes below 0x20 and from 0x7F up become '?'; `replaced` is only ever set, so the caller starts
// it false.
std::string PrintableName(std::string_view name, bool& replaced) {
  std::string out(name);
  for (char& c : out) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b >= 0x7F) {
      c = '?';
      replaced = true;
    }
  }
  return out;
}

}  // namespace

std::string ExportChannelCsv(const RadioData& data, std::vector<int>* replaced) {
  const EditionProfile& p = *data.profile;
  std::string out;
  out.reserve(200 * 160);
  for (size_t c = 0; c < kChannelCsvColumns.size(); ++c) {
    if (c) out.push_back(',');
    out.append(kChannelCsvColumns[c]);
  }
  out.append("\r\n");
  for (int ch = 1; ch < kChannelCount; ++ch) {
    const ChannelRecord& r = data.channels[ch];
    if (r.Valid != 1) continue;
    std::string duplex, shift;
    // ShiftDir 1 writes '+', 2 writes '-', any other value no sign; with TxBan set, Duplex says
    // off and the sign goes to TxShift.
    const char* sign = r.ShiftDir == 1 ? "+" : r.ShiftDir == 2 ? "-" : "";
    if (r.TxBan != 0) {
      // Other programs must not transmit on a channel this radio keeps
      // silent; the shift it keeps travels in a column of our own.
      duplex = "off";
      shift = sign;
    } else {
      duplex = sign;
    }
    const int tx = r.TxCodeType, rx = r.RxCodeType;
    std::string tone;
    // Cross is chosen for any pair no simpler mode fits, e.g. CTCSS on transmit with a different
    // CTCSS on receive; the tone columns still carry the record's values.
    std::string_view cross = "Tone->Tone";
    if (tx == kToneNone && rx == kToneNone) {
      tone.clear();
    } else if (tx == kToneCtcss && rx == kToneNone) {
      tone = "Tone";
    } else if (tx == kToneCtcss && rx == kToneCtcss && r.TxCtcss == r.RxCtcss) {
      tone = "TSQL";
    } else if (tx == kToneDcs && rx == kToneDcs && r.TxDcs == r.RxDcs) {
      tone = "DTCS";
    } else {
      tone = "Cross";
      cross = CrossModeOf(tx, rx);
    }
    bool nameReplaced = false;
    // A name that starts like a formula gets a leading apostrophe so a spreadsheet keeps it as
    // text; import removes it again.
    const std::string name = PrintableName(TrimName(r.Name), nameReplaced);
    if (nameReplaced && replaced) replaced->push_back(ch);
    const int wn = r.WN;
    // Power outside 0-2 is clamped before indexing powerWatts.
    const size_t level = static_cast<size_t>(std::clamp<int>(r.Power, 0, 2));
    const std::string fields[] = {
        std::to_string(ch),
        CsvField((StartsLikeAFormula(name) ? "'" : "") + name),
        DecimalText(r.RxFre, 6),
        duplex,
        DecimalText(r.OffsetFre, 6),
        tone,
        CtcssText(r.TxCtcss),
        CtcssText(r.RxCtcss),
        DcsText(r.TxDcs),
        std::string(r.TxDcsInv ? "R" : "N") + (r.RxDcsInv ? "R" : "N"),
        DcsText(r.RxDcs),
        std::string(cross),
        wn == 0 ? "NFM" : "FM",
        StepText(r.RxFre),
        r.Scan == 1 ? "" : "S",
        WattsText(p.powerWatts[level]),
        "",
        "",
        "",
        "",
        "",
        wn == 0   ? "12.5"
        : wn == 1 ? "20"
                  : "25",
        r.RepLock == 1   ? "Repeater"
        : r.RepLock == 2 ? "Busy"
                         : "",
        r.Reverse ? "Y" : "",
        r.Net ? "Y" : "",
        r.SqlCon ? "Tone" : "Carrier",
        shift,
    };
    for (size_t c = 0; c < std::size(fields); ++c) {
      if (c) out.push_back(',');
      out.append(fields[c]);
    }
    out.append("\r\n");
  }
  return out;
}

}  // namespace kd52l
