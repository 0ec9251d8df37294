#pragma once
// The VFO and the 199 memory channels, their image encoding (32 bytes per
// channel plus the in-use and scan bitmaps) and the record operations behind
// the grid's row commands.

#include <array>
#include <string>

#include "model/channel_record.h"

namespace kd52l {

struct RadioData;

inline constexpr int kChannelCount = 200;  // index 0 the VFO, 1..199 memory channels
inline constexpr int kMemoryChannelCount = 199;
inline constexpr int kChannelSize = 32;

struct ChannelTable {
  ChannelTable() {
    for (int i = 0; i < kChannelCount; ++i)
      records[static_cast<size_t>(i)].ChID = static_cast<int16_t>(i);
  }
  std::array<ChannelRecord, kChannelCount> records;

  // Index 0..199; any other index is a programming error (throws).
  ChannelRecord& operator[](int index) { return records.at(static_cast<size_t>(index)); }
  const ChannelRecord& operator[](int index) const {
    return records.at(static_cast<size_t>(index));
  }

  bool operator==(const ChannelTable&) const = default;
};

// What a row operation did. The refusals are silent for the user; the caller
// may still want to know (e.g. to skip a redraw).
enum class ChannelEdit {
  Done,
  RefusedVfo,          // the VFO cannot be taken out of use
  RefusedLastChannel,  // at least one memory channel stays in use
  ClipboardEmpty,      // nothing was copied or cut since the data were reset
};

// Every record: ChID = its index, not in use, not in scan; other fields kept.
void ResetChannelTable(ChannelTable& table);
// New data: ResetChannelTable, then the VFO and channel 1 in use at the band's
// default frequency with every other field at its default.
void DefaultChannelTable(RadioData& data);
// Puts `channel` into use at `fre` with the edition's defaults (ChID, the DCS
// high bits and Spare are kept), then keeps the option references on channels
// in use.
void SetChannelDefaults(RadioData& data, int channel, double fre);
// Memory channels (not the VFO) in use.
int CountValidChannels(const ChannelTable& table);

// The clipboard gets the whole record (and only it) and counts as filled.
void CopyChannel(RadioData& data, int channel);
// CopyChannel, then DeleteChannel; the clipboard is filled even when the delete
// is refused.
ChannelEdit CutChannel(RadioData& data, int channel);
// The (first) clipboard record into `channel` under that channel's ChID; a
// clipboard holding an empty record deletes the channel instead (with the
// delete's refusals). Does nothing while the clipboard is not filled.
ChannelEdit PasteChannel(RadioData& data, int channel);
// The same with `record` in place of the clipboard's.
ChannelEdit PasteChannelRecord(RadioData& data, int channel, const ChannelRecord& record);
// Takes `channel` out of use (Valid 0, Scan 0, other fields kept), except the
// VFO and the last memory channel in use.
ChannelEdit DeleteChannel(RadioData& data, int channel);

// Grid row 0 holds the column captions; channel ChID is shown on row ChID + 1.
constexpr int RowOfChannel(int chId) {
  return chId + 1;
}
constexpr int ChannelOfRow(int row) {
  return row - 1;
}
// "VFO" for 0, otherwise the channel number.
std::string ChannelLabel(int chId);

// Channel table to image (the image has been cleared): bitmaps, VFO and every
// channel in use, marking what it wrote for the write. In the 149 MHz layout of
// the edition that has one, bandwidth, power, shift, net and reverse of every
// record are first set to 0 in the table itself; the DCS high bits of every
// record written are derived from its codes. Returns false, having stopped
// at once, when a field does not fit its place in the image (a data file can
// carry such values); nothing may be sent then.
bool SetCommDataByFrequency(RadioData& data);
// Image to channel table after a read. Never fails: a channel whose receive
// digits are not decimal comes out empty.
void GetCommDataByFrequency(RadioData& data);

}  // namespace kd52l
