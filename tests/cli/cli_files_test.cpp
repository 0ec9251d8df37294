// Files kd52l-cli cannot use end the command with exit status 2 and a reason,
// before the radio is touched.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"

namespace kd52l::cli::test {
namespace {

// name also becomes the test's name through the instantiation's name function, so each must be
// unique and usable as a gtest name.
struct FileCase {
  const char* name;
  QStringList command;   // "DIR/" is replaced by the test folder
  QStringList expected;  // lines of standard error, in this order
};

class UnusableFiles : public ::testing::TestWithParam<FileCase> {
 protected:
  // The input files are made again for every parameter, in a fresh folder per test.
  void SetUp() override {
    ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, Path("a.dat")));
    ASSERT_TRUE(WriteDataFileOf(kEditionB, e2e::FullEditionBMemory(), 1, Path("b.dat")));
    QByteArray v200 = ReadBytes(Path("a.dat"));
    // Four bytes at offset 10 are overwritten with "V200"; the OtherVersionsDataFile case relies
    // on this file to get the version error.
    v200.replace(10, 4, "V200");
    ASSERT_TRUE(WriteBytes(Path("v200.dat"), v200));
    // One byte short of the 19362 bytes the expected message gives for a data file.
    ASSERT_TRUE(WriteBytes(Path("short.dat"), ReadBytes(Path("a.dat")).left(19361)));
    // One byte below and one above kImageSize; the expected message gives 16384 bytes for an
    // image.
    ASSERT_TRUE(WriteBytes(Path("short.img"), QByteArray(kImageSize - 1, '\0')));
    ASSERT_TRUE(WriteBytes(Path("long.img"), QByteArray(kImageSize + 1, '\0')));
    ASSERT_TRUE(WriteBytes(Path("good.img"), ImageBytes(e2e::EditionAMemory())));
    // A transmit DCS code that does not fit the radio's nine bits.
    ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, Path("bad.dat"),
                                [](RadioData& d) { d.channels[1].TxDcs = 600; }));
    // Damage a single flipped bit can do: a channel far outside the band, a
    // tone index beyond the table, a lock mode and a power beyond their lists.
    ASSERT_TRUE(
        WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 1, Path("damaged.dat"), [](RadioData& d) {
          d.channels[1].RxFre = 300;
          d.channels[1].Power = 3;
          d.channels[2].RepLock = 33;
          d.channels[2].RxCtcss = 169;
        }));
    // Nobody writes to this FIFO, and opening it for reading would wait for a writer, so the FIFO
    // cases can end only if the program turns it down first.
    ASSERT_EQ(::mkfifo(Path("fifo.dat").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.dat"));
    // a.dat and good.img are the inputs the own-input cases also name as outputs; their bytes are
    // saved to prove they were not overwritten.
    inputsBefore_ = {ReadBytes(Path("a.dat")), ReadBytes(Path("good.img"))};
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QString Dir() const { return dir_.path() + QLatin1Char('/'); }

  QTemporaryDir dir_;
  QList<QByteArray> inputsBefore_;
};

TEST_P(UnusableFiles, EndWithExitStatusTwo) {
  const FileCase& c = GetParam();
  QStringList args = c.command;
  // Only a leading "DIR/" in an argument is replaced, while in the expected lines below "DIR/" is
  // replaced wherever it occurs.
  args.replaceInStrings(QRegularExpression(QStringLiteral("^DIR/")), Dir());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  qsizetype at = 0;
  for (const QString& line : c.expected) {
    QString expected = line;
    expected.replace(QStringLiteral("DIR/"), Dir());
    // The search starts at the end of the previous match, so the lines must come in the listed
    // order.
    const qsizetype found = run.err.indexOf(expected, at);
    EXPECT_GE(found, 0) << "missing in order: " << expected.toStdString() << "\n" << Describe(run);
    if (found >= 0) at = found + expected.size();
  }
  // Nothing was made.
  EXPECT_FALSE(QFile::exists(Path("out.dat")));
  EXPECT_FALSE(QFile::exists(Path("out.img")));
  // No input was overwritten.
  EXPECT_EQ(QList<QByteArray>({ReadBytes(Path("a.dat")), ReadBytes(Path("good.img"))}),
            inputsBefore_);
}

// The write and read cases use a port that does not exist, so the expected messages show the file
// was refused before any port was used.
INSTANTIATE_TEST_SUITE_P(
    Cli, UnusableFiles,
    ::testing::Values(
        FileCase{"MissingDataFile",
                 {"encode", "DIR/none.dat", "-o", "DIR/out.img"},
                 {"kd52l-cli: cannot read DIR/none.dat: the file or its folder does not exist"}},
        FileCase{"ShortDataFile",
                 {"encode", "DIR/short.dat", "-o", "DIR/out.img"},
                 {"file error.", "cannot read DIR/short.dat as a data file (19362 bytes)"}},
        FileCase{"OtherEditionsDataFile",
                 {"encode", "DIR/b.dat", "-o", "DIR/out.img"},
                 {"File Model Error", "DIR/b.dat is not a data file of the KD52L (edition A)"}},
        FileCase{"OtherVersionsDataFile",
                 {"encode", "--edition", "a", "DIR/v200.dat", "-o", "DIR/out.img"},
                 {"File Versuion Error"}},
        FileCase{
            "DataThatCannotBeEncoded",
            {"encode", "DIR/bad.dat", "-o", "DIR/out.img", "--blocks"},
            {"Channel 1: transmit DCS 600", "DIR/bad.dat holds values that cannot be written"}},
        FileCase{"DataThatCannotBeWritten",
                 {"write", "--port", "/dev/kd52l-never-opened", "DIR/bad.dat", "--backup",
                  "DIR/out.img"},
                 {"Channel 1: transmit DCS 600"}},
        FileCase{"DamagedDataFileEncoded",
                 {"encode", "DIR/damaged.dat", "-o", "DIR/out.img"},
                 {"Write stopped: the data hold values the radio cannot use.",
                  "Channel 1: receive frequency 300.00000", "Channel 1: power 3",
                  "Channel 2: lock mode 33", "Channel 2: receive CTCSS 169",
                  "DIR/damaged.dat holds values that cannot be written to the radio"}},
        FileCase{"DamagedDataFileWritten",
                 {"write", "--port", "/dev/kd52l-never-opened", "DIR/damaged.dat"},
                 {"Channel 1: receive frequency 300.00000", "Channel 2: lock mode 33"}},
        FileCase{"DataFileIsAFolder",
                 {"encode", "DIR/folder.dat", "-o", "DIR/out.img"},
                 {"file error.\nIt is a folder, not a file."}},
        FileCase{"DataFileIsAFifoNobodyWritesTo",
                 {"encode", "DIR/fifo.dat", "-o", "DIR/out.img"},
                 {"file error.\nIt is not a regular file"}},
        FileCase{"ImageIsAFifoNobodyWritesTo",
                 {"decode", "DIR/fifo.dat", "--band", "0", "-o", "DIR/out.dat"},
                 {"file error.\nIt is not a regular file", "cannot read the image DIR/fifo.dat"}},
        FileCase{"ShortDataFileNamesTheCause",
                 {"encode", "DIR/short.dat", "-o", "DIR/out.img"},
                 {"file error.\nThe file is shorter than a data file (19362 bytes)."}},
        FileCase{"MissingDataFileNamesTheCause",
                 {"encode", "DIR/none.dat", "-o", "DIR/out.img"},
                 {"the file or its folder does not exist"}},
        FileCase{
            "EncodeOverItsOwnInput",
            {"encode", "DIR/a.dat", "-o", "DIR/a.dat"},
            {"It is the command's own input file.", "DIR/a.dat is the same file as DIR/a.dat"}},
        FileCase{"DecodeOverItsOwnInput",
                 {"decode", "DIR/good.img", "--band", "0", "-o", "DIR/good.img"},
                 {"It is the command's own input file."}},
        FileCase{
            "BackupOverTheDataFile",
            {"write", "--port", "/dev/kd52l-never-opened", "DIR/a.dat", "--backup", "DIR/a.dat"},
            {"It is the command's own input file."}},
        FileCase{"ImageOnAFullDevice",
                 {"encode", "DIR/a.dat", "-o", "/dev/full"},
                 {"file error.\nThe disk is full.", "cannot write the image /dev/full"}},
        FileCase{"PortNumberZero",
                 {"read", "--port", "COM0", "-o", "DIR/out.dat"},
                 {"there is no serial port COM0; \"kd52l-cli ports\" lists the ports"}},
        FileCase{"PortNumberTooLarge",
                 {"info", "--port", "COM999999"},
                 {"there is no serial port COM999999"}},
        FileCase{"PortNumberNotANumber",
                 {"write", "--port", "COMabc", "DIR/a.dat"},
                 {"there is no serial port COMabc"}},
        FileCase{"ImageTooShort",
                 {"decode", "DIR/short.img", "--band", "0", "-o", "DIR/out.dat"},
                 {"DIR/short.img is no memory image: an image holds exactly 16384 bytes"}},
        FileCase{"ImageTooLong",
                 {"decode", "DIR/long.img", "--band", "0", "-o", "DIR/out.dat"},
                 {"DIR/long.img is no memory image"}},
        FileCase{"MissingImage",
                 {"decode", "DIR/none.img", "--band", "0", "-o", "DIR/out.dat"},
                 {"cannot read the image DIR/none.img"}},
        FileCase{"OutputFolderMissing",
                 {"decode", "DIR/good.img", "--band", "0", "-o", "DIR/no/out.dat"},
                 {"the folder of DIR/no/out.dat does not exist"}},
        FileCase{"ReadIntoAMissingFolder",
                 {"read", "--port", "/dev/kd52l-never-opened", "-o", "DIR/no/out.dat"},
                 {"the folder of DIR/no/out.dat does not exist"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not there is one line, whichever command reads it.
TEST(MissingInput, IsOneLine) {
  QTemporaryDir dir;
  const QString none = dir.filePath("none.dat");
  const QString good = dir.filePath("good.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, good));
  // The exact line every command must print for the missing file, and nothing more.
  const QString line =
      QStringLiteral("kd52l-cli: cannot read %1: the file or its folder does not exist\n")
          .arg(none);
  // diff is run with the missing file in each position, so either input is checked.
  const QStringList commands[] = {
      {"encode", none, "-o", dir.filePath("out.img")},
      {"diff", good, none},
      {"diff", none, good},
      {"import", none, "-o", dir.filePath("out.dat")},
      {"write", "--port", "/dev/kd52l-never-opened", none},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.first().toStdString());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    // Equality, not contains: a second message about the same missing file fails the test.
    EXPECT_EQ(run.err, line) << Describe(run);
  }
}

// Without --blocks encode prints nothing on either stream; with it, standard output holds only the
// block addresses.
TEST(Encode, PrintsNothingButTheBlocksOnStandardOutput) {
  QTemporaryDir dir;
  const QString data = dir.filePath("a.dat"), image = dir.filePath("a.img");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, data));
  CliRun run = RunCli({"encode", data, "-o", image});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.isEmpty());
  EXPECT_EQ(ReadBytes(image).size(), kImageSize);

  run = RunCli({"encode", data, "-o", image, "--blocks"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  QStringList expected;
  for (int address : e2e::BlocksAWrite(e2e::EditionAMemory())) {
    // Each address is four upper-case hex digits, zero-padded, so 0x1F0 becomes "01F0".
    expected << QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
  }
  // One address per line with a final newline, in the order BlocksAWrite gives.
  EXPECT_EQ(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

}  // namespace
}  // namespace kd52l::cli::test
