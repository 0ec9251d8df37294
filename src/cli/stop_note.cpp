#include "cli/stop_note.h"

#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <cstring>

#include "files/safe_file.h"

namespace kd52l::cli {

namespace {

// Read by the signal handler: no allocation, no lock. The length is zero
// while the text changes, so the handler never sees half of one.
constexpr size_t kNoteSize = 1024;
char note[kNoteSize];
std::atomic<size_t> noteLength{0};
std::atomic<int64_t> child{0};

void SayAndEnd(int signal) {
  if (const int64_t pid = child.load(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  if (const size_t length = noteLength.load(); length > 0) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, note, length);
  }
  (void)signal;
}

}  // namespace

void SetStopNote(const QString& text) {
  noteLength.store(0);
  if (text.isEmpty()) return;
  const QByteArray bytes = (QStringLiteral("kd52l-cli: ") + text + QLatin1Char('\n')).toUtf8();
  const size_t length = std::min(static_cast<size_t>(bytes.size()), kNoteSize);
  std::memcpy(note, bytes.constData(), length);
  noteLength.store(length);
}

void SetChildToStop(int64_t pid) {
  child.store(pid);
}

void StopCleanlyWithNotes() {
  StopCleanlyOnSignals(SayAndEnd);
}

void StopWithNotes(int signal) {
  StopOnSignal(signal);
}

}  // namespace kd52l::cli
