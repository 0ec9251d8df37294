#pragma once
// The check after a write: which blocks a write sends, a block map that reads
// exactly those back, and where the radio's memory differs from what was
// sent. A radio can acknowledge a block it did not store (a worn memory, a
// cable that garbles after the checksum), so only reading back shows it.

#include <cstdint>
#include <vector>

#include "model/radio_image.h"

namespace kd52l {

// The addresses of the blocks a write with this block map sends, in the
// order it sends them (the engine's walk through the passes, on a copy).
std::vector<int> BlocksToWrite(const BlockMap& blocks, const RadioImage& image);

// Sets `blocks` to read back exactly `addresses`, in one pass.
void MarkBlocksToCheck(BlockMap& blocks, const std::vector<int>& addresses);

struct BlockDifference {
  int block = 0;    // the block's address
  int address = 0;  // its first byte that differs
  uint8_t wrote = 0;
  uint8_t holds = 0;  // what the radio gave back there
};

// For each of `addresses` (in their order) whose bytes in `radio` differ from
// `written`: the block and its first differing byte.
std::vector<BlockDifference> CompareWrittenBlocks(const RadioImage& written,
                                                  const RadioImage& radio,
                                                  const std::vector<int>& addresses);

// What a set of blocks holds of the data, by the radio's memory map: the
// memory channels (1..199, ascending, each once), the VFO, the bitmaps of
// the channels in use and of the channels scanned, the power-on text, the
// function options, the scan settings, and anything else.
struct BlocksContent {
  std::vector<int> channels;
  bool vfo = false;
  bool inUseList = false;
  bool scanList = false;
  bool powerOnText = false;
  bool options = false;
  bool scanSettings = false;
  bool other = false;
};
BlocksContent WhatBlocksHold(const std::vector<int>& addresses);

// The blocks a read of a radio whose memory is `image` takes, in order.
std::vector<int> BlocksOfRead(const RadioImage& image);

// Reading a radio twice: each block's readings are kept until two agree. The
// radio's block checksum is an 8-bit sum, so two changes on the line that
// cancel pass it; two equal readings of a block do not happen by chance.
class ReadAgreement {
 public:
  // The first read: every block it took is still in doubt.
  explicit ReadAgreement(const RadioImage& first);
  // The blocks to read again (in read order); empty when all agree.
  const std::vector<int>& Doubtful() const { return doubtful_; }
  // A reading of the doubtful blocks (other bytes are ignored).
  void Add(const RadioImage& reading);
  // The first read with every agreed block's bytes.
  const RadioImage& Image() const { return image_; }

 private:
  RadioImage image_;
  std::vector<int> doubtful_;
  std::vector<std::vector<std::vector<uint8_t>>> readings_;  // per block index
};

}  // namespace kd52l
