// kd52l-cli batch write / batch read against several radio-sims at once:
// every radio ends up holding what a single write gives it, a radio that
// fails says why and stops nobody else, the check after the write catches a
// radio that drops writes, the report lists every radio, and --wait programs
// a radio that is connected while it waits.

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "cli/batch.h"
#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"

namespace kd52l::cli::test {
namespace {

using e2e::BlocksARead;
using e2e::BlocksAWrite;
using e2e::EditionAMemory;
using e2e::FullEditionBMemory;

bool WroteAnything(RadioSim& sim) {
  for (const QString& frame : sim.Frames()) {
    if (frame.startsWith(QStringLiteral("W "))) return true;
  }
  return false;
}

// What a single `write` of `data` leaves in a radio that held `before`.
RadioImage SingleWriteResult(const RadioImage& before, const QStringList& radio,
                             const QStringList& extra, const QString& data) {
  RadioSim sim(before, radio);
  if (!sim.ok()) return {};
  const CliRun run = RunCli(QStringList{"write", "--port", sim.Device(), data} + extra);
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  return sim.StopAndTakeMemory();
}

// The fleet's data: the radios' own channels with one renamed, so the write
// changes something.
bool WriteFleetFile(const QString& path) {
  return WriteDataFileOf(kEditionA, EditionAMemory(), 0, path,
                         [](RadioData& d) { d.channels[2].Name = "FLEET "; });
}

QStringList PortArguments(const std::vector<std::unique_ptr<RadioSim>>& sims) {
  QStringList args;
  for (const auto& sim : sims) args << "--port" << sim->Device();
  return args;
}

QJsonArray ReadJsonArray(const QString& path) {
  return QJsonDocument::fromJson(ReadBytes(path)).array();
}

TEST(BatchWrite, FourRadiosAtOnceEachHoldWhatASingleWriteGives) {
  const RadioImage before = EveryByteSetMemory();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteFleetFile(data));
  const RadioImage expected = SingleWriteResult(before, {}, {}, data);
  ASSERT_NE(expected.bytes, before.bytes);

  std::vector<std::unique_ptr<RadioSim>> sims;
  for (int i = 0; i < 4; ++i) {
    sims.push_back(std::make_unique<RadioSim>(before, QStringList{}));
    ASSERT_TRUE(sims.back()->ok());
  }
  const QString backups = dir.filePath("before");
  ASSERT_TRUE(QDir().mkpath(backups));
  const QString report = dir.filePath("fleet.json");
  const CliRun run =
      RunCli(QStringList{"batch", "write", data, "--backup-dir", backups, "--report", report} +
             PortArguments(sims));
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.out.contains(QStringLiteral("4 of 4 radios succeeded."))) << Describe(run);

  const QJsonArray results = ReadJsonArray(report);
  ASSERT_EQ(results.size(), 4) << ReadBytes(report).toStdString();
  const int blocks = static_cast<int>(BlocksAWrite(EditionAMemory()).size());
  for (int i = 0; i < 4; ++i) {
    RadioSim& sim = *sims[static_cast<size_t>(i)];
    const QJsonObject r = results[i].toObject();
    EXPECT_EQ(r["port"].toString(), sim.Device());
    EXPECT_EQ(r["result"].toString(), "ok");
    EXPECT_EQ(r["model"].toString(), "KD52L");
    EXPECT_EQ(r["band"].toInt(), 0);
    EXPECT_EQ(r["blocks"].toInt(), blocks);
    // Each backup holds its radio's whole memory from before the write.
    const QString backup = QDir(backups).filePath(PortFileName(sim.Device()) + ".img");
    EXPECT_EQ(r["file"].toString(), backup);
    EXPECT_EQ(ReadBytes(backup), ImageBytes(before)) << sim.Device().toStdString();
    const RadioImage after = sim.StopAndTakeMemory();
    EXPECT_EQ(after.bytes, expected.bytes)
        << sim.Device().toStdString() << ": "
        << FirstDifference(ImageBytes(after), ImageBytes(expected));
  }
}

// Each radio of a mixed batch and what the report must say of it.
struct Radio {
  const char* name;
  QStringList options;  // radio-sim
  bool blank;           // starts blank, so a dropped write leaves a difference
  bool ok;
  const char* reason;  // a part of the reason
  bool written;        // blocks went to the radio
};

