// kd52l-cli against radio-sim: read, write, verify, backup, the model
// information, and the failures a batch run must report with exit status 1.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "core/settings_file.h"

namespace kd52l::cli::test {
namespace {

using e2e::BlocksARead;
using e2e::BlocksAWrite;
using e2e::EditionAMemory;
using e2e::FullEditionBMemory;

// The radio texts of the program's English language file.
const QString kReadOk = QStringLiteral("The data were read from the radio successfully.");
const QString kWriteOk = QStringLiteral("The data were written to the radio successfully.");
const QString kReadFailed = QStringLiteral("Reading data from the radio failed.");
const QString kWriteFailed = QStringLiteral("Writing data to the radio failed.");
const QString kInfoFailed = QStringLiteral("Reading the model information from the radio failed.");
const QString kNoAnswer = QStringLiteral("The radio does not answer.");
const QString kPortCannotOpen = QStringLiteral("The serial port cannot be opened.");

std::vector<int> WrittenBlocks(const QStringList& frames) {
  std::vector<int> blocks;
  for (const QString& f : frames) {
    if (f.startsWith(QStringLiteral("W "))) blocks.push_back(f.mid(2).toInt(nullptr, 16));
  }
  return blocks;
}

std::vector<int> ReadRequests(const QStringList& frames) {
  std::vector<int> blocks;
  for (qsizetype i = 0; i < frames.size(); ++i) {
    const bool passwordRequest = i > 0 && frames[i - 1] == QStringLiteral("ID");
    if (frames[i].startsWith(QStringLiteral("R ")) && !passwordRequest)
      blocks.push_back(frames[i].mid(2).toInt(nullptr, 16));
  }
  return blocks;
}

// The image a read fills: the blocks it fetches as the radio holds them, 0
// everywhere else.
RadioImage AsRead(const RadioImage& radio) {
  RadioImage image;
  for (int address : BlocksARead(radio)) {
    for (int a = address; a < address + kBlockSize; ++a) image[a] = radio[a];
  }
  return image;
}

struct Round {
  const char* name;
  const char* edition;
  RadioImage (*memory)();
};

class ReadWriteRead : public ::testing::TestWithParam<Round> {};

TEST_P(ReadWriteRead, GivesBackIdenticalDataAndImage) {
  const Round& round = GetParam();
  const RadioImage memory = round.memory();
  RadioSim sim(memory, {"--edition", round.edition});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  const QString first = dir.filePath("first.dat"), firstImage = dir.filePath("first.img");
  const QString second = dir.filePath("second.dat"), secondImage = dir.filePath("second.img");

  CliRun run = RunCli({"read", "--edition", round.edition, "--port", sim.Device(), "-o", first,
                       "--image", firstImage});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.err.contains(kReadOk)) << Describe(run);
  EXPECT_EQ(ReadBytes(first).size(), static_cast<qsizetype>(kDataFileSize));
  EXPECT_EQ(ReadBytes(firstImage), ImageBytes(AsRead(memory)));

  run = RunCli({"write", "--edition", round.edition, "--port", sim.Device(), first});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.err.contains(kWriteOk)) << Describe(run);

  run = RunCli({"read", "--edition", round.edition, "--port", sim.Device(), "-o", second, "--image",
                secondImage});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
  EXPECT_EQ(ReadBytes(secondImage), ReadBytes(firstImage));

  // The write gave the radio back exactly the bytes it held, block by block
  // in the order a write sends them.
  const QStringList frames = sim.Frames();
  EXPECT_EQ(WrittenBlocks(frames), BlocksAWrite(memory));
  EXPECT_EQ(sim.StopAndTakeMemory().bytes, memory.bytes);
}

INSTANTIATE_TEST_SUITE_P(Editions, ReadWriteRead,
                         ::testing::Values(Round{"EditionA", "a", &EditionAMemory},
                                           Round{"FullEditionB", "b", &FullEditionBMemory}),
                         [](const auto& info) { return std::string(info.param.name); });

// A blank radio: whatever a write does not store stays 0 and shows.
RadioImage BlankMemory() {
  return RadioImage{};
}

struct DroppedWrites {
  int ignored;  // write blocks the radio acknowledges without storing
  int exitCode;
  int differingBlocks;  // what the check reports
};

class Verify : public ::testing::TestWithParam<DroppedWrites> {};

