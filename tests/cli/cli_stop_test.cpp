// kd52l-cli stopped by SIGTERM part-way: a write that has begun says what
// the radio now holds before the program is gone, and the print command ends
// the PDF maker with itself, so no PDF appears afterwards. What a stopped
// transfer leaves on the line does not break the next one.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

// Waits (bounded) until `fd` has bytes to read or its writers are gone.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kGenerousMs) == 1;
}

TEST(CliStop, AWriteStoppedPartWaySaysTheRadioHoldsPartOfTheNewData) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data,
                              [](RadioData& d) { d.channels[2].Name = "FLEET "; }));
  // Each reply a little late, so the write lasts long enough to be stopped.
  RadioSim sim(EditionAMemory(), {"--latency", "150"});
  ASSERT_TRUE(sim.ok());
  QProcess cli;
  cli.start(BinFile("kd52l-cli"), {"write", "--port", sim.Device(), "--no-verify", data});
  cli.setReadChannel(QProcess::StandardError);
  ASSERT_TRUE(cli.waitForStarted(kGenerousMs));
  // Stopped once the radio has taken some blocks (a progress line of 10 % or more).
  static const QRegularExpression someBlocks(QStringLiteral(": [1-9][0-9]%"));
  QByteArray err;
  while (!QString::fromUtf8(err).contains(someBlocks)) {
    ASSERT_TRUE(cli.waitForReadyRead(kGenerousMs)) << err.toStdString();
    err += cli.readAllStandardError();
  }
  ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
  ASSERT_TRUE(cli.waitForFinished(kGenerousMs));
  err += cli.readAllStandardError();
  EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(err.contains("the radio now holds part of the new data")) << err.toStdString();
  EXPECT_TRUE(err.contains(data.toUtf8())) << err.toStdString();
}

TEST(CliStop, AReadStoppedSaysNothingOfTheRadiosData) {
  RadioSim sim(EditionAMemory(), {"--latency", "150"});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  QProcess cli;
  cli.setReadChannel(QProcess::StandardError);
  cli.start(BinFile("kd52l-cli"), {"read", "--port", sim.Device(), "-o", dir.filePath("r.dat")});
  ASSERT_TRUE(cli.waitForStarted(kGenerousMs));
  static const QRegularExpression someBlocks(QStringLiteral(": [1-9][0-9]%"));
  QByteArray err;
  while (!QString::fromUtf8(err).contains(someBlocks)) {
    ASSERT_TRUE(cli.waitForReadyRead(kGenerousMs)) << err.toStdString();
    err += cli.readAllStandardError();
  }
  ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
  ASSERT_TRUE(cli.waitForFinished(kGenerousMs));
  err += cli.readAllStandardError();
  EXPECT_FALSE(err.contains("holds part")) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("r.dat")));
}

// A program that went away in the middle of a read (killed, its port closed
// by the system) leaves the radio's answers to its last requests waiting on
// the terminal. The next read hears them out and throws them away before
// "PROGRAM", and the port stays usable: the read succeeds without a resend.
TEST(CliStop, AnswersLeftOnTheLineByAStoppedReadDoNotBreakTheNextRead) {
  const RadioImage memory = EditionAMemory();
  RadioSim sim(memory, {});
  ASSERT_TRUE(sim.ok());
  {
    const int fd = ::open(QFile::encodeName(sim.Device()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::cfmakeraw(&tio);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    // "PROGRAM", the identification and the password block: echo and answers
    // come to 7+3 + 1+16 + 4+22 bytes, none of them read.
    const QByteArray requests = QByteArray("PROGRAM\x02R\x3D\x40\x10", 12);
    ASSERT_EQ(::write(fd, requests.constData(), static_cast<size_t>(requests.size())),
              requests.size());
    int waiting = 0;
    for (int polls = 0; polls < 500 && waiting < 53; ++polls) {
      ASSERT_TRUE(Readable(fd));
      ASSERT_EQ(::ioctl(fd, FIONREAD, &waiting), 0);
      if (waiting < 53) {
        // More is on its way: wait for the next piece without taking any.
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 10);
      }
    }
    ASSERT_GE(waiting, 53);
    ::close(fd);
  }
  QTemporaryDir dir;
  const CliRun run = RunCli({"read", "--port", sim.Device(), "-o", dir.filePath("r.dat"), "--trace",
                             dir.filePath("trace.txt")});
  const QString trace = QString::fromUtf8(ReadBytes(dir.filePath("trace.txt")));
  EXPECT_EQ(run.exitCode, 0) << Describe(run) << trace.toStdString();
  EXPECT_TRUE(trace.contains(QStringLiteral("left on the line before \"PROGRAM\": discarded")))
      << trace.toStdString();
  EXPECT_FALSE(trace.contains(QStringLiteral("resend"))) << trace.toStdString();
}

// The PDF goes into a FIFO whose reader takes nothing: the maker stops in
// the middle of writing it. Stopping kd52l-cli then must end the maker too;
// a maker left running would finish the PDF as soon as the reader reads.
TEST(CliStop, PrintStoppedEndsThePdfMaker) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  const QString fifo = dir.filePath("out.pdf");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The smallest pipe: any PDF fills it long before its end.
  ::fcntl(reader, F_SETPIPE_SZ, 4096);

  QProcess cli;
  cli.start(BinFile("kd52l-cli"), {"print", data, "-o", fifo});
  ASSERT_TRUE(cli.waitForStarted(kGenerousMs));
  ASSERT_TRUE(Readable(reader));  // the maker has begun to write the PDF
  ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
  ASSERT_TRUE(cli.waitForFinished(kGenerousMs));
  EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

  // Everything the maker wrote, until no writer is left.
  QByteArray pdf;
  for (;;) {
    ASSERT_TRUE(Readable(reader)) << "the PDF maker is still running";
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n == 0) break;
    if (n > 0) pdf.append(buffer, n);
  }
  ::close(reader);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_FALSE(pdf.trimmed().endsWith("%%EOF")) << "the PDF was finished after the command ended";
}

}  // namespace
}  // namespace kd52l::cli::test