TEST(BatchWrite, FailuresAreReportedWithTheirReasonsAndStopNobodyElse) {
  const Radio radios[] = {
      {"good", {"--password", "1234"}, false, true, "", true},
      {"silent", {"--silent"}, false, false, "the radio does not answer", false},
      {"wrongPassword",
       {"--password", "5678"},
       false,
       false,
       "wrong password: the one given with --password is not the radio's",
       false},
      {"wrongBand",
       {"--band", "1", "--password", "1234"},
       false,
       false,
       "wrong band: the radio reports band variant 1 (Rx(136 - 174 MHz) Tx(136 - 174 MHz)), the "
       "data are for band variant 0",
       false},
      {"wrongModel",
       {"--model", "KD99X", "--password", "1234"},
       false,
       false,
       "wrong model: the radio is KD99X, not KD52L",
       false},
      {"dropsWrites",
       {"--ignore-write-blocks", "2", "--password", "1234"},
       true,
       false,
       "verify: 2 of %1 written blocks differ, the first at %2",
       true},
  };
  const RadioImage before = EditionAMemory();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteFleetFile(data));
  const RadioImage expected =
      SingleWriteResult(before, {"--password", "1234"}, {"--password", "1234"}, data);

  std::vector<std::unique_ptr<RadioSim>> sims;
  for (const Radio& radio : radios) {
    sims.push_back(std::make_unique<RadioSim>(radio.blank ? RadioImage{} : before, radio.options));
    ASSERT_TRUE(sims.back()->ok()) << radio.name;
  }
  const QString report = dir.filePath("fleet.csv");
  const CliRun run = RunCli(
      QStringList{"batch", "write", data, "--verify", "--password", "1234", "--report", report} +
      PortArguments(sims));
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_TRUE(run.out.contains(QStringLiteral("1 of 6 radios succeeded."))) << Describe(run);

  QStringList lines = QString::fromUtf8(ReadBytes(report)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7) << ReadBytes(report).toStdString();
  EXPECT_EQ(lines.takeFirst(), "port,model,band,result,blocks,seconds,reason");
  const std::vector<int> written = BlocksAWrite(EditionAMemory());
  const int blocks = static_cast<int>(written.size());
  const QString firstBlock =
      QStringLiteral("%1").arg(written[0], 4, 16, QLatin1Char('0')).toUpper();
  for (size_t i = 0; i < std::size(radios); ++i) {
    const Radio& radio = radios[i];
    RadioSim& sim = *sims[i];
    const QString& line = lines[static_cast<qsizetype>(i)];
    SCOPED_TRACE(radio.name);
    EXPECT_TRUE(line.startsWith(sim.Device() + ",")) << line.toStdString();
    EXPECT_TRUE(line.contains(radio.ok ? ",ok," : ",failed,")) << line.toStdString();
    QString reason = QString::fromUtf8(radio.reason);
    if (reason.contains(QStringLiteral("%1"))) reason = reason.arg(blocks).arg(firstBlock);
    EXPECT_TRUE(line.contains(reason)) << line.toStdString();
    // Every line of a port's transfer is marked with its port.
    if (!radio.ok) {
      EXPECT_TRUE(run.err.contains(sim.Device() + ": FAILED: ")) << Describe(run);
    }
    if (!radio.written && line.contains(QStringLiteral("does not answer"))) {
      // A radio that never answered has no model or band to show.
      EXPECT_TRUE(line.startsWith(sim.Device() + ",,,failed,")) << line.toStdString();
    }
    EXPECT_EQ(WroteAnything(sim), radio.written);
    if (radio.ok) {
      EXPECT_EQ(sim.StopAndTakeMemory().bytes, expected.bytes);
    }
  }
  // The table on standard output shows every port.
  for (const auto& sim : sims) EXPECT_TRUE(run.out.contains(sim->Device())) << Describe(run);
}

