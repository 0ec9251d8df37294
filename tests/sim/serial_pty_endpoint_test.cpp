// The radio's end of a pseudo-terminal, talked to through a plain terminal
// file descriptor as any serial program would.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"

namespace kd52l {
namespace {

// The program's side: a raw terminal.
class Terminal {
 public:
  explicit Terminal(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }
  ~Terminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits (generously) until `count` bytes have come back.
  std::string Receive(size_t count) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
};

PtyEndpoint::Responder Serve(SimulatedRadio& radio) {
  return [&radio](uint8_t byte) {
    const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
    return PtyAnswer{out.echo, out.reply};
  };
}

struct LineCase {
  const char* name;
  bool lineTiming;
};

class PtyEndpointLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PtyEndpointLine, ARadioAnswersTheHandshakeWithTheCablesEcho) {
  SimulatedRadio radio;
  radio.SetPassword("12");
  PtyEndpointOptions options;
  options.lineTiming = GetParam().lineTiming;
  PtyEndpoint endpoint(Serve(radio), options);
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  ASSERT_EQ(endpoint.DevicePath().rfind("/dev/", 0), 0u) << endpoint.DevicePath();

  Terminal program(endpoint.DevicePath());
  ASSERT_TRUE(program.ok());
  program.Send("PROGRAM");
  EXPECT_EQ(program.Receive(10), std::string("PROGRAMKD\x06", 10));
  program.Send("\x02");
  EXPECT_EQ(program.Receive(17), std::string("\x02IKD52L\xFF\xFF\x00V100\x00\x00\x06", 17));
  program.Send(std::string("R\x3D\x40\x10", 4));
  const std::string reply = program.Receive(26);
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply.substr(0, 8), std::string("R\x3D\x40\x10W\x3D\x40\x10", 8));
  EXPECT_EQ(reply.substr(20, 2), "12");
  program.Send("END");
  EXPECT_EQ(program.Receive(4), "END\x06");

  EXPECT_EQ(endpoint.BytesFromProgram(), 7u + 1 + 4 + 3);
  EXPECT_EQ(endpoint.BytesToProgram(), 10u + 17 + 26 + 4);
  const auto lock = endpoint.Lock();
  EXPECT_EQ(radio.log(), std::vector<std::string>({"PROGRAM", "ID", "R 3D40", "END"}));
}

INSTANTIATE_TEST_SUITE_P(Timing, PtyEndpointLine,
                         ::testing::Values(LineCase{"At9600Baud", true}, LineCase{"AtOnce", false}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PtyEndpoint, AFrameCutShortIsForgottenAfterAPauseOnTheLine) {
  SimulatedRadio radio;
  std::promise<void> paused;
  bool once = false;
  std::atomic<bool> armed{false};
  PtyEndpointOptions options;
  options.lineTiming = false;
  PtyEndpoint endpoint(Serve(radio), options, [&] {
    radio.DropPartialFrame();
    if (armed && !once) {
      once = true;
      paused.set_value();
    }
  });
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  Terminal program(endpoint.DevicePath());
  ASSERT_TRUE(program.ok());

  program.Send("PROGRAM");
  ASSERT_EQ(program.Receive(10).size(), 10u);
  program.Send(std::string("W\x00\x00\x10\x01\x02", 6));  // a write frame that stops half-way
  ASSERT_EQ(program.Receive(6).size(), 6u);
  armed = true;
  ASSERT_EQ(paused.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The next request is understood as a request of its own.
  program.Send("\x02");
  EXPECT_EQ(program.Receive(17).substr(0, 2), "\x02I");
}

// A slow adapter's latency holds back everything the program reads, the echo
// included: nothing can arrive before the latency has passed.
TEST(PtyEndpoint, LatencyHoldsBackTheEchoAndTheAnswer) {
  SimulatedRadio radio;
  PtyEndpointOptions options;
  options.lineTiming = false;
  options.latencyMs = 120;
  PtyEndpoint endpoint(Serve(radio), options);
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  Terminal program(endpoint.DevicePath());
  ASSERT_TRUE(program.ok());
  const auto sent = std::chrono::steady_clock::now();
  program.Send("PROGRAM");
  const std::string got = program.Receive(10);
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_EQ(got, std::string("PROGRAMKD\x06"));
  EXPECT_GE(took, std::chrono::milliseconds(120));
}

TEST(PtyEndpoint, StoppingRemovesTheTerminal) {
  SimulatedRadio radio;
  PtyEndpoint endpoint(Serve(radio));
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  const std::string path = endpoint.DevicePath();
  EXPECT_TRUE(endpoint.Running());
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  endpoint.Stop();
  EXPECT_FALSE(endpoint.Running());
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace kd52l
