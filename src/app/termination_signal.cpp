#include "app/termination_signal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kd52l {

namespace {

// The handler may only write a byte: the pair's far end wakes the event loop.
int gSignalPair[2] = {-1, -1};

void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPair[0], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  if (gSignalPair[0] >= 0) return;  // another one is active
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPair) != 0) {
    gSignalPair[0] = gSignalPair[1] = -1;
    return;
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, nullptr) != 0) {
    ::close(gSignalPair[0]);
    ::close(gSignalPair[1]);
    gSignalPair[0] = gSignalPair[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gSignalPair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(gSignalPair[1], bytes, sizeof bytes) > 0) {
    }
    emit Received();
  });
}

TerminationSignal::~TerminationSignal() {
  if (!notifier_) return;
  std::signal(SIGTERM, SIG_DFL);
  delete notifier_;
  ::close(gSignalPair[0]);
  ::close(gSignalPair[1]);
  gSignalPair[0] = gSignalPair[1] = -1;
}

}  // namespace kd52l
