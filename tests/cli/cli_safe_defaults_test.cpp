// kd52l-cli safe by default: write reads the written blocks back unless told
// not to, read --verify reads twice, settings a radio can hold are warned
// about on standard error and written, what only a damaged file holds is
// refused naming its field.

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "model/option_record.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

int Count(const QStringList& frames, const QString& frame) {
  return static_cast<int>(frames.count(frame));
}

TEST(CliSafeDefaults, WriteReadsTheWrittenBlocksBackUnlessToldNot) {
  QTemporaryDir dir;
  const QString data = dir.filePath("x.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data,
                              [](RadioData& d) { d.channels[2].Name = "CHECK "; }));
  struct Case {
    QStringList extra;
    int ends;  // transfers
    bool verifiedNote;
  };
  for (const Case& c :
       {Case{{}, 2, true}, Case{{"--verify"}, 2, true}, Case{{"--no-verify"}, 1, false}}) {
    SCOPED_TRACE(c.extra.join(' ').toStdString());
    RadioSim sim(EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli(QStringList{"write", "--port", sim.Device(), data} + c.extra);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err.contains("verified: the radio holds all"), c.verifiedNote) << Describe(run);
    EXPECT_EQ(Count(sim.Frames(), "END"), c.ends);
  }
  // A radio that takes the blocks but keeps one: only the read-back shows it.
  RadioSim forgetful(RadioImage{}, {"--ignore-write-blocks", "1"});
  ASSERT_TRUE(forgetful.ok());
  const CliRun run = RunCli({"write", "--port", forgetful.Device(), data});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_TRUE(run.err.contains("verify failed: 1 of")) << Describe(run);
}

TEST(CliSafeDefaults, ReadVerifyReadsTwiceAndGivesTheSameData) {
  QTemporaryDir dir;
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const CliRun plain = RunCli({"read", "--port", sim.Device(), "-o", dir.filePath("a.dat")});
  ASSERT_EQ(plain.exitCode, 0) << Describe(plain);
  const CliRun verified =
      RunCli({"read", "--port", sim.Device(), "--verify", "-o", dir.filePath("b.dat")});
  ASSERT_EQ(verified.exitCode, 0) << Describe(verified);
  EXPECT_TRUE(verified.err.contains("verified: every block read the same twice"))
      << Describe(verified);
  EXPECT_EQ(ReadBytes(dir.filePath("a.dat")), ReadBytes(dir.filePath("b.dat")));
  // One read for the plain command, two for the verified one.
  EXPECT_EQ(Count(sim.Frames(), "END"), 3);
}

// Settings a radio can hold go on with a warning naming them; what only a
// damaged file holds is refused naming its field, and nothing is written.
TEST(CliSafeDefaults, UnlistedSettingsAreWarnedAboutAndDamagedBytesRefused) {
  struct Case {
    const char* name;
    void (*damage)(RadioData&);
    const char* line;
    bool warning;
  };
  const Case cases[] = {
      {"scan on", [](RadioData& d) { d.header.Option.ScanSettings[kScanOn] = 255; },
       "Scan settings: scan 255", true},
      {"priority channel", [](RadioData& d) { d.header.Option.ScanSettings[kPriorityCh1] = 255; },
       "Scan settings: priority channel 1 255", true},
      {"mic gain", [](RadioData& d) { d.header.Option.MicGain = 40; },
       "Function settings: microphone gain 40", true},
      {"volume", [](RadioData& d) { d.header.Option.Volume = 200; },
       "Function settings: volume 200", true},
      {"memory channel", [](RadioData& d) { d.header.Option.MemChannel = 255; },
       "Function settings: memory channel 255", true},
      {"time-out timer", [](RadioData& d) { d.header.Option.Tot = 45; },
       "Function settings: time-out timer 45", true},
      {"name bell", [](RadioData& d) { d.channels[1].Name = "AB\aC  "; }, "Channel 1: name 7",
       false},
      {"name FF", [](RadioData& d) { d.channels[1].Name = "\xFF\xFF\xFF\xFF\xFF\xFF"; },
       "Channel 1: name 255", false},
      {"power-on text escape",
       [](RadioData& d) {
         d.header.Option.PowerOnText =
             "\x1B"
             "HELLO";
       },
       "Function settings: power-on text 27", false},
      {"flag beyond a bit", [](RadioData& d) { d.header.Option.FunctionLock = 2; },
       "Function settings: function lock 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString data = dir.filePath("d.dat");
    ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 1, data, c.damage));

    const CliRun encode = RunCli({"encode", data, "-o", dir.filePath("out.img")});
    EXPECT_EQ(encode.exitCode, c.warning ? 0 : 2) << Describe(encode);
    EXPECT_TRUE(encode.err.split('\n').contains(QString::fromUtf8(c.line))) << Describe(encode);
    EXPECT_EQ(QFile::exists(dir.filePath("out.img")), c.warning);

    RadioSim sim(EditionAMemory(), {"--band", "1"});
    ASSERT_TRUE(sim.ok());
    const CliRun write = RunCli({"write", "--port", sim.Device(), data});
    EXPECT_EQ(write.exitCode, c.warning ? 0 : 2) << Describe(write);
    EXPECT_TRUE(write.err.split('\n').contains(QString::fromUtf8(c.line))) << Describe(write);
    EXPECT_EQ(Count(sim.Frames(), "PROGRAM") > 0, c.warning);
  }
}

// A settings or language file that is a FIFO or a folder: the command goes
// on at once, with a warning naming the file and why.
TEST(CliSafeDefaults, AnUnusableSettingsOrLanguageFileIsNamedAndNeverWaitedFor) {
  struct Case {
    const char* file;
    bool fifo;
  };
  for (const Case& c : {Case{"mysetup.ini", true}, Case{"mysetup.ini", false},
                        Case{"english.ini", true}, Case{"english.ini", false}}) {
    SCOPED_TRACE(std::string(c.file) + (c.fifo ? " FIFO" : " folder"));
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("language"));
    if (QString::fromLatin1(c.file) == "mysetup.ini") {
      // The texts themselves are sound.
      ASSERT_TRUE(QFile::copy(QStringLiteral(KD52L_BIN_DIR) + "/language/english.ini",
                              home.path() + "/language/english.ini"));
    }
    const QString path = home.path() + "/language/" + c.file;
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    } else {
      ASSERT_TRUE(QDir().mkpath(path));
    }
    const CliRun run = RunCli({"ports"}, home.path());
    EXPECT_FALSE(run.crashed) << Describe(run);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(run.err.contains("kd52l-cli: warning: ")) << Describe(run);
    EXPECT_TRUE(run.err.contains(path + " cannot be used: ")) << Describe(run);
    EXPECT_TRUE(run.err.contains(c.fifo ? "not a regular file" : "folder")) << Describe(run);
  }
}

}  // namespace
}  // namespace kd52l::cli::test
