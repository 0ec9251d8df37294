// kd52l-cli export / import: channel lists as CSV through the real program,
// with the exit statuses a batch script relies on and "line N: reason" on
// standard error.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "cli/cli_process.h"
#include "files/data_file.h"
#include "model/value_codecs.h"

namespace kd52l::cli::test {
namespace {

class CliCsv : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  static QString Init(const char* name) { return BinFile("Init/") + QString::fromLatin1(name); }

  QTemporaryDir dir_;
};

RadioData Open(const EditionProfile& p, const QString& path) {
  RadioData d(p);
  EXPECT_EQ(OpenDataFile(d, path.toStdString()), DataFileResult::Ok) << path.toStdString();
  return d;
}

TEST_F(CliCsv, ExportThenImportGivesTheSameChannels) {
  const CliRun exported =
      RunCli({"export", "--edition", "b", Init("MR-412K_3.dat"), "-o", Path("list.csv")});
  ASSERT_EQ(exported.exitCode, 0) << Describe(exported);
  const QByteArray csv = ReadBytes(Path("list.csv"));
  EXPECT_TRUE(csv.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,")) << csv.left(80).data();

  const CliRun imported = RunCli({"import", "--edition", "b", "--band", "3", Path("list.csv"),
                                  "-o", Path("back.dat")});
  ASSERT_EQ(imported.exitCode, 0) << Describe(imported);
  EXPECT_TRUE(imported.err.isEmpty()) << Describe(imported);

  const RadioData source = Open(kEditionB, Init("MR-412K_3.dat"));
  const RadioData back = Open(kEditionB, Path("back.dat"));
  EXPECT_EQ(back.header.Band, 3);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SCOPED_TRACE(ch);
    const ChannelRecord& a = source.channels[ch];
    const ChannelRecord& b = back.channels[ch];
    ASSERT_EQ(a.Valid, b.Valid);
    if (a.Valid != 1) continue;
    EXPECT_EQ(CompareFre(a.RxFre, b.RxFre, 5), 0);
    EXPECT_EQ(CompareFre(a.OffsetFre, b.OffsetFre, 5), 0);
    ChannelRecord x = a, y = b;
    x.RxFre = y.RxFre = x.OffsetFre = y.OffsetFre = 0;
    EXPECT_EQ(x, y);
  }
}

constexpr const char* kList =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode\n"
    "5,Local,146.520000,,0.000000,,88.5,88.5,FM\n"
    "6,Air,121.500000,,0.000000,,88.5,88.5,AM\n"
    "9,rpt,145.503000,-,0.600000,Tone,100.0,88.5,NFM\n";

TEST_F(CliCsv, RefusedRowsExitOneAndWriteNothingUnlessKeepGoing) {
  ASSERT_TRUE(WriteBytes(Path("list.csv"), kList));
  const CliRun refused = RunCli({"import", "--edition", "b", "--band", "1", Path("list.csv"),
                                 "-o", Path("out.dat")});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_TRUE(refused.err.contains(
      "line 3: mode AM cannot be used by this radio (FM or NFM only)\n"))
      << Describe(refused);
  EXPECT_TRUE(refused.err.contains("line 4: adjusted frequency 145.503000 -> 145.502500\n"))
      << Describe(refused);
  EXPECT_FALSE(QFile::exists(Path("out.dat")));

  const CliRun kept = RunCli({"import", "--edition", "b", "--band", "1", "--keep-going",
                              Path("list.csv"), "-o", Path("out.dat")});
  EXPECT_EQ(kept.exitCode, 1) << Describe(kept);
  const RadioData d = Open(kEditionB, Path("out.dat"));
  EXPECT_EQ(CountValidChannels(d.channels), 2);
  EXPECT_EQ(TrimName(d.channels[5].Name), "LOCAL");
  EXPECT_EQ(d.channels[9].TxCodeType, 1);
}

TEST_F(CliCsv, IntoABaseFileKeepsItsOptionsAndAppendsIntoFreeChannels) {
  ASSERT_TRUE(WriteBytes(Path("list.csv"),
                         "Location,Name,Frequency\n1,ONE,145.5\n2,TWO,145.525\n"));
  const CliRun run = RunCli({"import", "--edition", "b", Path("list.csv"), "--into",
                             Init("MR-412K_1.dat"), "--append", "-o", Path("out.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const RadioData base = Open(kEditionB, Init("MR-412K_1.dat"));
  const RadioData out = Open(kEditionB, Path("out.dat"));
  EXPECT_EQ(out.header, base.header);
  const int used = CountValidChannels(base.channels);
  EXPECT_EQ(CountValidChannels(out.channels), used + 2);
  for (int ch = 1; ch <= used; ++ch) EXPECT_EQ(out.channels[ch], base.channels[ch]) << ch;
  EXPECT_EQ(TrimName(out.channels[used + 1].Name), "ONE");
  EXPECT_EQ(TrimName(out.channels[used + 2].Name), "TWO");
}

TEST_F(CliCsv, FilesThatCannotBeUsedExitTwo) {
  ASSERT_TRUE(WriteBytes(Path("letter.csv"), "Dear reader,\nthis is no list.\n"));
  ASSERT_TRUE(WriteBytes(Path("open.csv"), "Location,Frequency,Name\n1,145.5,\"open\n"));
  struct Case {
    QStringList args;
    QString expected;
  } cases[] = {
      {{"import", Path("letter.csv"), "-o", Path("out.dat")},
       "letter.csv cannot be imported: line 1: not a channel list: the header row has no "
       "Frequency column"},
      {{"import", Path("open.csv"), "-o", Path("out.dat")},
       "open.csv cannot be imported: line 2: a quoted field is not closed"},
      {{"import", Path("none.csv"), "-o", Path("out.dat")}, "cannot read the CSV file"},
      {{"import", Path("letter.csv"), "--into", Init("MR-412K_1.dat"), "--band", "1", "-o",
        Path("out.dat")},
       "--into and --band exclude each other"},
      {{"import", Path("letter.csv"), "--band", "7", "-o", Path("out.dat")},
       "--band: edition A has the band variants 0 to 2"},
      {{"export", Path("none.dat"), "-o", Path("out.csv")}, "cannot read"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_TRUE(run.err.contains(c.expected)) << Describe(run);
    EXPECT_FALSE(QFile::exists(Path("out.dat")));
    EXPECT_FALSE(QFile::exists(Path("out.csv")));
  }
}

}  // namespace
}  // namespace kd52l::cli::test
