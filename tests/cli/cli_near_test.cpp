// kd52l-cli near: a trip's channels from a downloaded repeater directory,
// through the real program, in both editions: the channels written, the
// totals line, the JSON, and the refusals a user can meet.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/cli_process.h"
#include "files/data_file.h"
#include "model/value_codecs.h"
#include "support/pdf_text.h"

namespace kd52l::cli::test {
namespace {

// Rows as the directory's wide export writes them, CRLF, no final newline.
constexpr const char* kWide =
    "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Location,County,Lat,Long,Call,Use,"
    "Op Status,Mode,Digital Access,EchoLink,IRLP,AllStar,Coverage,Status,Last Update\r\n"
    "147.0000,147.6000,+,D073,,Santa Fe,Santa Fe,35.687,-105.9378,K5XYZ,OPEN,Unknown,FM,,,,,,,"
    "\r\n"
    "146.9400,146.3400,-,100.0,100.0,Albuquerque,Bernalillo,35.2108,-106.4497,W5ABC,OPEN,On-Air,"
    "Analog/analog,,,,,,,\r\n"
    "145.3300,144.7300,-,,,Albuquerque,Bernalillo,35.1,-106.6,K5DMR,OPEN,On-Air,DMR,,,,,,,\r\n"
    "146.9600,146.3600,-,162.19,,Rio Rancho,Sandoval,35.23,-106.66,N5RR,CLOSED,On-Air,FM,,,,,,,"
    "\r\n"
    "146.6400,146.0400,-,67.0,,Taos,Taos,36.40,-105.57,N5TAO,OPEN,Off-Air,FM,,,,,,,\r\n"
    "442.0000,447.0000,+,100.0,,Albuquerque,Bernalillo,35.08,-106.65,W5UHF,OPEN,On-Air,FM,,,,,,,";

class CliNear : public ::testing::Test {
 protected:
  QString Write(const char* name, const QByteArray& text) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  RadioData Open(const EditionProfile& p, const QString& path) {
    RadioData d(p);
    EXPECT_EQ(OpenDataFile(d, path.toStdString()), DataFileResult::Ok);
    return d;
  }
  QTemporaryDir dir_;
};

struct Channel {
  double rx, tx;
  const char* name;
  int txTone;  // CTCSS index, or -1 none, or 1000 + DCS code
};

void ExpectChannels(const RadioData& d, const std::vector<Channel>& want) {
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const ChannelRecord& r = d.channels[static_cast<int>(i) + 1];
    ASSERT_EQ(r.Valid, 1);
    EXPECT_EQ(CompareFre(r.RxFre, want[i].rx, 5), 0) << r.RxFre;
    const double tx = r.ShiftDir == 1   ? r.RxFre + r.OffsetFre
                      : r.ShiftDir == 2 ? r.RxFre - r.OffsetFre
                                        : r.RxFre;
    EXPECT_EQ(CompareFre(tx, want[i].tx, 5), 0) << tx;
    EXPECT_EQ(TrimName(r.Name), want[i].name);
    if (want[i].txTone < 0) {
      EXPECT_EQ(r.TxCodeType, 0);
    } else if (want[i].txTone >= 1000) {
      EXPECT_EQ(r.TxCodeType, 2);
      EXPECT_EQ(r.TxDcs, want[i].txTone - 1000);
    } else {
      EXPECT_EQ(r.TxCodeType, 1);
      EXPECT_EQ(r.TxCtcss, want[i].txTone);
    }
  }
  EXPECT_EQ(d.channels[static_cast<int>(want.size()) + 1].Valid, 0);
}

TEST_F(CliNear, TheUsableRepeatersNearAPlaceNearestFirstInBothEditions) {
  const QString dir = Write("rptrs.csv", kWide);
  for (const char* edition : {"a", "b"}) {
    SCOPED_TRACE(edition);
    const CliRun run = RunCli({"near", "--edition", edition, dir, "--at", "35.08,-106.65",
                               "--radius", "100km", "-o", Path("abq.dat")});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // Santa Fe is 93 km away; 100.0 Hz is entry 13 of the tone table.
    ExpectChannels(Open(*edition == 'a' ? kEditionA : kEditionB, Path("abq.dat")),
                   {{146.94, 146.34, "W5ABC", 13}, {147.0, 147.6, "K5XYZ", 1000 + 073}});
    EXPECT_TRUE(run.err.endsWith(
        "read 6, with coordinates 6, in range 5, usable 2, placed 2; out of range 1, not "
        "analog FM 1, closed or private 1, output outside the receive band 1\n"))
        << Describe(run);
  }
}

TEST_F(CliNear, ARouteInOrderWithWhatWasLeftOutInTheJson) {
  const QString dir = Write("rptrs.csv", kWide);
  const CliRun run = RunCli({"near", dir, "--route", "Taos;Santa Fe;35.08,-106.65", "--radius",
                             "30mi", "--include-closed", "--include-off-air", "--tone-squelch",
                             "-o", Path("trip.dat"), "--json"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  ExpectChannels(Open(kEditionA, Path("trip.dat")), {{146.64, 146.04, "N5TAO", 1},
                                                     {147.0, 147.6, "K5XYZ", 1000 + 073},
                                                     {146.94, 146.34, "W5ABC", 13},
                                                     {146.96, 146.36, "N5RR", 28}});
  const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(json["placed"].toInt(), 4);
  EXPECT_EQ(json["read"].toInt(), 6);
  const QJsonArray rows = json["candidates"].toArray();
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[0].toObject()["call"].toString(), "N5TAO");
  EXPECT_EQ(rows[0].toObject()["channel"].toInt(), 1);
  EXPECT_NEAR(rows[0].toObject()["distanceKm"].toDouble(), 0, 0.001);
  EXPECT_EQ(rows[2].toObject()["receiveTone"].toString(), "100.0");
  EXPECT_EQ(rows[3].toObject()["transmitTone"].toString(), "162.2");
  EXPECT_EQ(rows[4].toObject()["fate"].toString(), "not analog FM");
  EXPECT_EQ(rows[5].toObject()["fate"].toString(), "output outside the receive band");
}

TEST_F(CliNear, RefusalsSayWhatToDo) {
  const QString wide = Write("rptrs.csv", kWide);
  const QString shortExport =
      Write("short.csv",
            "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Call,Location,County,State,"
            "Modes,Digital Access\n146.94,146.34,-,100.0,,W5ABC,Albuquerque,Bernalillo,NM,FM,\n"
            "147.00,147.60,+,,,K5XYZ,Santa Fe,Santa Fe,NM,FM,\n");
  const QString unknown = Write("list.csv", "Freq,Name\n146.52,SIMPLEX\n");
  struct Case {
    const char* name;
    QStringList args;
    int exit;
    QString says;
  };
  const Case cases[] = {
      {"NoCoordinatesNeedsAll",
       {"near", shortExport, "--at", "DM65", "-o", Path("o.dat")},
       2,
       "has no coordinates"},
      {"UnknownLayout",
       {"near", unknown, "--at", "DM65", "-o", Path("o.dat")},
       2,
       "its columns are Freq, Name; the layouts known are"},
      {"UnknownPlace",
       {"near", wide, "--at", "Atlantis", "-o", Path("o.dat")},
       2,
       "\"Atlantis\" is no place"},
      {"NothingNear", {"near", wide, "--at", "JO01", "-o", Path("o.dat")}, 1, "nothing written"},
      {"NoPlace", {"near", wide, "-o", Path("o.dat")}, 2, "say where"},
      {"BadRadius",
       {"near", wide, "--at", "DM65", "--radius", "far", "-o", Path("o.dat")},
       2,
       "--radius \"far\" is no distance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exit) << Describe(run);
    EXPECT_TRUE(run.err.contains(c.says)) << Describe(run);
    EXPECT_FALSE(QFile::exists(Path("o.dat")));
  }
  // The short export taken whole, or by a town of its location column.
  CliRun run = RunCli({"near", shortExport, "--all", "-o", Path("all.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  ExpectChannels(Open(kEditionA, Path("all.dat")),
                 {{146.94, 146.34, "W5ABC", 13}, {147.0, 147.6, "K5XYZ", -1}});
  run = RunCli({"near", shortExport, "--at", "santa fe", "-o", Path("sf.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  ExpectChannels(Open(kEditionA, Path("sf.dat")), {{147.0, 147.6, "K5XYZ", -1}});
}

TEST_F(CliNear, AddedIntoAFilesFreeChannelsWithReceiveOnlyOnRequest) {
  const QString dir = Write("rptrs.csv", kWide);
  // Edition B's band 0 transmits on 144-145.9975 MHz only.
  const CliRun base = RunCli({"near", "--edition", "b", "--band", "0", dir, "--at", "35.08,-106.65",
                              "-o", Path("none.dat")});
  EXPECT_EQ(base.exitCode, 1) << Describe(base);
  EXPECT_TRUE(base.err.contains("input outside the transmit band 1")) << Describe(base);

  const CliRun run = RunCli({"near", "--edition", "b", "--band", "0", dir, "--at", "35.08,-106.65",
                             "--receive-only-too", "-o", Path("rx.dat")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const RadioData d = Open(kEditionB, Path("rx.dat"));
  EXPECT_EQ(d.channels[1].TxBan, 1);
  EXPECT_EQ(d.channels[1].ShiftDir, 2);
  EXPECT_TRUE(run.err.contains("transmit 146.340 MHz is outside the transmit band: receive only"))
      << Describe(run);

  // --into keeps the file's channels and fills the free ones.
  const CliRun into =
      RunCli({"near", "--edition", "b", dir, "--at", "35.08,-106.65", "--into", Path("rx.dat"),
              "--receive-only-too", "--radius", "100km", "--max", "1", "-o", Path("more.dat")});
  ASSERT_EQ(into.exitCode, 0) << Describe(into);
  const RadioData more = Open(kEditionB, Path("more.dat"));
  EXPECT_EQ(more.channels[1], d.channels[1]);
  EXPECT_EQ(TrimName(more.channels[2].Name), "W5ABC2");
  EXPECT_EQ(more.channels[3].Valid, d.channels[3].Valid);
  EXPECT_TRUE(into.err.contains("beyond --max 1")) << Describe(into);
}

// --card: a pocket card of the placed channels, in the language asked for.
TEST_F(CliNear, APocketCardOfThePlacedChannels) {
  const QString dir = Write("rptrs.csv", kWide);
  for (const char* language : {"english", "chinese"}) {
    SCOPED_TRACE(language);
    const QString card = Path(language) + QStringLiteral(".pdf");
    const CliRun run =
        RunCli({"near", dir, "--at", "35.08,-106.65", "--radius", "100km", "--tone-squelch", "-o",
                Path("abq.dat"), "--card", card, "--language", language});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const QString text = kd52l::test::PdfText(card);
    for (const char* word : {"W5ABC", "146.940", "-0.600", "100.0 / 100.0", "Albuquerque", "K5XYZ",
                             "D073N", "Santa Fe", "23.3 km", "35.08,-106.65"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(*language == 'e' ? QStringLiteral("Repeaters Near")
                                               : QStringLiteral("附近的中继台")))
        << text.toStdString();
    EXPECT_EQ(kd52l::test::PdfInfoOf(card).pages, 1);
  }
  // The card is an output: it may not be the data file written.
  const CliRun clash = RunCli(
      {"near", dir, "--at", "35.08,-106.65", "-o", Path("same.dat"), "--card", Path("same.dat")});
  EXPECT_EQ(clash.exitCode, 2) << Describe(clash);
  EXPECT_FALSE(QFile::exists(Path("same.dat")));
}

}  // namespace
}  // namespace kd52l::cli::test
