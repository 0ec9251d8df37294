// kd52l-cli check against radio-sim with the faults a user meets: the step
// that breaks is named with its advice, the exit code tells a script, and the
// radio's memory is never written.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "cli_process.h"
#include "support/e2e_radio_memory.h"
#include "support/reachable_copy.h"
#include "support/terminal_holder.h"
#include "support/unprivileged.h"

namespace kd52l::cli::test {
namespace {

QJsonObject StepOf(const QJsonObject& report, const QString& name) {
  for (const QJsonValue& step : report.value("steps").toArray()) {
    if (step.toObject().value("step").toString() == name) return step.toObject();
  }
  return {};
}

TEST(CliCheck, TheBrokenStepIsNamedWithItsAdvice) {
  struct Case {
    const char* name;
    QStringList radio;  // radio-sim options
    QString failed;     // the step that fails; empty: none
    QString found;      // a piece of its "found" line
    QString advice;     // a piece of its "what to do" line
  };
  const QList<Case> cases = {
      {"a good radio", {}, {}, "KD52L, version V100, band 0", "A full read of all channels"},
      {"no echo", {"--no-echo"}, "echo", "Nothing came back", "Push the cable's plug"},
      {"echo only", {"--silent"}, "radio", "the radio does not answer", "Switch the radio on"},
      {"a loose plug", {"--garbage-echo"}, "echo", "7 of 7 bytes differ", "A loose plug"},
      {"a band the edition does not know",
       {"--band", "7"},
       "radio",
       "built for band 7",
       "Read from the radio first"},
      {"the other edition's radio",
       {"--edition", "b"},
       "radio",
       "The radio is a MR-412K",
       "check it with --edition b"},
  };
  const RadioImage memory = e2e::EditionAMemory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioSim sim(memory, c.radio);
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"check", "--port", sim.Device(), "--json"});
    EXPECT_EQ(run.exitCode, c.failed.isEmpty() ? 0 : 1) << Describe(run);
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    ASSERT_FALSE(report.isEmpty()) << Describe(run);
    EXPECT_EQ(report.value("passed").toBool(), c.failed.isEmpty());
    const QJsonObject decisive = StepOf(report, c.failed.isEmpty() ? "radio" : c.failed);
    EXPECT_EQ(decisive.value("state").toString(), c.failed.isEmpty() ? "passed" : "failed");
    EXPECT_TRUE(decisive.value("found").toString().contains(c.found)) << Describe(run);
    EXPECT_TRUE(decisive.value("advice").toString().contains(c.advice)) << Describe(run);
    if (c.failed == "echo") {
      EXPECT_EQ(StepOf(report, "radio").value("state").toString(), "skipped");
    }
    // Only read: the radio holds what it held, and no write frame reached it.
    EXPECT_EQ(sim.StopAndTakeMemory().bytes, memory.bytes);
    for (const QString& frame : sim.Frames())
      EXPECT_FALSE(frame.startsWith("W ")) << frame.toStdString();
  }
}

TEST(CliCheck, PrintsOneLineOfFindingsAndOneOfAdvicePerStep) {
  RadioSim sim(e2e::EditionAMemory(), {"--silent"});
  ASSERT_TRUE(sim.ok());
  const CliRun run = RunCli({"check", "--port", sim.Device()});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 7) << Describe(run);
  EXPECT_TRUE(lines.first().startsWith("✔ The port exists")) << Describe(run);
  EXPECT_TRUE(run.out.contains("✔ The cable's echo\n")) << Describe(run);
  EXPECT_TRUE(
      run.out.contains("✘ The radio answers\n    The cable echoes, but the radio does not "
                       "answer \"PROGRAM\".\n    Switch the radio on"))
      << Describe(run);
}

