// kd52l-cli diff between data files written by the test, and write --plan /
// --if-different against radio-sim: the change lines, the exit status, and
// that a plan never writes (the simulator's memory stays as it was).

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "model/option_record.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

bool AnyWrite(const QStringList& frames) {
  return frames.indexOf(QRegularExpression(QStringLiteral("^W [0-9A-F]{4}$"))) >= 0;
}

TEST(CliDiff, LinesAndExitStatus) {
  QTemporaryDir dir;
  const QString base = dir.filePath("base.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 1, base));
  struct Case {
    const char* name;
    const EditionProfile* profile;
    int16_t band;
    std::function<void(RadioData&)> edit;
    int exitCode;
    QStringList lines;
  };
  const std::vector<Case> cases = {
      {"same.dat", &kEditionA, 1, [](RadioData&) {}, 0, {}},
      {"name.dat",
       &kEditionA,
       1,
       [](RadioData& d) { d.channels[2].Name = "RPT2  "; },
       1,
       {QStringLiteral("channel 2 name: \"%1\" -> \"RPT2\"")}},
      {"volume.dat",
       &kEditionA,
       1,
       [](RadioData& d) {
         d.header.Option.Volume = static_cast<int16_t>(d.header.Option.Volume + 1);
       },
       1,
       {QStringLiteral("option volume: ")}},
      {"band.dat", &kEditionA, 2, [](RadioData&) {}, 1, {QStringLiteral("band: \"Rx(136")}},
      {"edition.dat",
       &kEditionB,
       1,
       [](RadioData&) {},
       1,
       {QStringLiteral("edition: \"A\" -> \"B\"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString other = dir.filePath(QLatin1String(c.name));
    ASSERT_TRUE(WriteDataFileOf(*c.profile, EditionAMemory(), c.band, other, c.edit));
    const CliRun run = RunCli({"diff", base, other});
    EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), c.lines.size()) << Describe(run);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QString expected = c.lines[i];
      if (expected.contains(QLatin1String("%1"))) {
        // The name channel 2 has in the base file, as the grid shows it.
        const QString was = lines[i].section(QLatin1Char('"'), 1, 1);
        expected = expected.arg(was);
        EXPECT_NE(was, QStringLiteral("RPT2"));
        EXPECT_EQ(lines[i], expected);
      } else {
        EXPECT_TRUE(lines[i].startsWith(expected)) << lines[i].toStdString();
      }
    }
  }

  // Equal files say so, in one line on standard error.
  const CliRun same = RunCli({"diff", base, dir.filePath("same.dat")});
  EXPECT_EQ(same.err, QStringLiteral("kd52l-cli: %1 and %2 hold the same data\n")
                          .arg(base, dir.filePath("same.dat")))
      << Describe(same);

  // The same as JSON.
  const CliRun json = RunCli({"diff", "--json", base, dir.filePath("name.dat")});
  EXPECT_EQ(json.exitCode, 1) << Describe(json);
  const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_FALSE(root[QStringLiteral("equal")].toBool());
  const QJsonArray differences = root[QStringLiteral("differences")].toArray();
  ASSERT_EQ(differences.size(), 1);
  EXPECT_EQ(differences[0].toObject()[QStringLiteral("channel")].toInt(), 2);
  EXPECT_EQ(differences[0].toObject()[QStringLiteral("field")].toString(), QStringLiteral("name"));
  EXPECT_EQ(differences[0].toObject()[QStringLiteral("right")].toString(), QStringLiteral("RPT2"));

  // A file that cannot be used: 2, and why.
  QFile shortFile(dir.filePath("short.dat"));
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  shortFile.write("KD52L");
  shortFile.close();
  for (const QStringList& args :
       {QStringList{"diff", base, dir.filePath("short.dat")},
        QStringList{"diff", dir.filePath("missing.dat"), base}, QStringList{"diff", base}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_TRUE(run.out.isEmpty()) << Describe(run);
    EXPECT_FALSE(run.err.isEmpty());
  }
}

TEST(CliWritePlan, PrintsTheChangesAndNeverWrites) {
  QTemporaryDir dir;
  const QString changed = dir.filePath("changed.dat");
  const QString same = dir.filePath("same.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, changed,
                              [](RadioData& d) { d.channels[2].Name = "OTHER "; }));
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, same));

  {
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), changed, "--plan"});
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    // The totals come first.
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("total: 1 channel, 0 options, 0 scan settings changed\n")))
        << Describe(run);
    EXPECT_TRUE(run.out.contains(QStringLiteral("channel 2 name: ")) &&
                run.out.contains(QStringLiteral("-> \"OTHER\"")))
        << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was written"))) << Describe(run);
    EXPECT_FALSE(AnyWrite(sim.Frames()));
    EXPECT_EQ(sim.StopAndTakeMemory().bytes, EditionAMemory().bytes);
  }
  {
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), same, "--plan"});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(run.out.isEmpty()) << Describe(run);
    EXPECT_FALSE(AnyWrite(sim.Frames()));
  }
  // A plan takes nothing that writes.
  const CliRun mixed = RunCli({"write", "--port", "ttyS0", same, "--plan", "--verify"});
  EXPECT_EQ(mixed.exitCode, 2) << Describe(mixed);
  EXPECT_TRUE(mixed.err.contains(QStringLiteral("--plan writes nothing"))) << Describe(mixed);
}

