// kd52l-cli export / import: channel lists as CSV through the real program,
// with the exit statuses a batch script relies on and "line N: reason" on
// standard error.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/cli_process.h"
#include "files/data_file.h"
#include "model/value_codecs.h"
#include "support/reachable_copy.h"
#include "support/unprivileged.h"

namespace kd52l::cli::test {
namespace {

// Each test gets its own temporary folder; Path names a file in it and Init names one of the
// sample data files in the build's Init folder.
class CliCsv : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  static QString Init(const char* name) { return BinFile("Init/") + QString::fromLatin1(name); }

  QTemporaryDir dir_;
};

// A failed open is recorded as a non-fatal failure and the RadioData is still returned, so the
// caller's later checks run on whatever it holds.
RadioData Open(const EditionProfile& p, const QString& path) {
  RadioData d(p);
  EXPECT_EQ(OpenDataFile(d, path.toStdString()), DataFileResult::Ok) << path.toStdString();
  return d;
}

// Round trip: the edition B sample is exported to CSV, imported again to band 3, and compared with
// the sample channel by channel.
TEST_F(CliCsv, ExportThenImportGivesTheSameChannels) {
  const CliRun exported =
      RunCli({"export", "--edition", "b", Init("MR-412K_3.dat"), "-o", Path("list.csv")});
  ASSERT_EQ(exported.exitCode, 0) << Describe(exported);
  const QByteArray csv = ReadBytes(Path("list.csv"));
  // Only the leading columns of the header row are pinned; the columns after Tone may change
  // without failing this.
  EXPECT_TRUE(csv.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,")) << csv.left(80).data();

  const CliRun imported =
      RunCli({"import", "--edition", "b", "--band", "3", Path("list.csv"), "-o", Path("back.dat")});
  ASSERT_EQ(imported.exitCode, 0) << Describe(imported);
  // A clean import says only its totals.
  const RadioData exportedFrom = Open(kEditionB, Init("MR-412K_3.dat"));
  const int rows = CountValidChannels(exportedFrom.channels);
  // %1 fills both totals, so rows read and imported must each equal the sample's channels in use;
  // any adjustment, refusal or skip changes the line.
  EXPECT_EQ(imported.err, QString("rows read %1, imported %1, adjusted 0, refused 0, skipped 0; "
                                  "channels replaced: none\n")
                              .arg(rows))
      << Describe(imported);

  const RadioData source = Open(kEditionB, Init("MR-412K_3.dat"));
  const RadioData back = Open(kEditionB, Path("back.dat"));
  // The --band given to import is stored in the header of the file written.
  EXPECT_EQ(back.header.Band, 3);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SCOPED_TRACE(ch);
    const ChannelRecord& a = source.channels[ch];
    const ChannelRecord& b = back.channels[ch];
    // Valid must agree on every channel, so the import neither drops a used channel nor fills an
    // empty one.
    ASSERT_EQ(a.Valid, b.Valid);
    if (a.Valid != 1) continue;
    // Frequencies are compared to five decimals with CompareFre, since the trip through text need
    // not give back the same double.
    EXPECT_EQ(CompareFre(a.RxFre, b.RxFre, 5), 0);
    EXPECT_EQ(CompareFre(a.OffsetFre, b.OffsetFre, 5), 0);
    ChannelRecord x = a, y = b;
    // Zeroing both frequencies in the copies lets operator== compare every other field exactly.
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
  const CliRun refused =
      RunCli({"import", "--edition", "b", "--band", "1", Path("list.csv"), "-o", Path("out.dat")});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_TRUE(
      refused.err.contains("line 3: mode AM cannot be used by this radio (FM or NFM only)\n"))
      << Describe(refused);
  EXPECT_TRUE(refused.err.contains("line 4: adjusted frequency 145.503000 -> 145.502500\n"))
      << Describe(refused);
  EXPECT_FALSE(QFile::exists(Path("out.dat")));

  // --keep-going writes the rows that were accepted, yet the exit status stays 1 because a row was
  // refused.
  const CliRun kept = RunCli({"import", "--edition", "b", "--band", "1", "--keep-going",
                              Path("list.csv"), "-o", Path("out.dat")});
  EXPECT_EQ(kept.exitCode, 1) << Describe(kept);
  const RadioData d = Open(kEditionB, Path("out.dat"));
  // Two channels remain, 5 and 9; the name is stored upper-cased, and the Tone column on rpt's row
  // gives channel 9 a TxCodeType of 1.
  EXPECT_EQ(CountValidChannels(d.channels), 2);
  EXPECT_EQ(TrimName(d.channels[5].Name), "LOCAL");
  EXPECT_EQ(d.channels[9].TxCodeType, 1);
}

// --into takes the header and channels of the base file; --append puts the list's rows into the
// free channels after them.
TEST_F(CliCsv, IntoABaseFileKeepsItsOptionsAndAppendsIntoFreeChannels) {
  ASSERT_TRUE(
      WriteBytes(Path("list.csv"), "Location,Name,Frequency\n1,ONE,145.5\n2,TWO,145.525\n"));
  const CliRun run = RunCli({"import", "--edition", "b", Path("list.csv"), "--into",
                             Init("MR-412K_1.dat"), "--append", "-o", Path("out.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const RadioData base = Open(kEditionB, Init("MR-412K_1.dat"));
  const RadioData out = Open(kEditionB, Path("out.dat"));
  EXPECT_EQ(out.header, base.header);
  const int used = CountValidChannels(base.channels);
  EXPECT_EQ(CountValidChannels(out.channels), used + 2);
  // The checks below expect the base's used channels to run from 1 to used without a gap, so the
  // first free channel is used + 1.
  for (int ch = 1; ch <= used; ++ch) EXPECT_EQ(out.channels[ch], base.channels[ch]) << ch;
  EXPECT_EQ(TrimName(out.channels[used + 1].Name), "ONE");
  EXPECT_EQ(TrimName(out.channels[used + 2].Name), "TWO");
}

// Lists as published: the command line takes every row the radio can hold and
// totals what it did on one line.
TEST_F(CliCsv, PublishedListsLandInFileOrderWithTotals) {
  // Location 0 and 300 lie outside the channels 1-199, and Location 5 comes twice.
  const QByteArray mixed =
      "Location,Name,Frequency\n0,A,146.52\n5,B,146.55\n5,C,146.58\n300,D,146.61\n";
  // names lists the channels in use as "channel:NAME " with a trailing space after each, matching
  // how the loop below builds it.
  struct Case {
    const char* name;
    QByteArray csv;
    QStringList options;
    int exitCode;
    QString names;    // channels in use in the file written ("" nothing written)
    QStringList err;  // lines standard error holds, in this order
  };
  // This hint is added to each row refused for its Location when --append was not given.
  const QString hint = " (--append places the rows in the free channels in file order)";
  // AppendIgnoresLocation fills channels 1-4 in file order; ByLocation keeps only B at 5 and
  // refuses three rows; NumberedFromZero moves each row one channel up; the semicolon list uses
  // decimal commas, skips the blank row and the all-empty row (skipped 2) and ignores the extra
  // fields; BandChosen lets the command pick band 1 for 2 m rows, while BandForced on band 0
  // refuses both and writes nothing.
  const Case cases[] = {
      {"AppendIgnoresLocation",
       mixed,
       {"--band", "1", "--append", "--keep-going"},
       0,
       "1:A 2:B 3:C 4:D ",
       {"rows read 4, imported 4, adjusted 0, refused 0, skipped 0; channels replaced: none"}},
      {"ByLocation",
       mixed,
       {"--band", "1", "--keep-going"},
       1,
       "5:B ",
       {"line 2: location 0 is outside the channels 1-199" + hint,
        "line 4: location 5 is already given on line 3" + hint,
        "line 5: location 300 is outside the channels 1-199" + hint,
        "rows read 4, imported 1, adjusted 0, refused 3, skipped 0; channels replaced: none"}},
      {"NumberedFromZero",
       "Location,Name,Frequency\n0,A,146.52\n1,B,146.55\n",
       {"--band", "1"},
       0,
       "1:A 2:B ",
       {"the list numbers its channels from 0: each row goes to the channel after its Location"}},
      {"SemicolonsBlankRowsExtraFields",
       "Location;Name;Frequency;Power\n1;A;146,52;50W;;\n\n;;;\n2;B;146,55;5W;;",
       {"--band", "1"},
       0,
       "1:A 2:B ",
       {"line 2: adjusted power 50W -> 5.0W",
        "rows read 4, imported 2, adjusted 1, refused 0, skipped 2; channels replaced: none"}},
      // Edition A starts on the 149 MHz service: a 2 m list goes to the band
      // that takes it, and the command says which.
      {"BandChosen",
       "Name,Frequency\nA,146.52\nB,145.5\n",
       {},
       0,
       "1:A 2:B ",
       {"band 1, Rx(136 - 174 MHz) Tx(136 - 174 MHz), chosen: it takes the most rows (2); "
        "--band chooses another",
        "rows read 2, imported 2, adjusted 0, refused 0, skipped 0; channels replaced: none"}},
      // The band chosen, some rows left out by their Location: --append is
      // named as the way to place them all.
      {"BandChosenRowsLeftOut",
       mixed,
       {"--keep-going"},
       1,
       "5:B ",
       {"rows read 4, imported 1, adjusted 0, refused 3, skipped 0; channels replaced: none",
        "1 of 4 rows were placed; --append places the rows in file order into the free "
        "channels"}},
      {"BandForced",
       "Name,Frequency\nA,146.52\nB,145.5\n",
       {"--band", "0"},
       1,
       "",
       {"line 2: frequency 146.520000 MHz is not one of the 149 MHz service's channels",
        "rows read 2, imported 0, adjusted 0, refused 2, skipped 0; channels replaced: none",
        "nothing written"}},
  };
  // No case gives --edition, and the file written is opened as edition A below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's output is removed so the existence check reflects this run only.
    QFile::remove(Path("out.dat"));
    ASSERT_TRUE(WriteBytes(Path("list.csv"), c.csv));
    const CliRun run =
        RunCli(QStringList{"import", Path("list.csv"), "-o", Path("out.dat")} + c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
    // at moves past each line found, so standard error must hold the lines in the listed order; a
    // missing line gives -1, which fails EXPECT_GE and leaves at where it was.
    qsizetype at = 0;
    for (const QString& line : c.err) {
      const qsizetype found = run.err.indexOf(line, at);
      EXPECT_GE(found, at) << line.toStdString() << "\n" << Describe(run);
      if (found >= 0) at = found + line.size();
    }
    // The hint only where the band was chosen and rows were left out.
    EXPECT_EQ(run.err.contains("--append places the rows in file order"),
              QString(c.name) == "BandChosenRowsLeftOut")
        << Describe(run);
    // A file must exist exactly when names is not empty: "" stands for nothing written.
    EXPECT_EQ(QFile::exists(Path("out.dat")), !c.names.isEmpty());
    if (c.names.isEmpty()) continue;
    const RadioData d = Open(kEditionA, Path("out.dat"));
    QString names;
    for (int ch = 1; ch < kChannelCount; ++ch)
      if (d.channels[ch].Valid == 1)
        names +=
            QString("%1:%2 ").arg(ch).arg(QString::fromStdString(TrimName(d.channels[ch].Name)));
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(CliCsv, JsonGivesTheTotalsAndEveryRowAndTheChannelsReplaced) {
  ASSERT_TRUE(WriteBytes(Path("list.csv"),
                         "Location,Name,Frequency,Mode\n1,ONE,145.503,FM\n\n3,AIR,121.5,AM\n"
                         "2,TWO,145.525,FM\n"));
  const CliRun run =
      RunCli({"import", "--edition", "b", Path("list.csv"), "--into", Init("MR-412K_1.dat"),
              "--keep-going", "--json", "-o", Path("out.dat")});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  const RadioData base = Open(kEditionB, Init("MR-412K_1.dat"));
  ASSERT_EQ(base.channels[1].Valid, 1);
  // Channel 1 is in use in the base, so it is always replaced; channel 2 counts only if the base
  // already uses it.
  const QString replaced = base.channels[2].Valid == 1 ? "1, 2" : "1";
  EXPECT_TRUE(
      run.err.contains("rows read 4, imported 2, adjusted 1, refused 1, skipped 1; "
                       "channels replaced: " +
                       replaced + "\n"))
      << Describe(run);

  QJsonParseError error;
  const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << Describe(run);
  EXPECT_EQ(json["written"].toBool(), true);
  EXPECT_EQ(json["rowsRead"].toInt(), 4);
  EXPECT_EQ(json["imported"].toInt(), 2);
  EXPECT_EQ(json["adjusted"].toInt(), 1);
  EXPECT_EQ(json["refused"].toInt(), 1);
  EXPECT_EQ(json["skipped"].toInt(), 1);
  EXPECT_EQ(json["band"].toInt(), base.band.variant);
  // One comma means two channels replaced, none means one.
  EXPECT_EQ(json["replaced"].toArray().size(), replaced.count(',') + 1);
  const QJsonArray rows = json["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  const QJsonObject one = rows[0].toObject();
  EXPECT_EQ(one["line"].toInt(), 2);
  EXPECT_EQ(one["result"].toString(), "imported");
  EXPECT_EQ(one["channel"].toInt(), 1);
  EXPECT_EQ(one["adjustments"].toArray().at(0).toString(), "frequency 145.503000 -> 145.502500");
  EXPECT_EQ(rows[1].toObject()["result"].toString(), "skipped");
  EXPECT_EQ(rows[2].toObject()["result"].toString(), "refused");
  EXPECT_EQ(rows[2].toObject()["reason"].toString(),
            "mode AM cannot be used by this radio (FM or NFM only)");
  EXPECT_EQ(rows[3].toObject()["channel"].toInt(), 2);
}

// An export whose input cannot be read says so once, with the cause.
TEST_F(CliCsv, ExportOfAnInputThatCannotBeReadSaysSoOnce) {
  // A folder with a data file's name, to get the "it is a folder" cause.
  ASSERT_TRUE(QDir().mkdir(Path("folder.dat")));
  struct Case {
    QString input;
    QString cause;
  };
  for (const Case& c :
       {Case{Path("none.dat"), "it does not exist"}, Case{Path("folder.dat"), "it is a folder"}}) {
    const CliRun run = RunCli({"export", c.input, "-o", Path("out.csv")});
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_EQ(run.err, "kd52l-cli: cannot read the data file " + c.input + ": " + c.cause +
                           "; nothing exported\n")
        << Describe(run);
    EXPECT_FALSE(QFile::exists(Path("out.csv")));
  }

  // A file only its owner may read, exported by another user.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  // The folder is opened to others so that only the file's own 0600 mode keeps the other user out.
  ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
  ASSERT_TRUE(QFile::copy(Init("KD52L_1.dat"), Path("private.dat")));
  ASSERT_EQ(::chmod(Path("private.dat").toLocal8Bit().constData(), 0600), 0);
  QProcess process;
  // The modifier runs in the child before the program starts; if the drop fails it exits with a
  // dedicated code, which the test turns into a skip instead of a failure.
  process.setChildProcessModifier([] {
    if (!::kd52l::test::DropToNobody()) ::_exit(::kd52l::test::kCannotDropPrivileges);
  });
  // Run from copies the other user can reach, wherever the build tree lies.
  const ::kd52l::test::ReachableCopy programs(
      QStringLiteral(KD52L_BIN_DIR), {QStringLiteral("kd52l-cli"), QStringLiteral("language")});
  ASSERT_TRUE(programs.ok());
  process.start(programs.Path("kd52l-cli"),
                {"export", Path("private.dat"), "-o", "/tmp/never.csv"});
  ASSERT_TRUE(process.waitForFinished(kGenerousMs));
  const QString err = QString::fromUtf8(process.readAllStandardError());
  // A child that could not drop privileges never ran the program, so its status says nothing about
  // the export.
  if (process.exitCode() == ::kd52l::test::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
  EXPECT_EQ(err, "kd52l-cli: cannot read the data file " + Path("private.dat") +
                     ": you may not read it; nothing exported\n");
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
      {{"import", Path("none.csv"), "-o", Path("out.dat")},
       "cannot read " + Path("none.csv") + ": the file or its folder does not exist"},
      {{"import", Path("letter.csv"), "--into", Init("MR-412K_1.dat"), "--band", "1", "-o",
        Path("out.dat")},
       "--into and --band exclude each other"},
      {{"import", Path("letter.csv"), "--band", "7", "-o", Path("out.dat")},
       "--band: edition A has the band variants 0 to 2"},
      {{"export", Path("none.dat"), "-o", Path("out.csv")}, "cannot read"},
  };
  // Each case must end with status 2 and leave neither output file behind, whether it fails on the
  // list, the options or a missing input.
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
