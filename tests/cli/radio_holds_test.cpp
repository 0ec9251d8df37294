// What a radio can hold of the data, and what the program's windows never
// make: a data file whose names or power-on text hold characters the radio
// has no sign for is written as it is, with a warning naming the channel and
// field, and is then taken to be on the radio (no false difference); a VFO
// not in use is warned of, written as it is, and reads back as data the
// program writes again.

#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "model/document_compare.h"
#include "model/option_record.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

int WriteFrames(RadioSim& sim) {
  int count = 0;
  for (const QString& frame : sim.Frames())
    if (frame.startsWith(QStringLiteral("W "))) ++count;
  return count;
}

// Names and a power-on text the grid and the options window never type.
void UnshownCharacters(RadioData& d) {
  d.channels[1].Name = "abc   ";
  d.channels[2].Name = " AB   ";
  d.channels[3].Name = "A.B   ";
  d.header.Option.PowerOnText = "hi!   ";
}

TEST(RadioHolds, AWrittenFileWithUnshownCharactersIsNoDifferenceAfterwards) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data, UnshownCharacters));
  const QByteArray fileBefore = ReadBytes(data);
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());

  const CliRun write = RunCli({"write", "--port", sim.Device(), data});
  ASSERT_EQ(write.exitCode, 0) << Describe(write);
  EXPECT_TRUE(write.err.contains(QStringLiteral("verified"))) << Describe(write);

  const CliRun plan = RunCli({"write", "--plan", "--port", sim.Device(), data});
  EXPECT_EQ(plan.exitCode, 0) << Describe(plan);
  EXPECT_TRUE(plan.out.isEmpty()) << Describe(plan);

  const CliRun again = RunCli({"write", "--if-different", "--port", sim.Device(), data});
  EXPECT_EQ(again.exitCode, 0) << Describe(again);
  EXPECT_TRUE(again.err.contains(QStringLiteral("unchanged"))) << Describe(again);

  const CliRun verify = RunCli({"batch", "verify", data, "--port", sim.Device()});
  EXPECT_EQ(verify.exitCode, 0) << Describe(verify);
  EXPECT_FALSE(verify.out.contains(QStringLiteral("FAILED"))) << Describe(verify);

  // Only the first write wrote; the data file is as it was.
  RadioData written(kEditionA);
  written.dataFileName = data.toStdString();
  ASSERT_EQ(OpenDataFile(written, data.toStdString()), DataFileResult::Ok);
  RadioImage image;
  BlockMap blocks;
  ASSERT_TRUE(EncodeForWrite(written, image, blocks));
  EXPECT_EQ(WriteFrames(sim), blocks.CountMarkedBlocks());
  EXPECT_EQ(ReadBytes(data), fileBefore);
}

TEST(RadioHolds, AChangedNameIsStillADifference) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data,
                              [](RadioData& d) { d.channels[1].Name = "abc   "; }));
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const CliRun plan = RunCli({"write", "--plan", "--port", sim.Device(), data});
  EXPECT_EQ(plan.exitCode, 1) << Describe(plan);
  EXPECT_TRUE(plan.out.contains(QStringLiteral("channel 1"))) << Describe(plan);
}

// Each value the windows cannot make: its warning line names the channel or
// settings and the field, and the file is still encoded.
TEST(RadioHolds, ValuesTheWindowsNeverMakeAreWarnedOfByChannelAndField) {
  const struct {
    const char* what;
    void (*edit)(RadioData&);
    const char* line;  // empty: no warning at all
  } cases[] = {
      {"lower case in a name", [](RadioData& d) { d.channels[2].Name = "ab    "; },
       "Channel 2: name \"a\""},
      {"punctuation in the VFO's name", [](RadioData& d) { d.channels[0].Name = "A!    "; },
       "VFO: name \"!\""},
      {"a leading blank in a name", [](RadioData& d) { d.channels[1].Name = " A    "; },
       "Channel 1: name \" \""},
      {"punctuation in the power-on text",
       [](RadioData& d) { d.header.Option.PowerOnText = "HI.   "; }, "power-on text \".\""},
      {"the memory channel not in use",
       [](RadioData& d) {
         d.channels[150].Valid = 0;
         d.header.Option.MemChannel = 149;
       },
       "memory channel 150"},
      {"the first priority channel not in use",
       [](RadioData& d) {
         d.channels[150].Valid = 0;
         d.header.Option.ScanSettings[kPriorityMode] = 1;
         d.header.Option.ScanSettings[kPriorityCh1] = 149;
       },
       "150"},
      {"volume 0", [](RadioData& d) { d.header.Option.Volume = 0; }, "volume 0"},
      {"a VFO not in use", [](RadioData& d) { d.channels[0].Valid = 0; }, "VFO: in use 0"},
      // What the program's own flows make stays silent.
      {"the default microphone gain", [](RadioData& d) { d.header.Option.MicGain = 0; }, ""},
      {"blanks in the power-on text", [](RadioData& d) { d.header.Option.PowerOnText = " A B  "; },
       ""},
      {"priority channels while the priority mode is off",
       [](RadioData& d) {
         d.channels[150].Valid = 0;
         d.header.Option.ScanSettings[kPriorityMode] = 0;
         d.header.Option.ScanSettings[kPriorityCh1] = 149;
         d.header.Option.ScanSettings[kPriorityCh2] = 149;
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString data = dir.filePath("d.dat");
    ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data, c.edit));
    const CliRun run = RunCli({"encode", data, "-o", dir.filePath("d.img")});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    if (*c.line) {
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.line))) << Describe(run);
      EXPECT_TRUE(run.err.contains(QStringLiteral("warning:"))) << Describe(run);
    } else {
      EXPECT_FALSE(run.err.contains(QStringLiteral("warning"))) << Describe(run);
    }
  }
}

// A VFO not in use is sent as it is (0 MHz) and a read of that radio gives
// data the program takes for writing again, with the same warning.
TEST(RadioHolds, AnUnusedVfoReadsBackAsDataThatCanBeWrittenAgain) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data,
                              [](RadioData& d) { d.channels[0].Valid = 0; }));
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const CliRun write = RunCli({"write", "--port", sim.Device(), data});
  ASSERT_EQ(write.exitCode, 0) << Describe(write);
  EXPECT_TRUE(write.err.contains(QStringLiteral("VFO: in use 0"))) << Describe(write);

  const QString back = dir.filePath("back.dat");
  const CliRun read = RunCli({"read", "--port", sim.Device(), "-o", back});
  ASSERT_EQ(read.exitCode, 0) << Describe(read);
  const CliRun plan = RunCli({"write", "--plan", "--port", sim.Device(), back});
  EXPECT_EQ(plan.exitCode, 0) << Describe(plan);
  EXPECT_TRUE(plan.err.contains(QStringLiteral("VFO: in use 0"))) << Describe(plan);
  EXPECT_FALSE(plan.err.contains(QStringLiteral("receive frequency"))) << Describe(plan);
  const CliRun rewrite = RunCli({"write", "--port", sim.Device(), back});
  EXPECT_EQ(rewrite.exitCode, 0) << Describe(rewrite);
  // The radio's VFO stays as the first write left it: 0 MHz.
  const RadioImage held = sim.StopAndTakeMemory();
  for (int a = ChannelAddress(0); a < ChannelAddress(0) + 4; ++a) EXPECT_EQ(held[a], 0) << a;
}

}  // namespace
}  // namespace kd52l::cli::test
