/*
 * Applies a user's edit of one channel field to RadioData.channels while keeping the rules that
 * tie the fields together. Most setters go through Apply, which ignores out-of-range or unused
 * channels, copies the record, runs the edit and compares to set `changed`. Receive frequency
 * edits go through PutReceive: a record in use gets the new value through StoreReceive and
 * StoreTransmit, and an empty record is created with SetChannelDefaults. Frequencies pass between
 * these steps as text from PlainNumberText, so a derived transmit frequency is parsed and
 * band-checked like a typed one.
 */
#include "model/channel_edit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

bool InRange(int channel) {
  return channel >= 0 && channel < kChannelCount;
}

// Clamping keeps out-of-range positions from wrapping; 40000 becomes 32767.
int16_t ToInt16(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

// Runs `edit` on the record and reports whether it changed.
template <typename Edit>
EditResult Apply(RadioData& data, int channel, Edit edit) {
  EditResult result;
  // An out-of-range or unused channel gets the default result: no warnings and nothing changed.
  if (!InRange(channel) || data.channels[channel].Valid != 1) return result;
  ChannelRecord& r = data.channels[channel];
  const ChannelRecord before = r;
  edit(r, result);
  result.changed = !(r == before);
  return result;
}

// The transmit frequency rule on a record in use: shift and offset follow the
// new transmit frequency; both checks may warn.
void StoreTransmit(const BandState& band, ChannelRecord& r, std::string_view text,
                   EditResult& result) {
  const FreResult tx = ParseTxFre(text, band);
  if (tx.warn) ++result.warnings;
  // The sign of the comparison with the receive frequency picks the shift: above gives 1, below
  // gives 2, equal gives 0. The offset is the size of the difference, written as text for
  // OffsetFromTx, whose warnings are added to the result.
  const int cmp = CompareFre(tx.value, r.RxFre, 6);
  r.ShiftDir = static_cast<int16_t>(cmp == 0 ? 0 : (cmp > 0 ? 1 : 2));
  const std::string offsetText = PlainNumberText(std::fabs(tx.value - r.RxFre));
  const OffsetResult o = OffsetFromTx(offsetText, r.RxFre, r.ShiftDir, band);
  result.warnings += o.warnings;
  r.OffsetFre = o.offset;
}

// A new receive frequency on a record in use; the transmit frequency follows
// with the kept shift and offset and goes through the transmit band check.
void StoreReceive(const BandState& band, ChannelRecord& r, double fre, EditResult& result) {
  r.RxFre = fre;
  // The transmit frequency is rebuilt as text from the kept shift and offset, so it goes through
  // the same parse and band check as a typed value and may add warnings.
  const std::string tx = FormatTxFre(r.ShiftDir, r.OffsetFre, r.RxFre);
  StoreTransmit(band, r, tx, result);
}

EditResult PutReceive(RadioData& data, int channel, double fre, int warnings) {
  EditResult result;
  result.warnings = warnings;
  ChannelRecord& r = data.channels[channel];
  // A record in use is updated in place. An empty one is filled with the edition's defaults at
  // this frequency and counts as both created and changed.
  if (r.Valid == 1) {
    const ChannelRecord before = r;
    StoreReceive(data.band, r, fre, result);
    result.changed = !(r == before);
  } else {
    SetChannelDefaults(data, channel, fre);
    result.changed = result.created = true;
  }
  return result;
}

}  // namespace

