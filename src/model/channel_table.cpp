/*
 * Holds the record operations on the VFO and the 199 memory channels, and the conversion between
 * that table and the radio image. The row operations edit data.channels and the clipboard. The
 * delete, paste and default setters then call RepointChannelRefs so the option references stay
 * valid. SetCommDataByFrequency writes the in-use and scan bitmaps and 32-byte records, refusing
 * any field wider than its bits and marking the blocks it wrote. GetCommDataByFrequency reverses
 * this with the same bit positions, field by field, and fills in only the channels whose bitmap
 * bit is set and whose receive digits decode.
 */
#include "model/channel_table.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "model/band_plan.h"
#include "model/encode_observer.h"
#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

// A read starts from this, so every channel the image does not supply ends up out of use.
void ResetChannelTable(ChannelTable& table) {
  for (int i = 0; i < kChannelCount; ++i) {
    ChannelRecord& r = table[i];
    r.ChID = static_cast<int16_t>(i);
    r.Valid = 0;
    r.Scan = 0;
  }
}

void DefaultChannelTable(RadioData& data) {
  ResetChannelTable(data.channels);
  // The VFO and channel 1 share the band's default frequency; channels 2..199 stay empty, so one
  // memory channel is in use.
  const double f0 = DefaultChannelFrequency(data.band);
  SetChannelDefaults(data, 0, f0);
  SetChannelDefaults(data, 1, f0);
}

void SetChannelDefaults(RadioData& data, int channel, double fre) {
  ChannelRecord& r = data.channels[channel];
  r.Valid = 1;
  r.Scan = 1;
  r.RxFre = fre;
  r.OffsetFre = 0;
  // Bandwidth and power come from the edition profile, not from constants.
  r.WN = data.profile->defaultWN;
  r.ShiftDir = 0;
  r.Power = data.profile->defaultPower;
  r.TxBan = 0;
  r.Reverse = 0;
  r.RxDcsInv = 0;
  r.TxDcsInv = 0;
  r.SqlCon = 0;
  r.Net = 0;
  r.TxCodeType = 0;
  r.RxCodeType = 0;
  r.TxCtcss = kDefaultCtcss;
  r.RxCtcss = kDefaultCtcss;
  r.TxDcs = kDefaultDcs;
  r.RxDcs = kDefaultDcs;
  r.RepLock = 0;
  r.Name = std::string(kNameLength, ' ');
  RepointChannelRefs(data);
}

int CountValidChannels(const ChannelTable& table) {
  int count = 0;
  // Starts at 1 so the VFO is never counted; only Valid == 1 counts, not other non-zero values.
  for (int i = 1; i < kChannelCount; ++i) count += table[i].Valid == 1;
  return count;
}

void CopyChannel(RadioData& data, int channel) {
  // assign(1, …) replaces any multi-row clipboard with this single record.
  data.clipboard.assign(1, data.channels[channel]);
  data.clipboardFilled = true;
}

ChannelEdit CutChannel(RadioData& data, int channel) {
  CopyChannel(data, channel);
  const ChannelEdit result = DeleteChannel(data, channel);
  // A refused delete returns before its own RepointChannelRefs, so this call still runs in that
  // case.
  RepointChannelRefs(data);
  return result;
}

ChannelEdit PasteChannel(RadioData& data, int channel) {
  if (!data.clipboardFilled || data.clipboard.empty()) return ChannelEdit::ClipboardEmpty;
  return PasteChannelRecord(data, channel, data.clipboard.front());
}

ChannelEdit PasteChannelRecord(RadioData& data, int channel, const ChannelRecord& record) {
  ChannelEdit result = ChannelEdit::Done;
  // Any non-zero Valid pastes the whole record, with ChID reset to the target place; an empty
  // record becomes a delete with the delete's refusals.
  if (record.Valid != 0) {
    ChannelRecord& r = data.channels[channel];
    r = record;
    r.ChID = static_cast<int16_t>(channel);
  } else {
    result = DeleteChannel(data, channel);
  }
  RepointChannelRefs(data);
  return result;
}

ChannelEdit DeleteChannel(RadioData& data, int channel) {
  ChannelRecord& r = data.channels[channel];
  if (channel == 0) return ChannelEdit::RefusedVfo;
  // With fewer than two channels in use, every memory channel delete is refused, even one aimed at
  // a channel that is already empty.
  if (CountValidChannels(data.channels) < 2) return ChannelEdit::RefusedLastChannel;
  r.Valid = 0;
  r.Scan = 0;
  RepointChannelRefs(data);
  return ChannelEdit::Done;
}

