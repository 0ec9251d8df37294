/*
 * Maps OptionRecord to and from the option and scan blocks of the image, resets it for new data,
 * and keeps its channel references on channels in use. SetCommDataByOption writes the power-on
 * text, fifteen byte fields, one packed flag byte and the nine used scan settings. It then reports
 * the three blocks to any attached observer and marks them for the write. GetCommDataByOption
 * reads the same addresses back, so a field's address must match in both functions.
 */
#include "model/option_record.h"

#include <algorithm>

#include "model/channel_table.h"
#include "model/encode_observer.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

void ResetOptionRecord(OptionRecord& o) {
  o.PowerOnText = std::string(kPowerOnTextLength, ' ');
  // Both values are saved before the reset below replaces the whole record.
  const int16_t sqlLevel = o.SqlLevel;  // the squelch level survives new data
  const auto scanSettings = o.ScanSettings;
  o = OptionRecord{};
  o.StepIndex = 1;
  o.Volume = 1;
  o.SqlLevel = sqlLevel;
  // Only bytes 9..99 are restored; the nine used settings stay at their reset value of 0.
  std::copy(scanSettings.begin() + kScanSettingsUsed, scanSettings.end(),
            o.ScanSettings.begin() + kScanSettingsUsed);
}

namespace {

// A template lets one rule serve the int16_t MemChannel and the uint8_t scan bytes. stored + 1 is
// computed as int, so a byte of 255 gives 256, outside the range.
template <typename T>
T Repoint(T stored, const ChannelTable& channels) {
  const int n = stored + 1;
  if (n >= 1 && n <= kMemoryChannelCount && channels[n].Valid == 1) return stored;
  // Records are searched in table order, and any record with ChID 0 is passed over. For example, a
  // stored 4 (channel 5, not in use), where the first channel in use is numbered 3, becomes 2.
  for (const ChannelRecord& r : channels.records) {
    if (r.ChID != 0 && r.Valid == 1) return static_cast<T>(r.ChID - 1);
  }
  return 0;
}

}  // namespace

void RepointChannelRefs(OptionRecord& option, const ChannelTable& channels) {
  option.MemChannel = Repoint(option.MemChannel, channels);
  option.ScanSettings[kPriorityCh1] = Repoint(option.ScanSettings[kPriorityCh1], channels);
  option.ScanSettings[kPriorityCh2] = Repoint(option.ScanSettings[kPriorityCh2], channels);
}

void RepointChannelRefs(RadioData& data) {
  RepointChannelRefs(data.header.Option, data.channels);
}

bool SetCommDataByOption(RadioData& data) {
  const OptionRecord o = data.header.Option;
  RadioImage& image = data.image;

  const std::string text = TrimName(o.PowerOnText);
  for (int i = 0; i < kPowerOnTextLength; ++i) {
    image[kOptionBlockA + i] =
        i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(i)]) : 0;
  }

  struct Field {
    int address;
    int16_t value;
  };
  const Field bytes[] = {
      {0x3310, o.SpareOption},  {0x3311, o.MemChannel},  {0x3312, o.BandMemoryA},
      {0x3340, o.StepIndex},    {0x3341, o.KeyTone},     {0x3342, o.Tot},
      {0x3343, o.AutoPowerOff}, {0x3344, o.SqlLevel},    {0x3345, o.Volume},
      {0x3346, o.ScanMethod},   {0x3348, o.DisplayMode}, {0x3349, o.PowerOnMode},
      {0x334A, o.MicGain},      {0x334C, o.TailMode},    {0x334D, o.TailFreq},
  };
  for (const Field& f : bytes) {
    // A value out of range stops the encode here. The text and any earlier fields are already in
    // the image, but no block has been marked.
    if (f.value < 0 || f.value > 255) return false;
    image[f.address] = static_cast<uint8_t>(f.value);
  }

  // One bit each; a flag other than 0 or 1 would switch a neighbouring
  // function of the radio, so it stops the encode like any value that does not
  // fit. Bits 5 and 7 stay 0.
  const int16_t flags[] = {o.BandMemoryB,  o.SqlKey,     o.ChannelMenuOff,
                           o.RealtimeSave, o.InitEnable, o.FunctionLock};
  const int bits[] = {0, 1, 2, 3, 4, 6};
  uint8_t flagByte = 0;
  for (size_t i = 0; i < std::size(flags); ++i) {
    if (flags[i] != 0 && flags[i] != 1) return false;
    // For example, BandMemoryB 1 and FunctionLock 1 give 0x41.
    flagByte = static_cast<uint8_t>(flagByte | flags[i] << bits[i]);
  }
  image[0x334E] = flagByte;

  for (int i = 0; i < kScanSettingsUsed; ++i) {
    image[kScanBlock + i] = o.ScanSettings[static_cast<size_t>(i)];
  }

  static constexpr int kBlocks[][2] = {{kOptionBlockA, 32}, {kOptionBlockB, 16}, {kScanBlock, 16}};
  // The observer hears of each block before any block is marked.
  if (data.encodeObserver) {
    for (const auto& b : kBlocks) data.encodeObserver->OptionBlockEncoded(b[0], b[1]);
  }
  for (const auto& b : kBlocks) data.blocks.MarkBlocks(b[0], b[1], 1);
  return true;
}

void GetCommDataByOption(RadioData& data) {
  OptionRecord& o = data.header.Option;
  const RadioImage& image = data.image;

  std::string text;
  for (int i = 0; i < kPowerOnTextLength; ++i) {
    const uint8_t b = image[kOptionBlockA + i];
    // The text ends at the first byte NameCharAllowed rejects, whatever follows it.
    if (!NameCharAllowed(b)) break;
    text.push_back(static_cast<char>(b));
  }
  o.PowerOnText = PadRight(TrimName(text), kPowerOnTextLength);

  o.SpareOption = image[0x3310];
  o.MemChannel = image[0x3311];
  o.BandMemoryA = image[0x3312];
  o.StepIndex = image[0x3340];
  o.KeyTone = image[0x3341];
  o.Tot = image[0x3342];
  o.AutoPowerOff = image[0x3343];
  o.SqlLevel = image[0x3344];
  o.Volume = image[0x3345];
  o.ScanMethod = image[0x3346];
  o.DisplayMode = image[0x3348];
  o.PowerOnMode = image[0x3349];
  o.MicGain = image[0x334A];
  o.TailMode = image[0x334C];
  o.TailFreq = image[0x334D];

  const uint8_t flags = image[0x334E];
  o.BandMemoryB = flags & 1;
  o.SqlKey = (flags >> 1) & 1;
  o.ChannelMenuOff = (flags >> 2) & 1;
  o.RealtimeSave = (flags >> 3) & 1;
  o.InitEnable = (flags >> 4) & 1;
  o.FunctionLock = (flags >> 6) & 1;

  // Only the nine used settings are read, so bytes 9..99 keep what the record already held.
  for (int i = 0; i < kScanSettingsUsed; ++i) {
    o.ScanSettings[static_cast<size_t>(i)] = image[kScanBlock + i];
  }
}

}  // namespace kd52l