// A program that reads the port without a lock: check names it in the
// holder's step, and read says so on the line under the port message; the
// simulated radio's own end of the terminal is not taken for such a program.
TEST(CliCheck, AProgramThatHasThePortOpenIsNamedByCheckAndRead) {
  RadioSim sim(e2e::EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  kd52l::test::TerminalHolder holder(sim.Device());
  ASSERT_TRUE(holder.ok);
  const QString named = QStringLiteral("sleep (process %1)").arg(holder.Pid());

  const CliRun check = RunCli({"check", "--port", sim.Device(), "--json"});
  EXPECT_EQ(check.exitCode, 1) << Describe(check);
  const QJsonObject report = QJsonDocument::fromJson(check.out.toUtf8()).object();
  const QJsonObject step = StepOf(report, "holder");
  EXPECT_EQ(step.value("state").toString(), "failed") << Describe(check);
  // Only that program: the radio's own end of the terminal is no rival reader.
  EXPECT_EQ(step.value("found").toString(),
            sim.Device() +
                " is open in another program, which would take the radio's replies: " + named + ".")
      << Describe(check);
  EXPECT_EQ(StepOf(report, "echo").value("state").toString(), "skipped") << Describe(check);

  QTemporaryDir dir;
  const CliRun read = RunCli({"read", "--port", sim.Device(), "-o", dir.filePath("out.dat")});
  EXPECT_NE(read.exitCode, 0) << Describe(read);
  EXPECT_TRUE(
      read.err.contains("The serial port cannot be opened. Check the port setting and make "
                        "sure no other program is using the port.\nThe port " +
                        sim.Device() + " is in use by another program: " + named))
      << Describe(read);
  EXPECT_FALSE(read.err.contains("radio-sim")) << Describe(read);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.dat")));
  EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST(CliCheck, UsageMistakesAndMissingPortsAreTold) {
  const CliRun usage = RunCli({"check", "--frobnicate"});
  EXPECT_EQ(usage.exitCode, 2) << Describe(usage);
  const CliRun missing = RunCli({"check", "--port", "/dev/ttyNOSUCH9", "--json"});
  EXPECT_EQ(missing.exitCode, 1) << Describe(missing);
  const QJsonObject report = QJsonDocument::fromJson(missing.out.toUtf8()).object();
  EXPECT_EQ(StepOf(report, "port").value("state").toString(), "failed") << Describe(missing);
  EXPECT_EQ(StepOf(report, "echo").value("state").toString(), "skipped") << Describe(missing);
}

// A terminal of root's, checked by another user: the group and the command
// that gives access.
TEST(CliCheck, APortThisUserMayNotOpenNamesItsGroupAndTheCommand) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const QString device = QString::fromLocal8Bit(::ptsname(master));
  ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0660), 0);
  struct stat st {};
  ASSERT_EQ(::stat(device.toLocal8Bit().constData(), &st), 0);
  const group* owner = ::getgrgid(st.st_gid);
  ASSERT_NE(owner, nullptr);
  const QString groupName = QString::fromLocal8Bit(owner->gr_name);
  QProcess process;
  process.setChildProcessModifier([] {
    if (!::kd52l::test::DropToNobody()) ::_exit(::kd52l::test::kCannotDropPrivileges);
  });
  // Run from copies the other user can reach, wherever the build tree lies.
  const ::kd52l::test::ReachableCopy programs(
      QStringLiteral(KD52L_BIN_DIR), {QStringLiteral("kd52l-cli"), QStringLiteral("language")});
  ASSERT_TRUE(programs.ok());
  process.start(programs.Path("kd52l-cli"), {"check", "--port", device, "--json"});
  ASSERT_TRUE(process.waitForFinished(kGenerousMs));
  ::close(master);
  if (process.exitCode() == ::kd52l::test::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot become nobody here";
  const QByteArray out = process.readAllStandardOutput();
  EXPECT_EQ(process.exitCode(), 1)
      << out.toStdString() << process.readAllStandardError().toStdString();
  const QJsonObject report = QJsonDocument::fromJson(out).object();
  const QJsonObject permission = StepOf(report, "permission");
  EXPECT_EQ(permission.value("state").toString(), "failed") << out.toStdString();
  EXPECT_TRUE(permission.value("found").toString().contains("\"" + groupName + "\""))
      << out.toStdString();
  EXPECT_TRUE(
      permission.value("advice").toString().contains("sudo usermod -aG " + groupName + " nobody"))
      << out.toStdString();
  EXPECT_EQ(StepOf(report, "echo").value("state").toString(), "skipped");
}

}  // namespace
}  // namespace kd52l::cli::test