std::string ChannelLabel(int chId) {
  return chId == 0 ? "VFO" : std::to_string(chId);
}

// ---- Image encoding ---------------------------------------------------------

namespace {

constexpr bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// For example, bit 3 gives mask 0x08, which is ORed in to set the bit or ANDed out to clear it.
void SetBit(RadioImage& image, int address, int bit, bool on) {
  const auto mask = static_cast<uint8_t>(1u << bit);
  image[address] = static_cast<uint8_t>(on ? (image[address] | mask) : (image[address] & ~mask));
}

// The 32 bytes of one channel in use. Every field must fit the bits the layout
// gives it: a wider value would spill into a neighbouring setting of the radio.
bool EncodeChannel(ChannelRecord& r, RadioImage& image, int base) {
  const auto rx = PackFre(r.RxFre);
  const auto offset = PackFre(r.OffsetFre);
  // If either frequency fails to pack, nothing of this channel is written and the whole encode
  // fails.
  if (!rx || !offset) return false;
  // The limits are the bit widths below: two bits for 0..3, one bit for flags, nine bits of DCS
  // for 0..511, and a whole byte for 0..255.
  if (!InRange(r.WN, 0, 3) || !InRange(r.ShiftDir, 0, 3) || !InRange(r.Power, 0, 3) ||
      !InRange(r.TxBan, 0, 1) || !InRange(r.Reverse, 0, 1) || !InRange(r.TxDcsInv, 0, 1) ||
      !InRange(r.RxDcsInv, 0, 1) || !InRange(r.SqlCon, 0, 1) || !InRange(r.Net, 0, 1) ||
      !InRange(r.TxDcs, 0, 511) || !InRange(r.RxDcs, 0, 511) || !InRange(r.TxCodeType, 0, 3) ||
      !InRange(r.RxCodeType, 0, 3) || !InRange(r.TxCtcss, 0, 255) || !InRange(r.RxCtcss, 0, 255) ||
      !InRange(r.RepLock, 0, 255)) {
    return false;
  }
  // The high DCS bits are derived here, as the radio splits the code.
  r.TxDcsHi = static_cast<int16_t>(r.TxDcs >> 8);
  r.RxDcsHi = static_cast<int16_t>(r.RxDcs >> 8);

  // Receive frequency goes in bytes 0..3, offset in 4..7, packed flags in 9..11, tones and lock in
  // 12..16, and the name from 17; byte 8 is not written.
  std::span<uint8_t> out = image.Span(base, kChannelSize);
  std::copy(rx->begin(), rx->end(), out.begin());
  std::copy(offset->begin(), offset->end(), out.begin() + 4);
  // Bandwidth takes bits 0-1, shift 2-3, power 4-5, transmit ban bit 6 and reverse bit 7.
  out[9] =
      static_cast<uint8_t>(r.WN | r.ShiftDir << 2 | r.Power << 4 | r.TxBan << 6 | r.Reverse << 7);
  out[10] = static_cast<uint8_t>(r.TxDcsInv | r.TxDcsHi << 1 | r.RxDcsInv << 2 | r.RxDcsHi << 3 |
                                 r.SqlCon << 4 | r.Net << 5);
  out[11] = static_cast<uint8_t>(r.TxCodeType | r.RxCodeType << 2);
  out[12] = static_cast<uint8_t>(r.TxCtcss);
  out[13] = static_cast<uint8_t>(r.RxCtcss);
  out[14] = static_cast<uint8_t>(r.TxDcs & 0xFF);
  out[15] = static_cast<uint8_t>(r.RxDcs & 0xFF);
  out[16] = static_cast<uint8_t>(r.RepLock);
  const auto name = NameToBytes(r.Name);
  std::copy(name.begin(), name.end(), out.begin() + 17);
  return true;
}

}  // namespace

