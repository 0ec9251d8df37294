#include "model/write_check.h"

namespace kd52l {

std::vector<int> BlocksToWrite(const BlockMap& blocks, const RadioImage& image) {
  BlockMap walk = blocks;
  std::vector<int> order;
  for (int block = walk.NextBlock(kTransferWrite, image); block != kNoBlock;
       block = walk.NextBlock(kTransferWrite, image)) {
    order.push_back(block);
  }
  return order;
}

void MarkBlocksToCheck(BlockMap& blocks, const std::vector<int>& addresses) {
  blocks.marks.fill(0);
  for (int address : addresses) blocks.MarkBlocks(address, kBlockSize, 1);
  blocks.markSought = 1;
  blocks.cursor = -kBlockSize;
  blocks.CountMarkedBlocks();
}

std::vector<BlockDifference> CompareWrittenBlocks(const RadioImage& written,
                                                  const RadioImage& radio,
                                                  const std::vector<int>& addresses) {
  std::vector<BlockDifference> differences;
  for (int block : addresses) {
    for (int a = block; a < block + kBlockSize && a < kImageSize; ++a) {
      if (radio[a] == written[a]) continue;
      differences.push_back({block, a, written[a], radio[a]});
      break;
    }
  }
  return differences;
}

}  // namespace kd52l
