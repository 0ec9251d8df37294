#pragma once
// A data file carries no checksum, so a damaged one can hold values the radio
// cannot mean: a channel far outside the band, a tone index beyond the tone
// table, a setting beyond its list. CheckData finds them, field by field, so
// Open can say which channels are damaged while still showing the file, and
// Write can refuse to send them to the radio.
//
// Two kinds: what only a damaged file can hold (a name byte no radio shows, a
// number that no byte or bit of the radio's memory can carry) is refused; a
// setting outside its list that a radio's own memory can still give back
// (every byte is possible there, and the dialogs keep such a value as it is)
// is a warning: the user decides whether to write it.

#include <cstdint>
#include <string>
#include <vector>

#include "model/radio_data.h"

namespace kd52l {

// The fields of a channel record that carry a meaning the radio checks.
enum class DataField {
  ChannelNumber,  // ChID: the record's own number
  InUse,          // Valid
  Scan,
  RxFrequency,
  TxFrequency,  // receive frequency with the offset in its direction
  Offset,       // OffsetFre
  ShiftDirection,
  Bandwidth,  // WN
  Power,
  LockMode,  // RepLock
  TxBan,
  Reverse,
  Net,
  SqlCon,
  RxToneType,
  TxToneType,
  RxCtcss,
  TxCtcss,
  RxDcs,
  TxDcs,
  RxDcsPolarity,
  TxDcsPolarity,
  // The function options (channel kOptionsProblem), each against its list.
  OptionStep,
  OptionTot,
  OptionAutoPowerOff,
  OptionSqlLevel,
  OptionScanMethod,
  OptionDisplayMode,
  OptionTailMode,
  OptionTailFreq,
  OptionSqlKey,
  OptionBandMemoryA,
  OptionBandMemoryB,
  OptionKeyTone,
  OptionPowerOnMode,
  OptionRealtimeSave,
  OptionChannelMenuOff,
  OptionInitEnable,
  OptionFunctionLock,
  // Added later; named from their own message numbers.
  ChannelName,
  OptionPowerOnText,
  OptionMicGain,
  OptionVolume,
  OptionMemChannel,
  ScanOn,
  ScanPriorityMode,
  ScanPriorityChannel1,
  ScanPriorityChannel2,
  ScanRevertChannel,
  ScanBackA,
  ScanBackB,
  ScanRxResume,
  ScanTxResume,
};
inline constexpr DataField kFirstLaterField = DataField::ChannelName;
inline constexpr DataField kFirstOptionField = DataField::OptionStep;

// The `channel` of a problem in the function options rather than a channel.
inline constexpr int kOptionsProblem = -1;

struct DataProblem {
  int channel = 0;  // table index: 0 the VFO, 1..199 the memory channels; or kOptionsProblem
  DataField field = DataField::ChannelNumber;
  double value = 0;  // what the record holds (a frequency in MHz; a name's first odd byte)
  // A value a radio's memory can hold: warned about, not refused.
  bool warning = false;

  bool operator==(const DataProblem&) const = default;
};

// Every field of the channel table outside its meaningful range, in channel
// order and, within a channel, in field order; then the function options
// outside their lists (the values the function settings window offers). Frequencies are checked
// against the current band's limits (data.band); a channel not in use is
// checked only for its number and in-use flag, since nothing else of it
// reaches the radio.
std::vector<DataProblem> CheckData(const RadioData& data);
// The same check for one record (table index 0..199), for the grid's marks.
std::vector<DataProblem> CheckChannel(const RadioData& data, int channel);

// Data of a band variant the edition has no band plan for (edition A keeps
// such a variant as "Unknown Band", with the limits of the band before it):
// their frequencies are checked against limits that are not theirs, so a
// refusal of them names the band rather than the frequencies.
bool BandUnknown(const RadioData& data);

// True for the fields that hold a frequency (the value is in MHz).
bool IsFrequencyField(DataField field);

// The problems that stop a write (refusals) and those the user may accept.
std::vector<DataProblem> Refusals(const std::vector<DataProblem>& problems);
std::vector<DataProblem> Warnings(const std::vector<DataProblem>& problems);

}  // namespace kd52l