TEST_P(Verify, ComparesEveryWrittenBlockWithWhatTheRadioHolds) {
  const DroppedWrites& c = GetParam();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioSim sim(BlankMemory(), {"--ignore-write-blocks", QString::number(c.ignored)});
  ASSERT_TRUE(sim.ok());

  const CliRun run = RunCli({"write", "--port", sim.Device(), data, "--verify"});
  EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
  const std::vector<int> written = BlocksAWrite(EditionAMemory());
  if (c.differingBlocks == 0) {
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("verified: the radio holds all %1 written blocks").arg(written.size())))
        << Describe(run);
  } else {
    // The radio lost the first blocks sent; each is named.
    for (int i = 0; i < c.differingBlocks; ++i) {
      const QString block =
          QStringLiteral("%1").arg(written[static_cast<size_t>(i)], 4, 16, QLatin1Char('0'));
      EXPECT_TRUE(run.err.contains(QStringLiteral("verify: block %1 differs").arg(block.toUpper())))
          << block.toStdString() << "\n"
          << Describe(run);
    }
    EXPECT_TRUE(run.err.contains(QStringLiteral("verify failed: %1 of %2 written blocks differ")
                                     .arg(c.differingBlocks)
                                     .arg(written.size())))
        << Describe(run);
    // Then what those blocks hold, and what to do.
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("written blocks differ\nkd52l-cli: These blocks "
                                        "hold: ")))
        << Describe(run);
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("\nkd52l-cli: Write the data to the radio again.\n")))
        << Describe(run);
  }
  // The check read back exactly the blocks written, after the write.
  const QStringList frames = sim.Frames();
  const qsizetype lastWrite =
      frames.lastIndexOf(QRegularExpression(QStringLiteral("W [0-9A-F]{4}")));
  ASSERT_GE(lastWrite, 0);
  EXPECT_EQ(ReadRequests(frames.mid(lastWrite + 1)), written);
}

INSTANTIATE_TEST_SUITE_P(DroppedBlockWrites, Verify,
                         ::testing::Values(DroppedWrites{0, 0, 0}, DroppedWrites{1, 1, 1},
                                           DroppedWrites{3, 1, 3}),
                         [](const auto& info) {
                           return "Dropped" + std::to_string(info.param.ignored);
                         });

// --no-verify leaves out the read-back of a clean write only: the radio's
// acknowledge names no block, so a write that met trouble on the line (here a
// resend request, then a block acknowledged but not stored) is read back and
// fails like a verified one.
TEST(Verify, AWriteThatMetTroubleIsReadBackEvenWithNoVerify) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  const std::vector<int> written = BlocksAWrite(EditionAMemory());
  struct Case {
    QStringList faults;
    int exitCode;
    bool readBack;
  };
  const Case cases[] = {
      {{}, 0, false},
      {{"--resend-requests", "1"}, 0, true},
      {{"--resend-requests", "2", "--ignore-write-blocks", "1"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.join(' ').toStdString());
    RadioSim sim(BlankMemory(), c.faults);
    ASSERT_TRUE(sim.ok());
    const CliRun run = RunCli({"write", "--port", sim.Device(), data, "--no-verify"});
    EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
    const QStringList frames = sim.Frames();
    const qsizetype lastWrite =
        frames.lastIndexOf(QRegularExpression(QStringLiteral("W [0-9A-F]{4}")));
    ASSERT_GE(lastWrite, 0);
    EXPECT_EQ(ReadRequests(frames.mid(lastWrite + 1)).size(), c.readBack ? written.size() : 0u);
    if (c.exitCode != 0) {
      EXPECT_TRUE(run.err.contains(
          QStringLiteral("verify failed: 1 of %1 written blocks differ").arg(written.size())))
          << Describe(run);
    }
  }
}

TEST(Backup, SavesTheRadiosWholeMemoryBeforeTheWrite) {
  const RadioImage before = EveryByteSetMemory();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  const QString backup = dir.filePath("before.img");
  // Another radio's programming: channel 2 renamed.
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data,
                              [](RadioData& d) { d.channels[2].Name = "OTHER "; }));
  RadioSim sim(before, {});
  ASSERT_TRUE(sim.ok());

  const CliRun run = RunCli({"write", "--port", sim.Device(), data, "--backup", backup});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(ReadBytes(backup), ImageBytes(before));
  EXPECT_TRUE(run.err.contains(kWriteOk)) << Describe(run);

  // Every block was read, the bitmaps first, before the first block was written.
  const QStringList frames = sim.Frames();
  const qsizetype firstWrite = frames.indexOf(QRegularExpression(QStringLiteral("W [0-9A-F]{4}")));
  ASSERT_GT(firstWrite, 0);
  const std::vector<int> read = ReadRequests(frames.mid(0, firstWrite));
  ASSERT_EQ(read.size(), static_cast<size_t>(kBlockCount));
  EXPECT_EQ(std::vector<int>(read.begin(), read.begin() + 4),
            (std::vector<int>{0x3240, 0x3250, 0x3260, 0x3270}));
  EXPECT_EQ(std::set<int>(read.begin(), read.end()).size(), static_cast<size_t>(kBlockCount));
  // And the write went through afterwards.
  const RadioImage after = sim.StopAndTakeMemory();
  EXPECT_EQ(after[0x20 + 17], 'O');
}