std::string PlainNumberText(double value) {
  char buf[400];
  // Without a precision, fixed-format to_chars gives the shortest text that reads back exactly.
  // 400 bytes hold even the largest double written out in full.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

EditResult SetReceiveFrequency(RadioData& data, int channel, std::string_view text) {
  EditResult result;
  if (!InRange(channel)) return result;
  // Empty text deletes the channel. `deleted` is set only when the channel was in use and
  // DeleteChannel returned Done, so clearing an already empty channel reports no change.
  if (text.empty()) {
    const bool wasInUse = data.channels[channel].Valid == 1;
    const ChannelEdit e = DeleteChannel(data, channel);
    result.refused = e != ChannelEdit::Done;
    result.deleted = wasInUse && !result.refused;
    result.changed = result.deleted;
    return result;
  }
  // A frequency pulled into the band counts as one warning.
  const FreResult r = ParseRxFre(text, data.band);
  return PutReceive(data, channel, r.value, r.warn ? 1 : 0);
}

EditResult SetReceiveFrequencyFromList(RadioData& data, int channel, std::string_view text) {
  if (!InRange(channel)) return {};
  // Text that does not parse as a number falls back to the lower receive limit, and no warning is
  // counted.
  if (text.empty()) return SetReceiveFrequency(data, channel, text);
  // Every entry of the fixed list is a valid 149 MHz frequency.
  return PutReceive(data, channel, ParseDecimal(text).value_or(data.band.rxMin), 0);
}

EditResult SetTransmitFrequency(RadioData& data, int channel, std::string_view text) {
  const BandState& band = data.band;
  return Apply(data, channel,
               [&](ChannelRecord& r, EditResult& result) { StoreTransmit(band, r, text, result); });
}

EditResult SetName(RadioData& data, int channel, std::string_view text) {
  return Apply(data, channel, [&](ChannelRecord& r, EditResult&) {
    // The trimmed name is cut or padded with spaces to kNameLength characters.
    r.Name = PadRight(TrimName(text), kNameLength);
  });
}

EditResult SetListField(RadioData& data, int channel, ChannelField field, int position) {
  const int16_t v = ToInt16(position);
  return Apply(data, channel, [&](ChannelRecord& r, EditResult&) {
    switch (field) {
      case ChannelField::Bandwidth:
        r.WN = v;
        break;
      case ChannelField::Power:
        r.Power = v;
        break;
      case ChannelField::RepLock:
        // The repeater lock is put back to 0 when the channel has no receive tone.
        r.RepLock = v;
        // "Repeater" needs a receive tone.
        if (r.RxCodeType == kToneNone && r.RepLock == 1) r.RepLock = 0;
        break;
      case ChannelField::TxBan:
        r.TxBan = v;
        break;
      case ChannelField::Scan:
        r.Scan = v;
        break;
      case ChannelField::Reverse:
        r.Reverse = v;
        // Turning Reverse on clears Net, and turning Net on below clears Reverse, so both are
        // never 1 at once.
        if (r.Reverse == 1) r.Net = 0;
        break;
      case ChannelField::Net:
        r.Net = v;
        if (r.Net == 1) r.Reverse = 0;
        break;
      case ChannelField::SqlCon:
        r.SqlCon = v;
        // Without a receive tone the squelch condition always stays 0.
        if (r.RxCodeType == kToneNone) r.SqlCon = 0;
        break;
      default:
        break;
    }
  });
}

EditResult SetToneType(RadioData& data, int channel, ToneSide side, int type) {
  const int16_t v = ToInt16(type);
  return Apply(data, channel, [&](ChannelRecord& r, EditResult&) {
    // A transmit tone type change touches no other field.
    if (side == ToneSide::Tx) {
      r.TxCodeType = v;
      return;
    }
    r.RxCodeType = v;
    // Squelch condition and repeater lock need a receive tone.
    if (r.RxCodeType == kToneNone) {
      r.SqlCon = 0;
      if (r.RepLock == 1) r.RepLock = 0;
    }
  });
}

EditResult SetCtcssTone(RadioData& data, int channel, ToneSide side, int index) {
  const int16_t v = ToInt16(index);
  return Apply(data, channel, [&](ChannelRecord& r, EditResult&) {
    (side == ToneSide::Rx ? r.RxCtcss : r.TxCtcss) = v;
  });
}

EditResult SetDcsTone(RadioData& data, int channel, ToneSide side, int position) {
  const int16_t v = ToInt16(position);
  return Apply(data, channel, [&](ChannelRecord& r, EditResult&) {
    // The position splits into code and polarity: 600 gives code 600 & 511 = 88 and inverted 600 /
    // 512 = 1.
    const auto code = static_cast<int16_t>(v & 511);
    const auto inverted = static_cast<int16_t>(v / 512);
    if (side == ToneSide::Rx) {
      r.RxDcs = code;
      r.RxDcsInv = inverted;
    } else {
      r.TxDcs = code;
      r.TxDcsInv = inverted;
    }
  });
}

}  // namespace kd52l