TEST(BatchRead, EveryRadioGivesTheDataFileOfASingleRead) {
  const RadioImage memories[] = {EditionAMemory(), EveryByteSetMemory()};
  QTemporaryDir dir;
  std::vector<std::unique_ptr<RadioSim>> sims;
  std::vector<QByteArray> singles;
  for (const RadioImage& memory : memories) {
    sims.push_back(std::make_unique<RadioSim>(memory, QStringList{}));
    ASSERT_TRUE(sims.back()->ok());
    const QString single = dir.filePath(QString::number(singles.size()) + ".dat");
    const CliRun run = RunCli({"read", "--port", sims.back()->Device(), "-o", single});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    singles.push_back(ReadBytes(single));
  }
  const QString out = dir.filePath("radios");
  ASSERT_TRUE(QDir().mkpath(out));
  const QString report = dir.filePath("radios.csv");
  const CliRun run =
      RunCli(QStringList{"batch", "read", "-o", out, "--report", report} + PortArguments(sims));
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const QString csv = QString::fromUtf8(ReadBytes(report));
  for (size_t i = 0; i < sims.size(); ++i) {
    const QString file = QDir(out).filePath(PortFileName(sims[i]->Device()) + ".dat");
    EXPECT_EQ(ReadBytes(file), singles[i]) << file.toStdString();
    const QString row = QStringLiteral("\n%1,KD52L,0,ok,%2,")
                            .arg(sims[i]->Device())
                            .arg(BlocksARead(memories[i]).size());
    EXPECT_TRUE(csv.contains(row)) << row.toStdString() << "\n" << csv.toStdString();
  }
}

// batch read --verify reads each radio a second time, as read --verify does,
// and a radio that is read the same twice gives the file a plain read gives.
TEST(BatchRead, VerifyReadsEveryRadioTwice) {
  QTemporaryDir dir;
  std::vector<std::unique_ptr<RadioSim>> sims;
  for (int i = 0; i < 2; ++i) {
    sims.push_back(std::make_unique<RadioSim>(EditionAMemory(), QStringList{}));
    ASSERT_TRUE(sims.back()->ok());
  }
  const QString single = dir.filePath("single.dat");
  {
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    ASSERT_EQ(RunCli({"read", "--port", sim.Device(), "-o", single}).exitCode, 0);
  }
  const QString out = dir.filePath("radios");
  ASSERT_TRUE(QDir().mkpath(out));
  const CliRun run =
      RunCli(QStringList{"batch", "read", "--verify", "-o", out} + PortArguments(sims));
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  for (const auto& sim : sims) {
    const QString file = QDir(out).filePath(PortFileName(sim->Device()) + ".dat");
    EXPECT_EQ(ReadBytes(file), ReadBytes(single)) << file.toStdString();
    const QStringList frames = sim->Frames();
    EXPECT_EQ(frames.count(QStringLiteral("END")), 2) << frames.join(' ').toStdString();
    // The second transfer asked again for every block the first one read.
    std::vector<int> blocks = BlocksARead(EditionAMemory());
    std::sort(blocks.begin(), blocks.end());
    std::vector<int> again;
    for (qsizetype i = frames.indexOf(QStringLiteral("END")) + 1; i < frames.size(); ++i) {
      const bool passwordRequest = frames[i - 1] == QStringLiteral("ID");
      if (frames[i].startsWith(QStringLiteral("R ")) && !passwordRequest)
        again.push_back(frames[i].mid(2).toInt(nullptr, 16));
    }
    // (in one pass, in address order)
    EXPECT_EQ(again, blocks);
  }
}

TEST(BatchPorts, PatternsStandForTheDevicesTheyMatchInNaturalOrder) {
  QTemporaryDir dir;
  for (const char* name : {"cable10", "cable2", "cable1", "other"}) {
    ASSERT_TRUE(WriteBytes(dir.filePath(name), QByteArray()));
  }
  QStringList unmatched;
  const QList<BatchPort> ports =
      ResolvePorts({dir.filePath("cable*"), dir.filePath("cable2"), dir.filePath("none?")}, false,
                   dir.path(), &unmatched);
  const QList<BatchPort> expected = {{dir.filePath("cable1"), dir.filePath("cable1")},
                                     {dir.filePath("cable2"), dir.filePath("cable2")},
                                     {dir.filePath("cable10"), dir.filePath("cable10")}};
  EXPECT_EQ(ports, expected);
  EXPECT_EQ(unmatched, QStringList{dir.filePath("none?")});
  EXPECT_EQ(PortFileName("/dev/ttyUSB0"), "ttyUSB0");
  EXPECT_EQ(PortFileName("/dev/pts/3"), "pts-3");

  // Without --wait a pattern that finds nothing is a mistake, found before
  // any radio is touched.
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteFleetFile(data));
  const CliRun run = RunCli({"batch", "write", data, "--port", dir.filePath("none?")});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("no port matches ") + dir.filePath("none?")))
      << Describe(run);
}

