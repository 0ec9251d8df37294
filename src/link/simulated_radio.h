#pragma once
// A radio of either edition behind its programming cable, in memory: it echoes
// every byte it is sent and answers the programming protocol from a 16 KiB
// memory image. The unit tests drive it directly; tools/radio-sim puts it on a
// pseudo-terminal. Fault switches let tests provoke every failure the program
// must survive.
//
// (Interface agreed between the engine and the simulator; the engine's
// engineer completes it and may extend the options.)

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/radio_image.h"

namespace kd52l {

struct SimulatedRadioOptions {
  std::string model = "KD52L";   // up to 7 ASCII characters; shorter ones are padded with 0xFF
  uint8_t bandVariant = 0;
  std::string version = "V100";  // 4 ASCII characters
  std::string makerCode = "KD";  // two ASCII letters before 0x06 in the PROGRAM acknowledgement

  // Faults.
  bool silent = false;           // echoes, but never answers
  int dropReplies = 0;           // the next N replies are not sent (echo still comes)
  int badChecksums = 0;          // the next N block replies carry a wrong checksum
  int resendRequests = 0;        // the next N write blocks are answered 0x0A (resend) first
  bool answerEnd = true;         // false: "END" gets no acknowledgement
  int ignoreWriteBlocks = 0;     // the next N write blocks are acknowledged but not stored
};

class SimulatedRadio {
 public:
  explicit SimulatedRadio(SimulatedRadioOptions options = {});

  SimulatedRadioOptions& options() { return options_; }
  RadioImage& memory() { return memory_; }
  const RadioImage& memory() const { return memory_; }
  // Sets the password the radio keeps at 0x3D4C..0x3D4F (empty: 0xFF bytes).
  void SetPassword(const std::string& password);

  // Bytes the program sent; returns what arrives back on the program's receive
  // line: the cable's echo of those bytes, then any reply the radio makes.
  std::vector<uint8_t> Feed(std::span<const uint8_t> bytes);

  // Frames the radio understood, in order ("PROGRAM", "ID", "R 3D40", "W 0000", "END").
  const std::vector<std::string>& log() const { return log_; }

 private:
  SimulatedRadioOptions options_;
  RadioImage memory_;
  std::vector<uint8_t> pending_;  // bytes of a frame not yet complete
  std::vector<std::string> log_;
  bool programming_ = false;
};

}  // namespace kd52l