TEST(Backup, AFailedBackupWritesNothing) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  const QString backup = dir.filePath("before.img");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioSim sim(EditionAMemory(), {"--password", "1234"});
  ASSERT_TRUE(sim.ok());

  const CliRun run = RunCli({"write", "--port", sim.Device(), data, "--backup", backup});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was written"))) << Describe(run);
  EXPECT_FALSE(QFile::exists(backup));
  EXPECT_TRUE(WrittenBlocks(sim.Frames()).empty());
}

// A failure: the radio-sim options, the command, and the lines standard
// error must hold, in this order.
struct Failure {
  const char* name;
  QStringList radio;
  QStringList command;  // "PORT" and "DATA" are replaced
  QStringList expected;
};

class Failures : public ::testing::TestWithParam<Failure> {};

TEST_P(Failures, EndWithExitStatusOneAndSayWhy) {
  const Failure& f = GetParam();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, data));
  RadioSim sim(EditionAMemory(), f.radio);
  ASSERT_TRUE(sim.ok());
  QStringList args = f.command;
  args.replaceInStrings(QRegularExpression(QStringLiteral("^PORT$")), sim.Device());
  args.replaceInStrings(QRegularExpression(QStringLiteral("^DATA$")), data);
  args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), dir.filePath("out.dat"));

  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  qsizetype at = 0;
  for (const QString& line : f.expected) {
    const qsizetype found = run.err.indexOf(line, at);
    EXPECT_GE(found, 0) << "missing in order: " << line.toStdString() << "\n" << Describe(run);
    if (found >= 0) at = found + line.size();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("out.dat")));
  EXPECT_TRUE(WrittenBlocks(sim.Frames()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Radio, Failures,
    ::testing::Values(
        Failure{"WrongPassword",
                {"--password", "1234"},
                {"read", "--port", "PORT", "-o", "OUT", "--password", "9999"},
                {"the programming password given with --password is not the radio's", kReadFailed}},
        Failure{"PasswordMissing",
                {"--password", "1234"},
                {"read", "--port", "PORT", "-o", "OUT"},
                {"the radio is protected by a programming password; give it with --password",
                 kReadFailed}},
        Failure{"WrongBandOnWrite",
                {"--band", "1"},
                {"write", "--port", "PORT", "DATA"},
                {"Frequencys is wrong!",
                 "the radio reports band variant 1 (Rx(136 - 174 MHz) Tx(136 - 174 MHz))",
                 "is for band variant 0 (Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz))", kWriteFailed}},
        Failure{"WrongModel",
                {"--edition", "b"},
                {"read", "--port", "PORT", "-o", "OUT"},
                // The box has only OK: no "Overwrite?" question on the command line.
                {"Model type is wrong.\nPC is KD52L\nRadio is MR-412K", kReadFailed}},
        Failure{"PasswordGivenToARadioWithout",
                {},
                {"read", "--port", "PORT", "-o", "OUT", "--password", "1234"},
                {"the radio has no programming password; run the command again without "
                 "--password",
                 kReadFailed}},
        Failure{"SilentRadioOnRead",
                {"--silent"},
                {"read", "--port", "PORT", "-o", "OUT"},
                {kNoAnswer, "giving up", kReadFailed}},
        Failure{"SilentRadioOnWrite",
                {"--silent"},
                {"write", "--port", "PORT", "DATA", "--verify"},
                {kNoAnswer, "giving up", kWriteFailed}},
        Failure{"SilentRadioOnInfo", {"--silent"}, {"info", "--port", "PORT"}, {kInfoFailed}},
        Failure{"SilentRadioRetried",
                {"--silent"},
                {"read", "--port", "PORT", "-o", "OUT", "--retries", "2"},
                {kNoAnswer, "retrying (1 more automatic retry left)", kNoAnswer,
                 "retrying (0 more automatic retries left)", kNoAnswer, "giving up", kReadFailed}},
        Failure{"PortMissing",
                {},
                {"read", "--port", "/dev/kd52l-no-such-port", "-o", "OUT"},
                {kPortCannotOpen}}),
    [](const auto& info) { return std::string(info.param.name); });

// What only a window can ask is never printed: the command answers itself.
TEST(Prompts, NoWindowQuestionReachesTheCommandLine) {
  RadioSim sim(EditionAMemory(), {"--silent"});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  const CliRun run = RunCli({"read", "--port", sim.Device(), "-o", dir.filePath("a.dat")});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_TRUE(run.err.contains(kNoAnswer)) << Describe(run);
  EXPECT_FALSE(run.err.contains(QStringLiteral("click"), Qt::CaseInsensitive)) << Describe(run);
  EXPECT_FALSE(run.err.contains(QStringLiteral("Overwrite?"))) << Describe(run);
}

TEST(Password, TheRightOneLetsTheReadThrough) {
  RadioSim sim(EditionAMemory(), {"--password", "1234"});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  const CliRun run =
      RunCli({"read", "--port", sim.Device(), "--password", "1234", "-o", dir.filePath("a.dat")});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(QFile::exists(dir.filePath("a.dat")));
}

TEST(Info, PrintsTheEmbeddedMessageAsLabelledLines) {
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const CliRun run = RunCli({"info", "--port", sim.Device()});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const QStringList expected = {
      "Radio Type: KD52L",
      "Frequency: Rx(450 - 470 MHz) Tx(450 - 470 MHz)",
      "Mode: COMII",
      "Area Code: 0086",
      "Serial Number: 2026011500000042",
      "Manufacture Code: 01-1-E-1",
      "User Code: USER",
      "Producted Date: 2026-01-15",
      "Maintained Date: 2026-02-01",
      "Maintained Description: NEW BATTERY",
      "MCU Version: 01.02",
      "FW Version: V1.05",
      "Dealer Code: DEALER 7",
      "Stock Date: 2026-01-20",
      "Sell Date: 2026-01-25",
      "Seller: SELLER",
  };
  EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected) << Describe(run);
  // Only the information block was read.
  std::vector<int> info;
  for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; a += kBlockSize) info.push_back(a);
  EXPECT_EQ(ReadRequests(sim.Frames()), info);
}