TEST(BatchWrite, TerminalShowsOneStatusLinePerPort) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteFleetFile(data));
  RadioSim good(EditionAMemory(), {});
  RadioSim silent(EditionAMemory(), {"--silent"});
  ASSERT_TRUE(good.ok() && silent.ok());
  const ParseResult parsed = ParseCommandLine(
      {"batch", "write", data, "--port", good.Device(), "--port", silent.Device()});
  ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();

  CliEnvironment env;
  env.programFolder = env.messagesFolder = env.dataFolder = QStringLiteral(KD52L_BIN_DIR);
  BatchOutput output;
  output.terminal = true;
  QByteArray err, out;
  output.err = [&](const QByteArray& b) { err += b; };
  output.out = [&](const QByteArray& b) { out += b; };
  EXPECT_EQ(RunBatch(parsed.options, env, output), 1);

  // The status block is two lines, redrawn in place: cursor up two lines,
  // clear, both ports. Its last drawing holds each port's end.
  const QString text = QString::fromUtf8(err);
  const qsizetype last = text.lastIndexOf(QStringLiteral("\x1b[2F\x1b[J"));
  ASSERT_GE(last, 0) << err.toStdString();
  const QStringList block = text.mid(last + 7).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(block.size(), 2) << err.toStdString();
  EXPECT_TRUE(block[0].startsWith(good.Device()));
  EXPECT_TRUE(block[0].endsWith(QStringLiteral("written")));
  EXPECT_TRUE(block[1].startsWith(silent.Device()));
  EXPECT_TRUE(block[1].endsWith(QStringLiteral("FAILED: the radio does not answer")));
  // A port's messages go above the block, marked with the port.
  EXPECT_TRUE(text.contains(silent.Device() + ": The radio does not answer.")) << err.toStdString();
  // Progress lines of a log are not written to a terminal.
  EXPECT_FALSE(text.contains(good.Device() + ": Write data to radio: 10%"));
  EXPECT_TRUE(QString::fromUtf8(out).contains("1 of 2 radios succeeded."));
}

// --wait: the radio's port appears (as a cable's /dev/serial/by-id link does
// when it is plugged in) while the batch waits; Ctrl+C ends it with the report.
TEST(BatchWait, ProgramsARadioConnectedWhileWaitingAndEndsOnCtrlC) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteFleetFile(data));
  const RadioImage before = EditionAMemory();
  const RadioImage expected = SingleWriteResult(before, {}, {}, data);
  const QString cable = dir.filePath("cable");
  const QString report = dir.filePath("bench.csv");

  QProcess batch;
  // One stream: waiting for a line must not depend on which channel it takes.
  batch.setProcessChannelMode(QProcess::MergedChannels);
  batch.start(BinFile("kd52l-cli"),
              {"batch", "write", data, "--port", cable, "--wait", "--verify", "--report", report});
  ASSERT_TRUE(batch.waitForStarted(kGenerousMs));
  QByteArray output;
  auto waitFor = [&](const QByteArray& text) {
    while (!output.contains(text)) {
      if (!batch.waitForReadyRead(kGenerousMs)) return false;
      output += batch.readAll();
    }
    return true;
  };
  ASSERT_TRUE(waitFor(cable.toUtf8() + ": waiting for the port")) << output.toStdString();

  RadioSim sim(before, {});
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(QFile::link(sim.Device(), cable));
  ASSERT_TRUE(waitFor("radio 1 on " + cable.toUtf8() + ": ok")) << output.toStdString();
  ASSERT_TRUE(waitFor("written - take the radio off")) << output.toStdString();

  ::kill(static_cast<pid_t>(batch.processId()), SIGINT);
  ASSERT_TRUE(batch.waitForFinished(kGenerousMs)) << output.toStdString();
  output += batch.readAll();
  EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(batch.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("1 of 1 radios succeeded.")) << output.toStdString();

  const QStringList lines = QString::fromUtf8(ReadBytes(report)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << ReadBytes(report).toStdString();
  EXPECT_TRUE(lines[1].startsWith(cable + ",KD52L,0,ok,")) << lines[1].toStdString();
  EXPECT_EQ(sim.StopAndTakeMemory().bytes, expected.bytes);
}

}  // namespace
}  // namespace kd52l::cli::test
