#include "model/write_check.h"

#include <algorithm>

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

std::vector<int> BlocksOfRead(const RadioImage& image) {
  BlockMap map;
  map.ResetBlockMap(kTransferRead);
  std::vector<int> blocks;
  for (int a = map.NextBlock(kTransferRead, image); a != kNoBlock;
       a = map.NextBlock(kTransferRead, image)) {
    blocks.push_back(a);
  }
  return blocks;
}

namespace {

std::vector<uint8_t> BlockBytes(const RadioImage& image, int address) {
  return std::vector<uint8_t>(image.bytes.begin() + address,
                              image.bytes.begin() + address + kBlockSize);
}

}  // namespace

ReadAgreement::ReadAgreement(const RadioImage& first)
    : image_(first), doubtful_(BlocksOfRead(first)), readings_(kBlockCount) {
  for (int a : doubtful_)
    readings_[static_cast<size_t>(a / kBlockSize)].push_back(BlockBytes(first, a));
}

void ReadAgreement::Add(const RadioImage& reading) {
  std::vector<int> still;
  for (int a : doubtful_) {
    const std::vector<uint8_t> now = BlockBytes(reading, a);
    auto& seen = readings_[static_cast<size_t>(a / kBlockSize)];
    if (std::find(seen.begin(), seen.end(), now) != seen.end()) {
      std::copy(now.begin(), now.end(), image_.bytes.begin() + a);
    } else {
      seen.push_back(now);
      still.push_back(a);
    }
  }
  doubtful_ = std::move(still);
}

BlocksContent WhatBlocksHold(const std::vector<int>& addresses) {
  constexpr int kChannelBytes = 32;
  constexpr int kLastChannel = 199;
  BlocksContent content;
  for (const int a : addresses) {
    if (a >= 0 && a < kLastChannel * kChannelBytes) {
      content.channels.push_back(a / kChannelBytes + 1);
    } else if (a >= kVfoAddress && a < kVfoAddress + kChannelBytes) {
      content.vfo = true;
    } else if (a >= kValidBitmapAddress && a < kScanBitmapAddress) {
      content.inUseList = true;
    } else if (a >= kScanBitmapAddress && a < kScanBitmapAddress + 32) {
      content.scanList = true;
    } else if (a == kOptionBlockA) {
      content.powerOnText = true;  // the text's 6 bytes open the block
    } else if ((a > kOptionBlockA && a < kOptionBlockA + 32) ||
               (a >= kOptionBlockB && a < kOptionBlockB + kBlockSize)) {
      content.options = true;
    } else if (a >= kScanBlock && a < kScanBlock + kBlockSize) {
      content.scanSettings = true;
    } else {
      content.other = true;
    }
  }
  std::sort(content.channels.begin(), content.channels.end());
  content.channels.erase(std::unique(content.channels.begin(), content.channels.end()),
                         content.channels.end());
  return content;
}

}  // namespace kd52l
