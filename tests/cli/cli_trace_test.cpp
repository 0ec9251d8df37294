// kd52l-cli --trace FILE against radio-sim: every radio command writes the
// log of its exchange, faults show as time-outs and resends, the password
// never appears, and a trace that cannot be written leaves the command's own
// result standing.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "support/reachable_copy.h"
#include "support/unprivileged.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

// The password "Qz!k" as a trace could show it: text, hex, or two of its
// bytes side by side.
void ExpectNoPassword(const QString& text) {
  for (const char* leak : {"Qz!k", "z!", "51 7A", "7A 21", "21 6B"})
    EXPECT_FALSE(text.contains(QLatin1String(leak))) << leak << "\n" << text.toStdString();
}

struct TraceCase {
  const char* name;
  QStringList args;     // after the command's port; "%trace" and "%data" are filled in
  QStringList simArgs;  // faults of the radio
  QStringList expected;
};

class CliTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(CliTrace, WritesTheLogOfEveryExchangeWithThePasswordMasked) {
  const TraceCase& c = GetParam();
  QTemporaryDir dir;
  const QString trace = dir.filePath("trace.log");
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioSim sim(EditionAMemory(), QStringList{"--password", "Qz!k"} + c.simArgs);
  ASSERT_TRUE(sim.ok());
  QStringList args;
  for (QString a : c.args) {
    a.replace(QStringLiteral("%port"), sim.Device());
    a.replace(QStringLiteral("%data"), data);
    a.replace(QStringLiteral("%out"), dir.path());
    args << a;
  }
  const CliRun run = RunCli(args + QStringList{"--password", "Qz!k", "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const QString text = QString::fromUtf8(ReadBytes(trace));
  SCOPED_TRACE(text.toStdString());
  EXPECT_TRUE(text.startsWith(QStringLiteral("KD52L connection log\nProgram: kd52l-cli ")));
  EXPECT_TRUE(text.contains(QStringLiteral(", edition A\nQt: ")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nSystem: ")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nPort: ") + sim.Device() + '\n'));
  for (const QString& e : c.expected)
    EXPECT_TRUE(text.contains(QString(e).replace(QStringLiteral("%port"), sim.Device())))
        << e.toStdString();
  // The password block went by, masked.
  EXPECT_TRUE(text.contains(QStringLiteral("** ** ** ** **")));
  ExpectNoPassword(text);
  EXPECT_FALSE(run.err.contains(QStringLiteral("trace"))) << Describe(run);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliTrace,
    ::testing::Values(
        TraceCase{
            "ReadWithFaults",
            {"read", "--port", "%port", "-o", "%out/read.dat"},
            {"--drop-replies", "2", "--bad-checksums", "1"},
            {"Program: kd52l-cli read", "start  read on %port",
             "time-out: no usable reply while waiting for the answer to \"PROGRAM\"",
             "resend, try 2 of 3", "resend, try 3 of 3",
             "no usable reply while waiting for the password block: dropped",
             "message \"The data were read from the radio successfully.\"", "end    success"}},
        TraceCase{"WriteWithResendRequests",
                  {"write", "--port", "%port", "%data"},
                  {"--resend-requests", "2"},
                  {"Program: kd52l-cli write", "start  write on %port",
                   "the radio asks for the block again (0A)", "end    success"}},
        TraceCase{"Info",
                  {"info", "--port", "%port"},
                  {},
                  {"Program: kd52l-cli info", "start  model information read on %port",
                   "end    success"}},
        TraceCase{
            "BatchRead",
            {"batch", "read", "--port", "%port", "-o", "%out"},
            {},
            {"Program: kd52l-cli batch read", "] ", "start  read on %port", "end    success"}},
        TraceCase{
            "ConnectionCheck",
            {"check", "--port", "%port"},
            {},
            {"Program: kd52l-cli check", "start  connection check on %port", "end    success"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In a batch, every line of the trace names its port.
TEST(CliTraceBatch, EveryLineCarriesItsPort) {
  QTemporaryDir dir;
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const QString trace = dir.filePath("batch.log");
  const CliRun run =
      RunCli({"batch", "read", "--port", sim.Device(), "-o", dir.path(), "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const QString text = QString::fromUtf8(ReadBytes(trace));
  const QStringList lines =
      text.section(QStringLiteral("\n\n"), 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QLatin1Char('[') + sim.Device() + QStringLiteral("] ")))
        << line.toStdString();
}

// A trace that cannot be written is found before the first transfer: said
// plainly, naming the trace and why, and the radio is not touched (a read or
// write whose trace is then lost helps nobody). No file is left.
TEST(CliTraceFailure, AnUnwritableTraceIsFoundBeforeTheTransfer) {
  QTemporaryDir dir;
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const QString missing = dir.filePath("no-such-folder/trace.log");
  const QString image = dir.filePath("radio.img");
  CliRun run = RunCli({"read", "--port", sim.Device(), "-o", dir.filePath("radio.dat"), "--image",
                       image, "--trace", missing});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("kd52l-cli: cannot write the trace ") + missing +
                               QStringLiteral(": its folder does not exist; nothing was done")))
      << Describe(run);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_FALSE(QFileInfo::exists(image));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("radio.dat")));
  const CliRun folder = RunCli({"info", "--port", sim.Device(), "--trace", dir.path()});
  EXPECT_EQ(folder.exitCode, 2) << Describe(folder);
  EXPECT_TRUE(folder.err.contains(QStringLiteral("it is a folder"))) << Describe(folder);

  // A folder the user may not write to, as an ordinary user.
  // Nobody but root may write here (and root runs the program as nobody).
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
  // The simulated radio's terminal is root's: the other user may use it.
  ASSERT_EQ(::chmod(QFile::encodeName(sim.Device()).constData(), 0666), 0);
  const QString denied = dir.filePath("trace.log");
  QProcess process;
  process.setChildProcessModifier([] {
    if (!kd52l::test::DropToNobody()) ::_exit(kd52l::test::kCannotDropPrivileges);
  });
  // Run from copies the other user can reach, wherever the build tree lies.
  const ::kd52l::test::ReachableCopy programs(
      QStringLiteral(KD52L_BIN_DIR), {QStringLiteral("kd52l-cli"), QStringLiteral("language")});
  ASSERT_TRUE(programs.ok());
  process.start(programs.Path("kd52l-cli"), {"info", "--port", sim.Device(), "--trace", denied});
  ASSERT_TRUE(process.waitForFinished(kGenerousMs));
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  const QString err = QString::fromUtf8(process.readAllStandardError());
  if (process.exitCode() == kd52l::test::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
  EXPECT_TRUE(out.isEmpty()) << out.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("kd52l-cli: cannot write the trace ") + denied +
                           QStringLiteral(": you may not write it")))
      << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(denied));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // None of these reached the radio.
  EXPECT_TRUE(sim.Frames().isEmpty()) << sim.Frames().join(' ').toStdString();
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
}

}  // namespace
}  // namespace kd52l::cli::test