bool SetCommDataByFrequency(RadioData& data) {
  ChannelTable& table = data.channels;
  // The 149 MHz service allows only narrow, low-power simplex channels.
  if (data.profile->freeNetEncodeStep && data.band.variant == 0) {
    // Every record, empty ones too, is changed before encoding, and the change stays in the table.
    for (ChannelRecord& r : table.records) {
      r.WN = 0;
      r.Power = 0;
      r.ShiftDir = 0;
      r.Net = 0;
      r.Reverse = 0;
    }
  }
  EncodeObserver* observer = data.encodeObserver;
  if (observer) observer->ChannelBitmapsEncoding(kValidBitmapAddress, 64);
  data.blocks.MarkBlocks(kValidBitmapAddress, 64, 1);

  for (ChannelRecord& r : table.records) {
    int base = 0;
    // The VFO has no bitmap bit; its address is always marked, and its bytes are written only when
    // Valid is non-zero.
    if (r.ChID == 0) {
      base = kVfoAddress;
      data.blocks.MarkBlocks(kVfoAddress, kChannelSize, 1);
    } else {
      // ChID decides the address, so a bad ChID or Valid stops the encode before anything of this
      // record is written.
      if (!InRange(r.ChID, 1, kMemoryChannelCount) || !InRange(r.Valid, 0, 1)) return false;
      if (r.Valid == 1 && !InRange(r.Scan, 0, 1)) return false;
      const int k = r.ChID - 1;
      // For example, ChID 9 gives k 8, base 256, and bit 0 of the second bitmap byte.
      base = k * kChannelSize;
      SetBit(data.image, kValidBitmapAddress + k / 8, k % 8, r.Valid == 1);
      // The scan bit is set only for a channel in use.
      SetBit(data.image, kScanBitmapAddress + k / 8, k % 8, (r.Scan & r.Valid) != 0);
      if (r.Valid == 1) {
        if (observer) observer->ChannelEncoding(r, base, kChannelSize);
        // An empty memory channel gets only its bitmap bits; its bytes and blocks are left as they
        // are.
        data.blocks.MarkBlocks(base, kChannelSize, 1);
      }
    }
    // Returns at once, so records already encoded stay in the image.
    if (r.Valid != 0 && !EncodeChannel(r, data.image, base)) return false;
  }
  return true;
}

void GetCommDataByFrequency(RadioData& data) {
  ChannelTable& table = data.channels;
  const RadioImage& image = data.image;
  ResetChannelTable(table);
  for (int n = 0; n < kChannelCount; ++n) {
    ChannelRecord& r = table[n];
    const int base = ChannelAddress(n);
    // The VFO has no bitmap bits, so it counts as in use and scanned until its digits say
    // otherwise.
    int16_t inUse = 1, scan = 1;
    if (n != 0) {
      const int k = n - 1;
      // Channel 12 gives k 11: bit 3 of the second byte.
      inUse = (image[kValidBitmapAddress + k / 8] >> (k % 8)) & 1;
      scan = (image[kScanBitmapAddress + k / 8] >> (k % 8)) & 1;
    }
    r.Valid = inUse;
    if (inUse != 1) continue;
    r.Scan = scan;
    const std::span<const uint8_t> in = image.Span(base, kChannelSize);
    const double rx = UnpackFre(in.subspan<0, 4>());
    // Never-written or damaged digits: the channel is empty. A VFO of 0 MHz
    // is how a VFO not in use is written: it reads back as not in use, so
    // the data read can be written again as they were.
    if (std::isnan(rx) || (n == 0 && rx == 0)) {
      r.Valid = 0;
      continue;
    }
    r.RxFre = rx;
    const double offset = UnpackFre(in.subspan<4, 4>());
    // Bad offset digits read as 0, and the channel is kept.
    r.OffsetFre = std::isnan(offset) ? 0 : offset;
    r.WN = in[9] & 3;
    r.ShiftDir = (in[9] >> 2) & 3;
    r.Power = (in[9] >> 4) & 3;
    r.TxBan = (in[9] >> 6) & 1;
    r.Reverse = (in[9] >> 7) & 1;
    r.TxDcsInv = in[10] & 1;
    r.TxDcsHi = (in[10] >> 1) & 1;
    r.RxDcsInv = (in[10] >> 2) & 1;
    r.RxDcsHi = (in[10] >> 3) & 1;
    r.SqlCon = (in[10] >> 4) & 1;
    r.Net = (in[10] >> 5) & 1;
    r.TxCodeType = in[11] & 3;
    r.RxCodeType = (in[11] >> 2) & 3;
    r.TxCtcss = in[12];
    r.RxCtcss = in[13];
    // The inverse of the encode: high bit times 256 plus the low byte.
    r.TxDcs = static_cast<int16_t>(r.TxDcsHi * 256 + in[14]);
    r.RxDcs = static_cast<int16_t>(r.RxDcsHi * 256 + in[15]);
    r.RepLock = in[16];
    // The name comes from the 6 bytes at 17 and is padded to kNameLength.
    r.Name = PadRight(NameFromBytes(in.subspan<17, 6>()), kNameLength);
  }
}

}  // namespace kd52l
