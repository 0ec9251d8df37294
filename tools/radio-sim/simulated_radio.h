#pragma once
// A radio of either edition behind its programming cable, in memory: it echoes
// every byte it is sent and answers the programming protocol from a 16 KiB
// memory image. The unit tests drive it directly; tools/radio-sim puts it on a
// pseudo-terminal. Fault switches let tests provoke every failure the program
// must survive.
//
// Frames it understands (everything big-endian, bytes in hex):
//   "PROGRAM"                      -> maker code (two letters), 06; enters programming mode
//   02                             -> "I", model (7), band variant, version (4), 2 spare, 06
//   "R" addrHi addrLo n            -> "W" addrHi addrLo n, n data bytes, checksum, 06
//   "W" addrHi addrLo n data csum 06 -> 06 (stored) or 0A (checksum wrong: send it again)
//   "END"                          -> 06; leaves programming mode
// The checksum is the sum of address, length and data bytes, modulo 256.
// Outside programming mode only "PROGRAM" is answered; bytes that start no
// frame are skipped one at a time, so the radio finds the next frame again.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/radio_image.h"

namespace kd52l {

struct EditionProfile;

struct SimulatedRadioOptions {
  std::string model =
      "KD52L";  // up to 7 ASCII characters; shorter ones are padded with modelFiller
  uint8_t bandVariant = 0;
  std::string version = "V100";  // 4 ASCII characters; shorter ones are padded with 0xFF
  std::string makerCode = "KD";  // two ASCII letters before 0x06 in the PROGRAM acknowledgement
  uint8_t modelFiller = 0xFF;    // what fills the model field after a short model (0xFF or 0x00)

  // Faults.
  bool silent = false;        // echoes, but never answers
  int dropReplies = 0;        // the next N replies are not sent (echo still comes)
  int badChecksums = 0;       // the next N block replies carry a wrong checksum
  int resendRequests = 0;     // the next N write blocks are answered 0x0A (resend) first
  bool alwaysResend = false;  // every write block is answered 0x0A, for ever
  bool answerEnd = true;      // false: "END" gets no acknowledgement
  int ignoreWriteBlocks = 0;  // the next N write blocks are acknowledged but not stored
  // The line itself. Nothing comes back at all (the cable is not in the radio,
  // or a dead cable): no echo, no answer.
  bool noEcho = false;
  // A loose plug: every byte comes back corrupted, and the radio hears only
  // noise, so it never answers.
  bool garbageEcho = false;
};

// What the program's receive line gets back for the bytes it sent.
struct RadioOutput {
  std::vector<uint8_t> echo;   // the cable's copy of the bytes sent, always all of them
  std::vector<uint8_t> reply;  // the radio's answers to the frames those bytes completed
};

class SimulatedRadio {
 public:
  explicit SimulatedRadio(SimulatedRadioOptions options = {});
  // A radio that passes the identity check of the given edition: its model
  // string, the edition's start band variant and version "V100".
  static SimulatedRadioOptions OptionsFor(const EditionProfile& profile);

  SimulatedRadioOptions& options() { return options_; }
  RadioImage& memory() { return memory_; }
  const RadioImage& memory() const { return memory_; }
  // Sets the password the radio keeps at 0x3D4C..0x3D4F (empty: 0xFF bytes).
  void SetPassword(const std::string& password);

  // Bytes the program sent; returns what arrives back on the program's receive
  // line: the cable's echo of those bytes, then any reply the radio makes.
  std::vector<uint8_t> Feed(std::span<const uint8_t> bytes);
  // The same, with the echo and the reply kept apart (for links that deliver
  // them at different times).
  RadioOutput Respond(std::span<const uint8_t> bytes);

  // Forgets the start of a frame that never completed (a serial driver calls
  // this after a pause on the line, as the radio's own receiver would time out).
  void DropPartialFrame() { pending_.clear(); }
  bool InProgrammingMode() const { return programming_; }

  // Frames the radio understood, in order ("PROGRAM", "ID", "R 3D40", "W 0000", "END").
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  // Length of the complete frame at the front of pending_, 0 when more bytes are
  // needed, -1 when the first byte starts no frame the radio knows.
  int FrameLength() const;
  void HandleFrame(std::span<const uint8_t> frame, std::vector<uint8_t>& reply);
  void SendReply(std::vector<uint8_t>& out, const std::vector<uint8_t>& reply);

  SimulatedRadioOptions options_;
  RadioImage memory_;
  std::vector<uint8_t> pending_;  // bytes of a frame not yet complete
  std::vector<std::string> log_;
  bool programming_ = false;
};

}  // namespace kd52l
