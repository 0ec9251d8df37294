#pragma once
// The radio's end of a pseudo-terminal: the program opens the terminal's
// device path as if it were the serial port of a programming cable, and a
// responder (normally a SimulatedRadio) answers on the master side from a
// thread of its own.
//
// Bytes are handed to the responder one at a time, at the moment they reach
// the radio. The cable's echo of a byte goes back while the byte crosses the
// line; the radio's reply follows the byte that completed a frame. With
// line timing on, every byte takes 10 bit times on the wire (start bit, 8 data
// bits, stop bit), paced against a monotonic clock with absolute deadlines so
// the timing does not drift over a long transfer, and the program's own bytes
// take that long to reach the radio. Without it, answers go back at once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kd52l {

struct PtyEndpointOptions {
  bool lineTiming = true;  // pace every byte at the baud rate
  int baudRate = 9600;     // 10 bits per byte (8N1)
  // After this long without a byte from the program, onLinePause runs once
  // (a radio's receiver forgets a frame that stopped half-way). 0: never.
  int linePauseMs = 100;
  // A USB serial adapter hands what it received to the computer only when its
  // latency timer runs out: everything the program reads, the echo as well as
  // the radio's answer, arrives this much later. 0: at once.
  int latencyMs = 0;
};

// What goes back on the program's receive line for one byte it sent.
struct PtyAnswer {
  std::vector<uint8_t> echo;   // the cable's copy of the byte
  std::vector<uint8_t> reply;  // the radio's answer, when the byte completed a frame
};

class PtyEndpoint {
 public:
  using Responder = std::function<PtyAnswer(uint8_t byte)>;

  PtyEndpoint(Responder responder, PtyEndpointOptions options = {},
              std::function<void()> onLinePause = {});
  ~PtyEndpoint();
  PtyEndpoint(const PtyEndpoint&) = delete;
  PtyEndpoint& operator=(const PtyEndpoint&) = delete;

  // Opens the pseudo-terminal and starts serving it. False (with the system's
  // reason in `error`) when the system has no pseudo-terminal to give.
  bool Start(std::string* error);
  // Stops serving and closes the terminal; the device path disappears.
  void Stop();
  bool Running() const { return thread_.joinable(); }

  // The path the program opens, e.g. "/dev/pts/3".
  const std::string& DevicePath() const { return devicePath_; }

  // The responder runs under this lock; hold it to look at or change the
  // responder's state from another thread.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Bytes that went each way so far (the receive line counts the echo).
  uint64_t BytesFromProgram() const { return fromProgram_.load(); }
  uint64_t BytesToProgram() const { return toProgram_.load(); }

  // Time one byte takes on the wire at the configured baud rate.
  std::chrono::nanoseconds ByteTime() const { return byteTime_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    uint8_t byte;
    Clock::time_point due;
  };

  void Serve();
  void TakeBytes(std::span<const uint8_t> bytes, Clock::time_point now);
  void SendDue(Clock::time_point now);

  Responder responder_;
  PtyEndpointOptions options_;
  std::function<void()> onLinePause_;
  std::chrono::nanoseconds byteTime_;
  std::mutex mutex_;
  std::thread thread_;
  int master_ = -1;
  int slaveKeeper_ = -1;  // keeps the terminal alive while the program has it closed
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::string devicePath_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> fromProgram_{0}, toProgram_{0};

  // Serving thread only.
  std::deque<Pending> outgoing_;
  Clock::time_point programLineFree_{};  // when the program's last byte has arrived
  Clock::time_point radioLineFree_{};    // when the last byte to the program has gone out
  Clock::time_point lastByte_{};         // when the program's last byte came
  bool pausePending_ = false;            // bytes came since the last pause
};

}  // namespace kd52l
