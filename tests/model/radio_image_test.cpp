/*
 * Checks the BlockMap, which tracks the image in 16-byte blocks. MarkBlocks sets the mark of each
 * block a byte range touches, and NextMarkedBlock finds the next block with a given mark.
 * ResetBlockMap positions the cursor for a transfer mode, and NextBlock then yields block
 * addresses in transfer order until kNoBlock. TransferProgress turns a sent block into a
 * percentage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/radio_image.h"

namespace kd52l {
namespace {

// Calls NextBlock until it returns kNoBlock, keeping each address in the order it came.
std::vector<int> RunPasses(BlockMap& map, int mode, const RadioImage& image) {
  std::vector<int> order;
  for (int b = map.NextBlock(mode, image); b != kNoBlock; b = map.NextBlock(mode, image)) {
    order.push_back(b);
  }
  return order;
}

// A range is marked block by block, so two bytes from 0x330F straddle 0x3300 and 0x3310.
TEST(BlockMap, MarkBlocksCoversEveryTouchedBlock) {
  struct Case {
    int start, count;
    std::vector<int> marked;
  };
  for (const Case& c : std::vector<Case>{{0x3305, 2, {0x3300}},
                                         {0x330F, 2, {0x3300, 0x3310}},
                                         {0x3240, 64, {0x3240, 0x3250, 0x3260, 0x3270}}}) {
    BlockMap map;
    map.MarkBlocks(c.start, c.count, 1);
    std::vector<int> got;
    for (int k = 0; k < kBlockCount; ++k)
      if (map.marks[k]) got.push_back(k * 16);
    EXPECT_EQ(got, c.marked) << std::hex << c.start;
  }
}

// Searching starts at the given address and includes it; an address at or past 0x4000 finds
// nothing, and so does a search for a mark no block has.
TEST(BlockMap, NextMarkedBlockStopsAtTheEnd) {
  BlockMap map;
  map.MarkBlocks(0x3FF0, 16, 1);
  EXPECT_EQ(map.NextMarkedBlock(0, 1), 0x3FF0);
  EXPECT_EQ(map.NextMarkedBlock(0x3FF0, 1), 0x3FF0);
  EXPECT_EQ(map.NextMarkedBlock(0x4000, 1), kNoBlock);
  EXPECT_EQ(map.NextMarkedBlock(0x5000, 1), kNoBlock);
  EXPECT_EQ(map.NextMarkedBlock(0, 2), kNoBlock);
}

// The cursor starts one block before the first address, at −16. Reading an empty radio moves the
// four bitmap blocks, then 0x1900–0x1910 and the option and scan blocks.
TEST(BlockMap, ReadOfEmptyRadioMovesTenBlocksBitmapsFirst) {
  RadioImage image;
  BlockMap map;
  map.ResetBlockMap(kTransferRead);
  EXPECT_EQ(map.cursor, -16);
  const auto order = RunPasses(map, kTransferRead, image);
  const std::vector<int> expected = {0x3240, 0x3250, 0x3260, 0x3270, 0x1900,
                                     0x1910, 0x3300, 0x3310, 0x3340, 0x3380};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(map.markedCount, 6);
}

// Bit n−1 of the bitmap stands for channel n, and channel n fills two blocks from (n−1)·32. Byte
// 24, bit 6 is bit 198: channel 199 at 198·32 = 0x18C0.
TEST(BlockMap, ReadFollowsTheValidBitmapAscending) {
  RadioImage image;
  image[kValidBitmapAddress] = 0b00000101;       // channels 1 and 3
  image[kValidBitmapAddress + 24] = 0b01000000;  // channel 199
  BlockMap map;
  map.ResetBlockMap(kTransferRead);
  const auto order = RunPasses(map, kTransferRead, image);
  const std::vector<int> expected = {0x3240, 0x3250, 0x3260, 0x3270, 0x0000, 0x0010,
                                     0x0040, 0x0050, 0x18C0, 0x18D0, 0x1900, 0x1910,
                                     0x3300, 0x3310, 0x3340, 0x3380};
  EXPECT_EQ(order, expected);
}

// The marked blocks are 4 for the bitmap, 2 each for the VFO, channel 1 and block A, and 1 each
// for block B and the scan block: 12. Each block sent adds 100/12 percent.
TEST(BlockMap, WriteOfVfoAndChannelOneSendsTwelveBlocksWithProgress) {
  RadioImage image;
  BlockMap map;
  map.ResetBlockMap(kTransferWrite);
  // What the encoders mark for a table with only the VFO and channel 1 in use.
  map.MarkBlocks(kValidBitmapAddress, 64, 1);
  map.MarkBlocks(kVfoAddress, 32, 1);
  map.MarkBlocks(ChannelAddress(1), 32, 1);
  map.MarkBlocks(kOptionBlockA, 32, 1);
  map.MarkBlocks(kOptionBlockB, 16, 1);
  map.MarkBlocks(kScanBlock, 16, 1);
  EXPECT_EQ(map.CountMarkedBlocks(), 12);
  const auto order = RunPasses(map, kTransferWrite, image);
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order.front(), 0x0000);
  EXPECT_EQ(order.back(), 0x3380);
  EXPECT_NEAR(map.TransferProgress(order[0]), 100.0 / 12, 1e-9);
  EXPECT_DOUBLE_EQ(map.TransferProgress(order.back()), 100.0);
}

// The cursor at 0x3CF0 makes 0x3D00 the first of the sixteen information blocks.
TEST(BlockMap, InformationReadMovesSixteenBlocks) {
  RadioImage image;
  BlockMap map;
  map.ResetBlockMap(kTransferInfo);
  EXPECT_EQ(map.cursor, 0x3CF0);
  const auto order = RunPasses(map, kTransferInfo, image);
  ASSERT_EQ(order.size(), 16u);
  EXPECT_EQ(order.front(), 0x3D00);
  EXPECT_EQ(order.back(), 0x3DF0);
}

// An unknown mode clears the marks but leaves the cursor where it was.
TEST(BlockMap, UnknownModeLeavesCursor) {
  BlockMap map;
  map.cursor = 0x120;
  map.marks[3] = 1;
  map.ResetBlockMap(7);
  EXPECT_EQ(map.cursor, 0x120);
  EXPECT_EQ(map.NextMarkedBlock(0, 1), kNoBlock);
}

}  // namespace
}  // namespace kd52l
