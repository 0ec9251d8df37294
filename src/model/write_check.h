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

}  // namespace kd52l