TEST(CliWritePlan, IfDifferentSkipsARadioThatHoldsTheData) {
  QTemporaryDir dir;
  const QString changed = dir.filePath("changed.dat");
  const QString same = dir.filePath("same.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, changed,
                              [](RadioData& d) { d.channels[2].Name = "OTHER "; }));
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, same));
  {
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), same, "--if-different"});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unchanged"))) << Describe(run);
    EXPECT_FALSE(AnyWrite(sim.Frames()));
  }
  {
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), changed, "--if-different"});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_FALSE(run.err.contains(QStringLiteral("unchanged"))) << Describe(run);
    EXPECT_TRUE(AnyWrite(sim.Frames()));
    EXPECT_EQ(sim.StopAndTakeMemory()[ChannelAddress(2) + 17], 'O');
  }
}

TEST(CliBatchVerify, NamesTheRadioThatDiffersAndWritesNothing) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  const QString report = dir.filePath("check.csv");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioImage renamed = EditionAMemory();
  renamed[ChannelAddress(2) + 17] = 'Q';  // a letter of channel 2's name
  RadioSim same(EditionAMemory(), {});
  RadioSim differs(renamed, {});
  ASSERT_TRUE(same.ok() && differs.ok());

  const CliRun run = RunCli({"batch", "verify", data, "--port", same.Device(), "--port",
                             differs.Device(), "--report", report});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  // The differing radio's lines carry its port; the other radio has none.
  EXPECT_TRUE(run.err.contains(differs.Device() + QStringLiteral(": channel 2 name: ")))
      << Describe(run);
  EXPECT_FALSE(run.err.contains(same.Device() + QStringLiteral(": channel"))) << Describe(run);
  QFile csv(report);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  for (const QString& line : lines.mid(1)) {
    const bool isSame = line.startsWith(same.Device() + ",");
    EXPECT_TRUE(isSame || line.startsWith(differs.Device() + ",")) << line.toStdString();
    EXPECT_TRUE(line.contains(isSame ? ",ok," : ",failed,")) << line.toStdString();
    if (!isSame) {
      EXPECT_TRUE(line.contains(QStringLiteral("differs"))) << line.toStdString();
    }
  }
  EXPECT_FALSE(AnyWrite(same.Frames()));
  EXPECT_FALSE(AnyWrite(differs.Frames()));
  EXPECT_EQ(differs.StopAndTakeMemory().bytes, renamed.bytes);

  // Every radio holding the data: 0.
  RadioSim again(EditionAMemory(), {});
  ASSERT_TRUE(again.ok());
  const CliRun ok = RunCli({"batch", "verify", data, "--port", again.Device()});
  EXPECT_EQ(ok.exitCode, 0) << Describe(ok);
}

TEST(CliBatchWrite, IfDifferentSkipsTheRadiosThatHoldTheData) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  const QString report = dir.filePath("result.csv");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioImage renamed = EditionAMemory();
  renamed[ChannelAddress(2) + 17] = 'Q';
  RadioSim same(EditionAMemory(), {});
  RadioSim differs(renamed, {});
  ASSERT_TRUE(same.ok() && differs.ok());

  const CliRun run = RunCli({"batch", "write", data, "--if-different", "--port", same.Device(),
                             "--port", differs.Device(), "--report", report});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  QFile csv(report);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString results = QString::fromUtf8(csv.readAll());
  for (const QString& line : results.split('\n', Qt::SkipEmptyParts).mid(1)) {
    EXPECT_TRUE(line.contains(",ok,")) << line.toStdString();
    EXPECT_EQ(line.contains(QStringLiteral("unchanged")), line.startsWith(same.Device() + ","))
        << line.toStdString();
  }
  EXPECT_FALSE(AnyWrite(same.Frames()));
  EXPECT_TRUE(AnyWrite(differs.Frames()));
  EXPECT_EQ(differs.StopAndTakeMemory()[ChannelAddress(2) + 17],
            EditionAMemory()[ChannelAddress(2) + 17]);
}

}  // namespace
}  // namespace kd52l::cli::test
