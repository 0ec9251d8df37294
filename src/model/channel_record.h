#pragma once
// One channel of the radio: the VFO or a memory channel, as the program holds
// it. The fields follow the order and types a data file stores them in.

#include <array>
#include <cstdint>
#include <string>

namespace kd52l {

inline constexpr int kNameLength = 6;
inline constexpr int kChannelSpareSize = 32;

struct ChannelRecord {
  int16_t ChID = 0;      // own table index: 0 the VFO, 1..199 memory channels
  int16_t Valid = 0;     // 1 in use, 0 empty
  int16_t Scan = 0;      // 1 in the scan list
  double RxFre = 0;      // receive frequency, MHz
  double OffsetFre = 0;  // transmit offset magnitude, MHz
  int16_t WN = 0;        // bandwidth 0 12.5 kHz, 1 20 kHz, 2 25 kHz
  int16_t ShiftDir = 0;  // 0 transmit on receive, 1 receive + offset, 2 receive - offset
  int16_t Power = 0;     // 0 low, 1 middle, 2 high
  int16_t TxBan = 0;
  int16_t Reverse = 0;
  int16_t RxDcsInv = 0;  // receive DCS polarity, 0 normal, 1 inverted
  int16_t RxDcsHi = 0;   // bit 8 of RxDcs, derived while converting
  int16_t TxDcsInv = 0;
  int16_t TxDcsHi = 0;  // bit 8 of TxDcs, derived while converting
  int16_t SqlCon = 0;
  int16_t Net = 0;
  int16_t TxCodeType = 0;  // 0 none, 1 CTCSS, 2 DCS
  int16_t RxCodeType = 0;
  int16_t TxCtcss = 0;  // index into the CTCSS table
  int16_t RxCtcss = 0;
  int16_t TxDcs = 0;  // DCS code 0..511
  int16_t RxDcs = 0;
  int16_t RepLock = 0;  // 0 off, 1 repeater, 2 busy
  // Six bytes, held space-padded; one byte per character (Latin-1).
  std::string Name = std::string(kNameLength, ' ');
  // Travels with the record through copies and data files; nothing reads it.
  std::array<uint8_t, kChannelSpareSize> Spare{};

  bool operator==(const ChannelRecord&) const = default;
};

// True for the VFO record.
constexpr bool IsVfo(const ChannelRecord& record) {
  return record.ChID == 0;
}

}  // namespace kd52l
