// A program stopped by SIGTERM, SIGINT or SIGHUP while a save writes its
// temporary file leaves nothing beside the file: the handler removes the
// temporary file, the old contents stay whole, and the program still ends by
// the signal (its parent sees the signal, not an exit status). The signal is
// raised by the save's own write hook, at the moment the temporary file is
// being written, in a forked child.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "files/safe_file.h"

namespace kd52l {
namespace {

int beforeFd = -1;

// What a program says before it ends: written by the handler itself.
void SayStopped(int) {
  const char text[] = "stopped\n";
  [[maybe_unused]] const ssize_t n = ::write(beforeFd, text, sizeof text - 1);
}

TEST(StopSignal, ASaveStoppedPartWayLeavesNoTemporaryFileAndTheOldContents) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("out.dat").toStdString();
    {
      QFile old(QString::fromStdString(path));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(said[0]);
      beforeFd = said[1];
      StopCleanlyOnSignals(SayStopped);
      const std::vector<uint8_t> contents(5000, 'n');
      FileFailure failure;
      // The hook runs while the temporary file is open and half written.
      ReplaceFile(path, contents, &failure, [signal](size_t) {
        ::raise(signal);
        return true;
      });
      ::_exit(0);  // not reached: the signal ends the child
    }
    ::close(said[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    char buffer[32] = {};
    const ssize_t n = ::read(said[0], buffer, sizeof buffer - 1);
    ::close(said[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "stopped\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("out.dat")});
    QFile kept(QString::fromStdString(path));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
  }
}

// Saves that ended before the signal leave nothing for the handler to remove:
// the file saved last stays.
TEST(StopSignal, FinishedSavesAreNotTouched) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("kept.dat").toStdString();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StopCleanlyOnSignals();
    const std::vector<uint8_t> contents(100, 'k');
    for (int i = 0; i < 20; ++i) {
      if (!ReplaceFile(path, contents, nullptr)) ::_exit(3);
    }
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("kept.dat")});
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 100);
}

}  // namespace
}  // namespace kd52l
