// Files kd52l-cli cannot use end the command with exit status 2 and a reason,
// before the radio is touched.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"

namespace kd52l::cli::test {
namespace {

struct FileCase {
  const char* name;
  QStringList command;   // "DIR/" is replaced by the test folder
  QStringList expected;  // lines of standard error, in this order
};

class UnusableFiles : public ::testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, Path("a.dat")));
    ASSERT_TRUE(WriteDataFileOf(kEditionB, e2e::FullEditionBMemory(), 1, Path("b.dat")));
    QByteArray v200 = ReadBytes(Path("a.dat"));
    v200.replace(10, 4, "V200");
    ASSERT_TRUE(WriteBytes(Path("v200.dat"), v200));
    ASSERT_TRUE(WriteBytes(Path("short.dat"), ReadBytes(Path("a.dat")).left(19361)));
    ASSERT_TRUE(WriteBytes(Path("short.img"), QByteArray(kImageSize - 1, '\0')));
    ASSERT_TRUE(WriteBytes(Path("long.img"), QByteArray(kImageSize + 1, '\0')));
    ASSERT_TRUE(WriteBytes(Path("good.img"), ImageBytes(e2e::EditionAMemory())));
    // A transmit DCS code that does not fit the radio's nine bits.
    ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, Path("bad.dat"),
                                [](RadioData& d) { d.channels[1].TxDcs = 600; }));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QString Dir() const { return dir_.path() + QLatin1Char('/'); }

  QTemporaryDir dir_;
};

TEST_P(UnusableFiles, EndWithExitStatusTwo) {
  const FileCase& c = GetParam();
  QStringList args = c.command;
  args.replaceInStrings(QRegularExpression(QStringLiteral("^DIR/")), Dir());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  qsizetype at = 0;
  for (const QString& line : c.expected) {
    QString expected = line;
    expected.replace(QStringLiteral("DIR/"), Dir());
    const qsizetype found = run.err.indexOf(expected, at);
    EXPECT_GE(found, 0) << "missing in order: " << expected.toStdString() << "\n" << Describe(run);
    if (found >= 0) at = found + expected.size();
  }
  // Nothing was made.
  EXPECT_FALSE(QFile::exists(Path("out.dat")));
  EXPECT_FALSE(QFile::exists(Path("out.img")));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UnusableFiles,
    ::testing::Values(
        FileCase{"MissingDataFile",
                 {"encode", "DIR/none.dat", "-o", "DIR/out.img"},
                 {"file error.", "kd52l-cli: cannot read DIR/none.dat as a data file"}},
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
            {"SetCommDataByFrequencyError", "DIR/bad.dat holds values that cannot be written"}},
        FileCase{"DataThatCannotBeWritten",
                 {"write", "--port", "/dev/kd52l-never-opened", "DIR/bad.dat", "--backup",
                  "DIR/out.img"},
                 {"SetCommDataByFrequencyError"}},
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
    expected << QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
  }
  EXPECT_EQ(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

}  // namespace
}  // namespace kd52l::cli::test
