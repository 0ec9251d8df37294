#pragma once
// Radio memories for the end-to-end tests and the transfer benchmark, built
// byte by byte as a radio holds them (not through the program's encoders), so
// a read checks the program against the radio's own layout.
//
// Only bytes the program also writes are set: a read followed by a write of
// the same data must give the radio back exactly these bytes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/radio_image.h"

namespace kd52l::e2e {

struct MemoryChannel {
  int number;        // 0 the VFO, 1..199
  int64_t rx;        // receive frequency in 10 Hz units
  int64_t offset;    // transmit offset in 10 Hz units
  uint8_t modes;     // byte 9: bandwidth, shift, power, transmit ban, reverse
  uint8_t dcsBits;   // byte 10
  uint8_t toneKind;  // byte 11: transmit tone type, receive tone type << 2
  uint8_t txCtcss, rxCtcss, txDcs, rxDcs;
  std::string name;  // up to 6 of "0".."9", "A".."Z", "-"
  bool scan;
};

inline void PutBcd(RadioImage& m, int address, int64_t value) {
  for (int i = 3; i >= 0; --i) {
    const int two = static_cast<int>(value % 100);
    value /= 100;
    m[address + i] = static_cast<uint8_t>((two / 10) << 4 | (two % 10));
  }
}

inline void PutChannel(RadioImage& m, const MemoryChannel& c) {
  const int base = ChannelAddress(c.number);
  for (int i = 0; i < 32; ++i) m[base + i] = 0;
  PutBcd(m, base, c.rx);
  PutBcd(m, base + 4, c.offset);
  m[base + 9] = c.modes;
  m[base + 10] = c.dcsBits;
  m[base + 11] = c.toneKind;
  m[base + 12] = c.txCtcss;
  m[base + 13] = c.rxCtcss;
  m[base + 14] = c.txDcs;
  m[base + 15] = c.rxDcs;
  for (size_t i = 0; i < 6; ++i) {
    m[base + 17 + static_cast<int>(i)] =
        c.name.empty() ? 0x00 : (i < c.name.size() ? static_cast<uint8_t>(c.name[i]) : 0x20);
  }
  if (c.number > 0) {
    const int k = c.number - 1;
    m[kValidBitmapAddress + k / 8] |= static_cast<uint8_t>(1 << (k % 8));
    if (c.scan) m[kScanBitmapAddress + k / 8] |= static_cast<uint8_t>(1 << (k % 8));
  }
}

// Options and scan settings a user might have set.
inline void PutOptions(RadioImage& m) {
  const uint8_t text[6] = {'H', 'E', 'L', 'L', 'O', 0x00};
  for (int i = 0; i < 6; ++i) m[kOptionBlockA + i] = text[i];
  m[0x3311] = 0;  // memory channel 1
  m[0x3312] = 1;
  const uint8_t b[16] = {4, 1, 6, 2, 5, 14, 1, 0, 2, 1, 9, 0, 3, 1, 0x1B, 0};
  for (int i = 0; i < 16; ++i) m[kOptionBlockB + i] = b[i];
  const uint8_t scan[9] = {1, 3, 0, 0, 2, 10, 20, 30, 40};
  for (int i = 0; i < 9; ++i) m[kScanBlock + i] = scan[i];
}

// The dealer's information block.
inline void PutInformation(RadioImage& m, const std::string& model) {
  auto text = [&](int address, const std::string& t, int width, uint8_t filler) {
    for (int i = 0; i < width; ++i)
      m[address + i] = i < static_cast<int>(t.size()) ? static_cast<uint8_t>(t[i]) : filler;
  };
  text(0x3D00, model, 7, 0xFF);
  text(0x3D07, "0102", 4, 0xFF);
  m[0x3D0B] = 0x01;
  m[0x3D0C] = 0x05;
  m[0x3D0D] = 0x02;
  text(0x3D19, "0086", 4, 0xFF);
  text(0x3D20, "2026011500000042", 16, ' ');
  text(0x3D30, "2026-01-15", 16, ' ');
  text(0x3D40, "01-1-E-1", 8, ' ');
  text(0x3D48, "USER", 4, ' ');
  text(0x3D50, "2026-02-01", 16, ' ');
  text(0x3D60, "DEALER 7", 16, ' ');
  text(0x3D70, "2026-01-20", 16, ' ');
  text(0x3D80, "2026-01-25", 16, ' ');
  text(0x3D90, "SELLER", 16, ' ');
  text(0x3DA0, "NEW BATTERY", 96, ' ');
}

// A radio of edition A (149 MHz service, band variant 0): narrow, low power,
// simplex; a CTCSS and a DCS channel, one out of the scan list.
inline RadioImage EditionAMemory() {
  RadioImage m;
  PutChannel(m, {0, 14902500, 0, 0x00, 0x00, 0x00, 9, 9, 19, 19, "", true});
  PutChannel(m, {1, 14902500, 0, 0x00, 0x00, 0x00, 9, 9, 19, 19, "FREE1", true});
  PutChannel(m, {2, 14903750, 0, 0x00, 0x00, 0x05, 12, 12, 19, 19, "FREE2", true});
  PutChannel(m, {17, 14908750, 0, 0x00, 0x0A, 0x0A, 9, 9, 0x13, 0x13, "D-023", false});
  PutChannel(m, {199, 14911250, 0, 0x00, 0x00, 0x00, 9, 9, 19, 19, "LAST", true});
  PutOptions(m);
  PutInformation(m, "KD52L");
  return m;
}

// A radio of edition B (VHF, band variant 1) with every one of its 199
// channels in use: the most a transfer ever moves.
inline RadioImage FullEditionBMemory() {
  RadioImage m;
  PutChannel(m, {0, 14500000, 0, 0x22, 0x00, 0x00, 9, 9, 19, 19, "", true});
  for (int n = 1; n <= 199; ++n) {
    const int64_t rx = 14400000 + 2500LL * n;  // 144.025 MHz on, 25 kHz apart
    const bool repeater = n % 5 == 0;
    const uint8_t modes = static_cast<uint8_t>(0x02 | (repeater ? 0x08 : 0) | (n % 3) << 4);
    const uint8_t tones = n % 4 == 0 ? 0x05 : (n % 7 == 0 ? 0x0A : 0x00);
    std::string name = "CH" + std::to_string(n);
    PutChannel(m, {n, rx, repeater ? 60000 : 0, modes, 0x00, tones, static_cast<uint8_t>(n % 51),
                   static_cast<uint8_t>(n % 51), 0x13, 0x13, name, n % 2 == 1});
  }
  PutOptions(m);
  PutInformation(m, "MR-412K");
  return m;
}

// The blocks a read requests from a memory, in the order it asks: the four
// bitmap blocks, then the main pass in ascending address order.
inline std::vector<int> BlocksARead(const RadioImage& m) {
  std::vector<int> blocks = {0x3240, 0x3250, 0x3260, 0x3270};
  std::vector<bool> marked(kBlockCount, false);
  auto mark = [&](int address, int count) {
    for (int a = address; a < address + count; a += kBlockSize) marked[a / kBlockSize] = true;
  };
  for (int n = 1; n <= 199; ++n) {
    const int k = n - 1;
    if (m[kValidBitmapAddress + k / 8] & (1 << (k % 8))) mark(ChannelAddress(n), 32);
  }
  mark(kVfoAddress, 32);
  mark(kOptionBlockA, 32);
  mark(kOptionBlockB, 16);
  mark(kScanBlock, 16);
  for (int b = 0; b < kBlockCount; ++b) {
    if (marked[b]) blocks.push_back(b * kBlockSize);
  }
  return blocks;
}

// The blocks a write sends for the same data: the main pass of a read with
// the bitmaps inside it, in ascending address order.
inline std::vector<int> BlocksAWrite(const RadioImage& m) {
  std::vector<int> read = BlocksARead(m);
  std::vector<int> blocks(read.begin() + 4, read.end());
  blocks.insert(blocks.end(), read.begin(), read.begin() + 4);
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

}  // namespace kd52l::e2e
