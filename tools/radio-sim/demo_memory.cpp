#include "demo_memory.h"

#include <cstdint>
#include <cstring>

namespace kd52l {

namespace {

struct DemoChannel {
  int number;      // 0 = VFO
  int64_t rx;      // receive frequency in 10 Hz
  int64_t offset;  // transmit offset in 10 Hz
  int shiftDir;    // 0 simplex, 1 +offset, 2 -offset
  int wn;          // 0 12.5 kHz, 1 20 kHz, 2 25 kHz
  int power;       // 0, 1, 2
  bool txBan;
  int txCode, rxCode;  // 0 none, 1 CTCSS, 2 DCS
  int ctcss;           // tone index for both directions
  int dcs;             // DCS code for both directions
  const char* name;
  bool scan;
};

// Two decimal digits per byte, most significant first.
void PutBcd(RadioImage& m, int address, int64_t value) {
  for (int i = 3; i >= 0; --i) {
    const int two = static_cast<int>(value % 100);
    value /= 100;
    m[address + i] = static_cast<uint8_t>((two / 10) << 4 | (two % 10));
  }
}

void PutText(RadioImage& m, int address, const char* text, int width, uint8_t filler) {
  const int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < width; ++i) m[address + i] = i < n ? static_cast<uint8_t>(text[i]) : filler;
}

void PutChannel(RadioImage& m, const DemoChannel& c) {
  const int base = c.number == 0 ? kVfoAddress : (c.number - 1) * 32;
  for (int i = 0; i < 32; ++i) m[base + i] = 0;
  PutBcd(m, base, c.rx);
  PutBcd(m, base + 4, c.offset);
  m[base + 9] = static_cast<uint8_t>(c.wn | c.shiftDir << 2 | c.power << 4 | (c.txBan ? 0x40 : 0));
  m[base + 10] = static_cast<uint8_t>((c.dcs >> 8 & 1) << 1 | (c.dcs >> 8 & 1) << 3);
  m[base + 11] = static_cast<uint8_t>(c.txCode | c.rxCode << 2);
  m[base + 12] = static_cast<uint8_t>(c.ctcss);
  m[base + 13] = static_cast<uint8_t>(c.ctcss);
  m[base + 14] = static_cast<uint8_t>(c.dcs & 0xFF);
  m[base + 15] = static_cast<uint8_t>(c.dcs & 0xFF);
  if (c.name[0] != '\0') {
    PutText(m, base + 17, c.name, 6, 0x20);
  }
  if (c.number > 0) {
    const int k = c.number - 1;
    m[kValidBitmapAddress + k / 8] |= static_cast<uint8_t>(1 << (k % 8));
    if (c.scan) m[kScanBitmapAddress + k / 8] |= static_cast<uint8_t>(1 << (k % 8));
  }
}

// 149 MHz service: narrow, low power, simplex only.
constexpr DemoChannel kEditionA[] = {
    {0, 14902500, 0, 0, 0, 0, false, 0, 0, 9, 19, "", true},
    {1, 14902500, 0, 0, 0, 0, false, 0, 0, 9, 19, "FREE1", true},
    {2, 14903750, 0, 0, 0, 0, false, 1, 1, 9, 19, "FREE2", true},
    {3, 14905000, 0, 0, 0, 0, false, 0, 0, 9, 19, "FREE3", true},
    {4, 14908750, 0, 0, 0, 0, false, 2, 2, 9, 19, "FREE4", false},
    {5, 14910000, 0, 0, 0, 0, false, 0, 0, 9, 19, "FREE5", true},
    {6, 14911250, 0, 0, 0, 0, false, 0, 0, 9, 19, "FREE6", true},
};

// 2 m amateur band and a marine channel for listening.
constexpr DemoChannel kEditionB[] = {
    {0, 14500000, 0, 0, 2, 2, false, 0, 0, 9, 19, "", true},
    {1, 14550000, 0, 0, 2, 2, false, 0, 0, 9, 19, "CALL", true},
    {2, 14560000, 60000, 2, 2, 2, false, 1, 0, 9, 19, "RPT1", true},
    {3, 14480000, 0, 0, 2, 1, false, 0, 0, 9, 19, "APRS", false},
    {4, 14652000, 0, 0, 2, 2, false, 2, 2, 9, 19, "SIMPLX", true},
    {5, 15680000, 0, 0, 2, 0, true, 0, 0, 9, 19, "MARINE", true},
};

}  // namespace

void FillDemoMemory(RadioImage& m, char edition, const char* model, int band) {
  for (int a = kValidBitmapAddress; a < kValidBitmapAddress + 64; ++a) m[a] = 0;
  if (edition == 'B' || edition == 'b') {
    for (const DemoChannel& c : kEditionB) PutChannel(m, c);
  } else {
    for (const DemoChannel& c : kEditionA) PutChannel(m, c);
  }

  // Options: power-on text, step 5 kHz, squelch 3, volume 12, microphone gain 8.
  for (int a = kOptionBlockA; a < kOptionBlockA + 32; ++a) m[a] = 0;
  for (int a = kOptionBlockB; a < kOptionBlockB + 16; ++a) m[a] = 0;
  for (int a = kScanBlock; a < kScanBlock + 16; ++a) m[a] = 0;
  PutText(m, kOptionBlockA, "DEMO", 6, 0x00);
  m[kOptionBlockB + 0x00] = 1;
  m[kOptionBlockB + 0x04] = 3;
  m[kOptionBlockB + 0x05] = 12;
  m[kOptionBlockB + 0x0A] = 8;

  // Information block: what the maker and the dealer stored.
  const uint8_t password[4] = {m[kPasswordAddress + 12], m[kPasswordAddress + 13],
                               m[kPasswordAddress + 14], m[kPasswordAddress + 15]};
  for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; ++a) m[a] = 0x20;
  PutText(m, kInfoBlock, model, 7, 0xFF);
  PutText(m, kInfoBlock + 0x07, "0102", 4, 0xFF);
  m[kInfoBlock + 0x0B] = 0x01;
  m[kInfoBlock + 0x0C] = 0x05;
  m[kInfoBlock + 0x0D] = static_cast<uint8_t>(band);
  for (int a = kInfoBlock + 0x0E; a < kInfoBlock + 0x19; ++a) m[a] = 0x00;
  PutText(m, kInfoBlock + 0x19, "0086", 4, 0xFF);
  for (int a = kInfoBlock + 0x1D; a < kInfoBlock + 0x20; ++a) m[a] = 0x00;
  PutText(m, kInfoBlock + 0x20, "SIM0000000000001", 16, 0x20);
  PutText(m, kInfoBlock + 0x30, "2026-01-15", 16, 0x20);
  PutText(m, kInfoBlock + 0x40, "01-1-E-1", 8, 0x20);
  PutText(m, kInfoBlock + 0x48, "DEMO", 4, 0x20);
  for (int i = 0; i < 4; ++i) m[kPasswordAddress + 12 + i] = password[i];
  PutText(m, kInfoBlock + 0x60, "SIMULATED RADIO", 16, 0x20);
}

}  // namespace kd52l
