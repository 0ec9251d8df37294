/*
 * Drives a transfer with one mark per block of the image. ResetBlockMap sets the marks and cursor
 * for a mode. Repeated NextBlock calls then return block addresses, first those marked 2, then
 * those marked 1. TransferProgress reports the share of blocks marked 1 reached so far.
 */
#include "model/radio_image.h"

namespace kd52l {

void BlockMap::MarkBlocks(int start, int count, uint8_t mark) {
  const int first = start / kBlockSize;
  const int last = (start + count - 1) / kBlockSize;
  // at() checks each block index against the size of the map.
  for (int k = first; k <= last; ++k) marks.at(static_cast<size_t>(k)) = mark;
}

void BlockMap::ResetBlockMap(int mode) {
  marks.fill(0);
  markSought = 2;
  switch (mode) {
    case kTransferRead:
      MarkBlocks(kValidBitmapAddress, 64, 2);
      // A negative cursor makes the first search start at block 0, because NextMarkedBlock treats
      // a negative start as 0.
      cursor = -16;
      break;
    case kTransferWrite:
      cursor = -16;
      break;
    case kTransferInfo:
      MarkBlocks(kInfoBlock, kInfoBlockSize, 1);
      // The cursor sits one block before the information block, so the search begins at that
      // block.
      cursor = kInfoBlock - kBlockSize;
      break;
    default:
      break;
  }
}

int BlockMap::NextMarkedBlock(int from, int mark) const {
  for (int k = from < 0 ? 0 : from / kBlockSize; k < kBlockCount; ++k) {
    if (marks[static_cast<size_t>(k)] == mark) return k * kBlockSize;
  }
  return kNoBlock;
}

void BlockMap::MarkReadBlocks(const RadioImage& image) {
  MarkBlocks(kOptionBlockA, 32, 1);
  MarkBlocks(kOptionBlockB, 16, 1);
  MarkBlocks(kScanBlock, 16, 1);
  MarkBlocks(kVfoAddress, 32, 1);
  for (int n = 1; n <= 199; ++n) {
    const int byte = image[kValidBitmapAddress + (n - 1) / 8];
    // Channel n is bit (n-1)%8 of byte (n-1)/8, so channel 10 is bit 1 of the second byte.
    if (byte & (1 << ((n - 1) % 8))) MarkBlocks(ChannelAddress(n), 32, 1);
  }
  CountMarkedBlocks();
}

int BlockMap::CountMarkedBlocks() {
  int count = 0;
  for (uint8_t m : marks) count += (m == 1);
  markedCount = count;
  return count;
}

double BlockMap::TransferProgress(int address) const {
  if (markedCount == 0) return 0.0;
  int done = 0;
  const int last = address / kBlockSize;
  for (int k = 0; k <= last && k < kBlockCount; ++k) done += (marks[static_cast<size_t>(k)] == 1);
  return done * 100.0 / markedCount;
}

int BlockMap::NextBlock(int mode, const RadioImage& image) {
  for (;;) {
    const int block = NextMarkedBlock(cursor + kBlockSize, markSought);
    if (block < kNoBlock) {
      cursor = block;
      return block;
    }
    --markSought;
    if (markSought <= 0) return kNoBlock;
    // The blocks marked 1 for a read come from the bitmap in the image, so they are marked only
    // after every block marked 2 has been handed out.
    if (markSought == 1 && mode == kTransferRead) MarkReadBlocks(image);
    cursor = -16;
  }
}

}  // namespace kd52l
