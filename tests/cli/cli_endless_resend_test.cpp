// A radio that answers "send it again" (0x0A) to every write block: the
// single write ends with the write's failure message instead of resending for
// ever, a batch with such a radio prints its table and writes its report, and
// Ctrl+C in a batch that is still trying gives the radio up and reports too.

#include <signal.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

const QStringList kAlwaysResend = {"--always-resend"};

bool WriteTestFile(const QString& path) {
  return WriteDataFileOf(kEditionA, EditionAMemory(), 0, path,
                         [](RadioData& d) { d.channels[2].Name = "AGAIN "; });
}

TEST(EndlessResend, WriteEndsWithTheFailureMessageAndTheRadioUnchanged) {
  QTemporaryDir dir;
  const QString data = dir.filePath("x.dat");
  ASSERT_TRUE(WriteTestFile(data));
  const RadioImage before = EveryByteSetMemory();
  for (const char* retries : {"0", "2"}) {
    SCOPED_TRACE(retries);
    RadioSim sim(before, kAlwaysResend);
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), "--retries", retries, data});
    EXPECT_FALSE(run.crashed) << Describe(run);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("The radio does not answer."))) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Writing data to the radio failed.")))
        << Describe(run);
    EXPECT_EQ(sim.StopAndTakeMemory().bytes, before.bytes);
  }
}

TEST(EndlessResend, BatchPrintsItsTableAndWritesItsReport) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteTestFile(data));
  RadioSim good(EditionAMemory(), {});
  RadioSim stubborn(EditionAMemory(), kAlwaysResend);
  ASSERT_TRUE(good.ok() && stubborn.ok());
  const QString report = dir.filePath("fleet.json");

  const CliRun run = RunCli({"batch", "write", data, "--port", good.Device(), "--port",
                             stubborn.Device(), "--report", report});

  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_TRUE(run.out.contains(QStringLiteral("1 of 2 radios succeeded."))) << Describe(run);
  const QJsonArray results = QJsonDocument::fromJson(ReadBytes(report)).array();
  ASSERT_EQ(results.size(), 2) << ReadBytes(report).toStdString();
  EXPECT_EQ(results[0].toObject()["result"].toString(), "ok");
  EXPECT_EQ(results[1].toObject()["port"].toString(), stubborn.Device());
  EXPECT_EQ(results[1].toObject()["result"].toString(), "failed");
  // The radio answered the handshake, then never took a block.
  EXPECT_EQ(results[1].toObject()["reason"].toString(), "the radio stopped answering")
      << ReadBytes(report).toStdString();
}

// Without --wait too: Ctrl+C while a radio is being retried (here as often as
// --retries allows) gives it up at its next question, and the batch ends with
// the table and the report.
TEST(EndlessResend, CtrlCInABatchStillPrintsTheTableAndWritesTheReport) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteTestFile(data));
  RadioSim stubborn(EditionAMemory(), kAlwaysResend);
  ASSERT_TRUE(stubborn.ok());
  const QString report = dir.filePath("fleet.csv");

  QProcess batch;
  batch.setProcessChannelMode(QProcess::MergedChannels);
  batch.start(BinFile("kd52l-cli"), {"batch", "write", data, "--port", stubborn.Device(),
                                     "--retries", "1000", "--report", report});
  ASSERT_TRUE(batch.waitForStarted(kGenerousMs));
  QByteArray output;
  while (!output.contains("does not answer")) {
    ASSERT_TRUE(batch.waitForReadyRead(kGenerousMs)) << output.toStdString();
    output += batch.readAll();
  }
  ::kill(static_cast<pid_t>(batch.processId()), SIGINT);
  ASSERT_TRUE(batch.waitForFinished(kGenerousMs)) << output.toStdString();
  output += batch.readAll();

  EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(batch.exitCode(), 1) << output.toStdString();
  EXPECT_TRUE(output.contains("0 of 1 radios succeeded.")) << output.toStdString();
  const QStringList lines = QString::fromUtf8(ReadBytes(report)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << ReadBytes(report).toStdString();
  EXPECT_TRUE(lines[1].startsWith(stubborn.Device() + ",KD52L,0,failed,"))
      << lines[1].toStdString();
}

}  // namespace
}  // namespace kd52l::cli::test
