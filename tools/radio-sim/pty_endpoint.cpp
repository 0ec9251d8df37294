#include "radio-sim/pty_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kd52l {

namespace {

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

timespec ToTimespec(std::chrono::nanoseconds d) {
  if (d.count() < 0) d = std::chrono::nanoseconds(0);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(d.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(d.count() % 1000000000);
  return ts;
}

}  // namespace

PtyEndpoint::PtyEndpoint(Responder responder, PtyEndpointOptions options,
                         std::function<void()> onLinePause)
    : responder_(std::move(responder)),
      options_(options),
      onLinePause_(std::move(onLinePause)),
      // 10 bits per byte; rounding to the nanosecond keeps the error far below
      // a microsecond over a whole transfer.
      byteTime_((10LL * 1000000000LL + options.baudRate / 2) / std::max(options.baudRate, 1)) {}

PtyEndpoint::~PtyEndpoint() {
  Stop();
}

bool PtyEndpoint::Start(std::string* error) {
  if (Running()) return true;
  auto fail = [&](const char* what) {
    if (error) *error = SystemError(what);
    CloseFd(master_);
    CloseFd(slaveKeeper_);
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
    return false;
  };

  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return fail("posix_openpt");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  if (::grantpt(master_) != 0) return fail("grantpt");
  if (::unlockpt(master_) != 0) return fail("unlockpt");
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
  devicePath_ = name;

  // Holding the terminal open ourselves means the master never sees a hang-up
  // while the program has the port closed between transfers.
  slaveKeeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveKeeper_ < 0) return fail("open terminal");
  termios tio{};
  if (::tcgetattr(slaveKeeper_, &tio) != 0) return fail("tcgetattr");
  // A programming cable passes bytes untouched: no echo by the terminal
  // itself, no line editing, no CR/LF translation.
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(slaveKeeper_, TCSANOW, &tio) != 0) return fail("tcsetattr");

  const int flags = ::fcntl(master_, F_GETFL);
  if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return fail("fcntl");

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return fail("pipe");
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];

  stop_ = false;
  outgoing_.clear();
  programLineFree_ = radioLineFree_ = Clock::time_point{};
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void PtyEndpoint::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    const char wake = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeWrite_, &wake, 1);
    thread_.join();
  }
  CloseFd(master_);
  CloseFd(slaveKeeper_);
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
}

void PtyEndpoint::TakeBytes(std::span<const uint8_t> bytes, Clock::time_point now) {
  fromProgram_ += bytes.size();
  lastByte_ = now;
  pausePending_ = true;
  const std::chrono::milliseconds latency(options_.latencyMs);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const uint8_t b : bytes) {
    const PtyAnswer answer = responder_(b);
    if (!options_.lineTiming) {
      for (const uint8_t o : answer.echo) outgoing_.push_back({o, now + latency});
      for (const uint8_t o : answer.reply) outgoing_.push_back({o, now + latency});
      continue;
    }
    // The byte has reached the radio once it has crossed the program's line.
    const Clock::time_point arrived = std::max(now, programLineFree_) + byteTime_;
    programLineFree_ = arrived;
    // The echo travels back while the byte goes out ...
    for (const uint8_t o : answer.echo) {
      radioLineFree_ = std::max(arrived, radioLineFree_ + byteTime_);
      outgoing_.push_back({o, radioLineFree_ + latency});
    }
    // ... and the reply starts once the byte that completed the frame is in.
    for (const uint8_t o : answer.reply) {
      radioLineFree_ = std::max(arrived, radioLineFree_) + byteTime_;
      outgoing_.push_back({o, radioLineFree_ + latency});
    }
  }
}

void PtyEndpoint::SendDue(Clock::time_point now) {
  uint8_t buffer[4096];
  size_t count = 0;
  while (count < sizeof buffer && count < outgoing_.size() && outgoing_[count].due <= now) {
    buffer[count] = outgoing_[count].byte;
    ++count;
  }
  if (count == 0) return;
  // Counted before the write: once the program holds the bytes, the count
  // already includes them.
  toProgram_ += count;
  const ssize_t written = ::write(master_, buffer, count);
  toProgram_ -= count - static_cast<size_t>(std::max<ssize_t>(written, 0));
  if (written <= 0) return;  // the terminal's queue is full; the poll waits for room
  outgoing_.erase(outgoing_.begin(), outgoing_.begin() + written);
}

void PtyEndpoint::Serve() {
  // Wake as close to each byte's deadline as the kernel allows.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  uint8_t buffer[4096];
  while (!stop_) {
    SendDue(Clock::now());

    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> wakeAt;
    if (pausePending_ && options_.linePauseMs > 0) {
      const Clock::time_point pauseAt = lastByte_ + std::chrono::milliseconds(options_.linePauseMs);
      if (pauseAt <= now) {
        pausePending_ = false;
        if (onLinePause_) {
          std::lock_guard<std::mutex> lock(mutex_);
          onLinePause_();
        }
      } else {
        wakeAt = pauseAt;
      }
    }
    if (!outgoing_.empty()) {
      if (outgoing_.front().due <= now) {
        fds[0].events |= POLLOUT;  // due but not written: wait for room
      } else if (!wakeAt || outgoing_.front().due < *wakeAt) {
        wakeAt = outgoing_.front().due;
      }
    }
    timespec wait{};
    const timespec* timeout = nullptr;
    if (wakeAt && !(fds[0].events & POLLOUT)) {
      wait = ToTimespec(*wakeAt - now);
      timeout = &wait;
    }
    const int ready = ::ppoll(fds, 2, timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) TakeBytes(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), Clock::now());
    }
  }
}

}  // namespace kd52l
