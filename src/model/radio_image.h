#pragma once
// The radio's programmable memory as one 16 KiB transfer buffer, and the block
// map that chooses which 16-byte blocks a transfer moves and in what order.

#include <array>
#include <cstdint>
#include <span>

namespace kd52l {

inline constexpr int kImageSize = 0x4000;
inline constexpr int kBlockSize = 16;
inline constexpr int kBlockCount = kImageSize / kBlockSize;  // 1024
inline constexpr int kNoBlock = 0x4000;                      // NextMarkedBlock: none left

// Memory map of the radio.
inline constexpr int kVfoAddress = 0x1900;
inline constexpr int kValidBitmapAddress = 0x3240;
inline constexpr int kScanBitmapAddress = 0x3260;
inline constexpr int kOptionBlockA = 0x3300;
inline constexpr int kOptionBlockB = 0x3340;
inline constexpr int kScanBlock = 0x3380;
inline constexpr int kPasswordAddress = 0x3D40;
inline constexpr int kInfoBlock = 0x3D00;
inline constexpr int kInfoBlockSize = 256;

// Transfer mode: what the current transfer does.
enum TransferMode : int16_t {
  kTransferIdle = 0,
  kTransferRead = 1,
  kTransferWrite = 2,
  kTransferInfo = 3,
  // Reading back the blocks a write has just sent, to compare them: read
  // requests for exactly the blocks marked, nothing decoded.
  kTransferVerify = 4,
};

constexpr int ChannelAddress(int channel) {  // 0 = VFO, 1..199 memory channels
  return channel == 0 ? kVfoAddress : (channel - 1) * 32;
}

struct RadioImage {
  std::array<uint8_t, kImageSize> bytes{};

  void Clear() { bytes.fill(0); }
  uint8_t& operator[](int address) { return bytes.at(static_cast<size_t>(address)); }
  uint8_t operator[](int address) const { return bytes.at(static_cast<size_t>(address)); }
  std::span<uint8_t> Span(int address, int count) {
    return std::span<uint8_t>(bytes).subspan(static_cast<size_t>(address),
                                             static_cast<size_t>(count));
  }
  std::span<const uint8_t> Span(int address, int count) const {
    return std::span<const uint8_t>(bytes).subspan(static_cast<size_t>(address),
                                                   static_cast<size_t>(count));
  }
};

// Mark values: 0 not in this transfer, 1 main pass, 2 first pass (read bitmaps).
class BlockMap {
 public:
  std::array<uint8_t, kBlockCount> marks{};
  int cursor = -16;     // address of the block last handled, -16 before the first
  int markSought = 2;   // mark of the current pass
  int markedCount = 0;  // blocks marked 1, kept for the progress display

  void MarkBlocks(int start, int count, uint8_t mark);
  void ResetBlockMap(int mode);
  int NextMarkedBlock(int from, int mark) const;
  // Second pass of a read: option, scan and VFO blocks plus every channel whose
  // bit is set in the channel-valid bitmap of `image`.
  void MarkReadBlocks(const RadioImage& image);
  int CountMarkedBlocks();
  double TransferProgress(int address) const;

  // Pass structure: the next block to move, advancing passes as they finish.
  // Returns kNoBlock when the last pass is done. `image` feeds MarkReadBlocks
  // when a read moves from the bitmap pass to the main pass.
  int NextBlock(int mode, const RadioImage& image);
};

}  // namespace kd52l