TEST(Info, EditionBHasNoModeLine) {
  RadioSim sim(FullEditionBMemory(), {"--edition", "b"});
  ASSERT_TRUE(sim.ok());
  const CliRun run = RunCli({"info", "--edition", "b", "--port", sim.Device()});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_FALSE(run.out.contains(QStringLiteral("Mode:"))) << Describe(run);
  EXPECT_TRUE(run.out.contains(
      QStringLiteral("Frequency: Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)\n")))
      << Describe(run);
}

TEST(Port, AComPortIsFoundThroughThePortMap) {
  // A program folder of its own: its settings file maps COM99 to the radio.
  // It has no language files; the messages still come from beside the tool.
  QTemporaryDir home;
  ASSERT_TRUE(QDir().mkpath(home.filePath("language")));
  const QString settings = SettingsFilePath(home.path());
  RadioSim sim(EditionAMemory(), {"--add-to-port-map", settings, "COM99"});
  ASSERT_TRUE(sim.ok());
  ASSERT_EQ(ReadSetting(settings, "ports", "COM99"), sim.Device());

  const CliRun run = RunCli({"read", "--port", "COM99", "-o", home.filePath("a.dat")}, home.path());
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.err.contains(kReadOk)) << Describe(run);
  EXPECT_TRUE(QFile::exists(home.filePath("a.dat")));
}

TEST(Port, PortsListsTheComNumbersAndDevices) {
  QTemporaryDir home;
  ASSERT_TRUE(QDir().mkpath(home.filePath("language")));
  const QString settings = SettingsFilePath(home.path());
  RadioSim sim(EditionAMemory(), {"--add-to-port-map", settings, "COM99"});
  ASSERT_TRUE(sim.ok());
  const CliRun run = RunCli({"ports"}, home.path());
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Number, device, and what the driver calls it (a port map entry here).
  EXPECT_TRUE(
      lines.contains(QStringLiteral("COM99\t") + sim.Device() + QStringLiteral("\tport map entry")))
      << Describe(run);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.startsWith(QStringLiteral("COM"))) << line.toStdString();
  }
}

TEST(Progress, OneLinePerTenPercentWhenNotOnATerminal) {
  RadioSim sim(FullEditionBMemory(), {"--edition", "b"});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  const CliRun run =
      RunCli({"read", "--edition", "b", "--port", sim.Device(), "-o", dir.filePath("a.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  static const QRegularExpression line(QStringLiteral("^Read data from radio: (\\d+)%$"));
  std::vector<int> shown;
  for (const QString& l : run.err.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = line.match(l);
    if (m.hasMatch()) shown.push_back(m.captured(1).toInt());
  }
  ASSERT_EQ(shown.size(), 10u) << Describe(run);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i] / 10, static_cast<int>(i) + 1) << Describe(run);
  }
  EXPECT_EQ(shown.back(), 100);
  EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));
}

}  // namespace
}  // namespace kd52l::cli::test
