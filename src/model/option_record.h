#pragma once
// The radio's function options, power-on text and scan settings, with their
// image encoding (option blocks 0x3300 and 0x3340, scan block 0x3380).

#include <array>
#include <cstdint>
#include <string>

namespace kd52l {

struct RadioData;
struct ChannelTable;

inline constexpr int kPowerOnTextLength = 6;
inline constexpr int kScanSettingsSize = 100;

// Positions in ScanSettings. Bytes 9..99 mean nothing to the radio; they are
// held only so that data files give them back unchanged.
enum ScanSetting : int {
  kScanOn = 0,
  kPriorityMode = 1,
  kPriorityCh1 = 2,  // memory channel number minus 1
  kPriorityCh2 = 3,  // memory channel number minus 1
  kRevertChannel = 4,
  kScanBackA = 5,
  kScanBackB = 6,
  kRxResume = 7,
  kTxResume = 8,
  kScanSettingsUsed = 9,
};

struct OptionRecord {
  // Six bytes, held space-padded.
  std::string PowerOnText = std::string(kPowerOnTextLength, ' ');
  int16_t SpareOption = 0;  // carried unchanged, no dialog shows it
  int16_t MemChannel = 0;   // memory channel number minus 1
  int16_t BandMemoryA = 0;
  int16_t StepIndex = 0;
  int16_t KeyTone = 0;
  int16_t Tot = 0;
  int16_t MicGain = 0;
  int16_t AutoPowerOff = 0;
  int16_t SqlLevel = 0;
  int16_t Volume = 0;
  int16_t ScanMethod = 0;
  int16_t DisplayMode = 0;
  int16_t PowerOnMode = 0;
  int16_t TailMode = 0;
  int16_t TailFreq = 0;
  int16_t BandMemoryB = 0;
  int16_t SqlKey = 0;
  int16_t ChannelMenuOff = 0;
  int16_t RealtimeSave = 0;
  int16_t InitEnable = 0;
  int16_t FunctionLock = 0;
  std::array<uint8_t, kScanSettingsSize> ScanSettings{};

  bool operator==(const OptionRecord&) const = default;
};

// Defaults of new data: empty power-on text, StepIndex 1, Volume 1, the other
// numbers and the nine scan settings 0. SqlLevel keeps its value, and so do
// ScanSettings bytes 9..99.
void ResetOptionRecord(OptionRecord& option);

// Keeps MemChannel and the two priority channels on memory channels in use:
// a reference to a channel not in use moves to the first memory channel in
// use, or to channel 1 when there is none. A stored reference outside the
// memory channels (negative, or 199 and above) counts as a channel not in use.
void RepointChannelRefs(OptionRecord& option, const ChannelTable& channels);
void RepointChannelRefs(RadioData& data);

// Option record to image; marks the option and scan blocks for the write.
// Returns false, having stopped at once and marked nothing, when a value does
// not fit its byte or a one-bit flag is not 0 or 1.
bool SetCommDataByOption(RadioData& data);
// Image to option record after a read; never fails.
void GetCommDataByOption(RadioData& data);

}  // namespace kd52l
