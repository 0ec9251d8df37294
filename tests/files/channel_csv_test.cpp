// Channel lists as CSV: the text format, export -> import without loss, files
// written by hand as other programs and repeater directories write them, and
// input that must be refused without changing anything.

#include "files/channel_csv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <algorithm>
#include <random>
#include <string>

#include "files/data_file.h"
#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

RadioData DataOf(const EditionProfile& p, int16_t band) {
  RadioData d(p);
  SetBand(d, band);
  DefaultChannelTable(d);
  return d;
}

// Field for field; frequencies as the radio holds them, in 10 Hz digits.
void ExpectSameChannels(const ChannelTable& want, const ChannelTable& got,
                        const std::string& what) {
  for (int ch = 1; ch < kChannelCount; ++ch) {
    const ChannelRecord& a = want[ch];
    const ChannelRecord& b = got[ch];
    SCOPED_TRACE(what + " channel " + std::to_string(ch));
    ASSERT_EQ(a.Valid, b.Valid);
    if (a.Valid != 1) continue;
    EXPECT_EQ(CompareFre(a.RxFre, b.RxFre, 5), 0) << a.RxFre << " " << b.RxFre;
    EXPECT_EQ(CompareFre(a.OffsetFre, b.OffsetFre, 5), 0) << a.OffsetFre << " " << b.OffsetFre;
    EXPECT_EQ(a.Scan, b.Scan);
    EXPECT_EQ(a.WN, b.WN);
    EXPECT_EQ(a.ShiftDir, b.ShiftDir);
    EXPECT_EQ(a.Power, b.Power);
    EXPECT_EQ(a.TxBan, b.TxBan);
    EXPECT_EQ(a.Reverse, b.Reverse);
    EXPECT_EQ(a.Net, b.Net);
    EXPECT_EQ(a.SqlCon, b.SqlCon);
    EXPECT_EQ(a.RepLock, b.RepLock);
    EXPECT_EQ(a.TxCodeType, b.TxCodeType);
    EXPECT_EQ(a.RxCodeType, b.RxCodeType);
    EXPECT_EQ(a.TxCtcss, b.TxCtcss);
    EXPECT_EQ(a.RxCtcss, b.RxCtcss);
    EXPECT_EQ(a.TxDcs, b.TxDcs);
    EXPECT_EQ(a.RxDcs, b.RxDcs);
    EXPECT_EQ(a.TxDcsInv, b.TxDcsInv);
    EXPECT_EQ(a.RxDcsInv, b.RxDcsInv);
    EXPECT_EQ(a.Name, b.Name);
  }
}

// Export, then import as the whole list into new data of the same band.
ChannelTable RoundTrip(const RadioData& source) {
  const std::string csv = ExportChannelCsv(source);
  RadioData target = DataOf(*source.profile, source.band.variant);
  const ChannelCsvImport import = ReadChannelCsv(csv, target);
  EXPECT_TRUE(import.ok()) << import.error;
  EXPECT_TRUE(import.refused.empty())
      << import.refused.front().line << ": " << import.refused.front().reason.text;
  for (const CsvImportRow& row : import.rows)
    EXPECT_TRUE(row.adjustments.empty()) << row.line << ": " << row.adjustments.front().text;
  const ChannelImportPlan plan = PlanChannelImport(target, import, ImportPlacement::WholeList);
  EXPECT_TRUE(ApplyChannelImport(target, plan));
  return target.channels;
}

TEST(ChannelCsv, EveryInitialDataFileRoundTrips) {
  const QDir init(QStringLiteral(KD52L_BIN_DIR "/Init"));
  const QStringList files = init.entryList({QStringLiteral("*.dat")}, QDir::Files);
  ASSERT_GE(files.size(), 9) << "initial data files missing in " << init.path().toStdString();
  for (const QString& name : files) {
    const std::string path = init.filePath(name).toStdString();
    RadioData data(kEditionA);
    if (OpenDataFile(data, path) != DataFileResult::Ok) {
      data = RadioData(kEditionB);
      ASSERT_EQ(OpenDataFile(data, path), DataFileResult::Ok) << path;
    }
    ExpectSameChannels(data.channels, RoundTrip(data), name.toStdString());
  }
}

// Every channel in use, with every value the grid can give a channel of the
// edition, drawn at random (fixed seed) through the grid's own edits.
RadioData FullList(const EditionProfile& p, int16_t band, unsigned seed) {
  RadioData d = DataOf(p, band);
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const bool freeNet = IsFreeNetLayout(p, band);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    if (freeNet) {
      SetReceiveFrequencyFromList(d, ch, kFreeNetFrequencies[static_cast<size_t>(pick(6))]);
    } else {
      const double rx = d.band.rxMin + pick(1000) * 0.00625;
      SetReceiveFrequency(d, ch, PlainNumberText(std::min(rx, d.band.rxMax)));
      if (pick(3) == 0) {
        const double tx = d.band.txMin + pick(400) * 0.0125;
        SetTransmitFrequency(d, ch, PlainNumberText(std::min(tx, d.band.txMax)));
      }
      const int wns = p.bandwidthEditor == BandwidthEditor::TwoEntries ? 2 : 3;
      const int wn = pick(wns);
      SetListField(d, ch, ChannelField::Bandwidth, wns == 2 ? wn * 2 : wn);
      SetListField(d, ch, ChannelField::Power, pick(3));
      SetListField(d, ch, ChannelField::Reverse, pick(2));
      SetListField(d, ch, ChannelField::Net, pick(2));
    }
    std::string name;
    const char* chars = "ABCXYZ019-";
    for (int k = pick(7); k > 0; --k) name.push_back(chars[pick(10)]);
    SetName(d, ch, name);
    SetListField(d, ch, ChannelField::TxBan, pick(4) == 0);
    SetListField(d, ch, ChannelField::Scan, pick(2));
    for (ToneSide side : {ToneSide::Tx, ToneSide::Rx}) {
      SetCtcssTone(d, ch, side, pick(kCtcssCount));
      SetDcsTone(d, ch, side, pick(1024));
      SetToneType(d, ch, side, pick(3));
    }
    SetListField(d, ch, ChannelField::RepLock, pick(3));
    SetListField(d, ch, ChannelField::SqlCon, pick(2));
  }
  return d;
}

TEST(ChannelCsv, FullListsOfEveryBandRoundTrip) {
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    for (int16_t band = 0; band < p->bandCount; ++band) {
      const RadioData source = FullList(*p, band, 1234u + static_cast<unsigned>(band));
      ASSERT_EQ(CountValidChannels(source.channels), kMemoryChannelCount);
      ExpectSameChannels(source.channels, RoundTrip(source),
                         std::string("edition ") + p->edition + " band " + std::to_string(band));
    }
  }
}

TEST(ChannelCsv, ExportWritesTheSharedLayout) {
  RadioData d = DataOf(kEditionB, 1);
  SetReceiveFrequency(d, 1, "145.6");
  SetTransmitFrequency(d, 1, "145");
  SetName(d, 1, "RPT");
  SetToneType(d, 1, ToneSide::Tx, kToneCtcss);
  SetCtcssTone(d, 1, ToneSide::Tx, 11);  // 94.8
  SetReceiveFrequency(d, 7, "156.8");
  SetListField(d, 7, ChannelField::TxBan, 1);
  SetListField(d, 7, ChannelField::Bandwidth, 0);
  SetListField(d, 7, ChannelField::Scan, 0);
  SetListField(d, 7, ChannelField::Power, 0);
  const std::string csv = ExportChannelCsv(d);
  EXPECT_EQ(csv,
            "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
            "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,"
            "RPT2CALL,DVCODE,Bandwidth,BusyLock,Reverse,Net,SqlMode,TxShift\r\n"
            "1,RPT,145.600000,-,0.600000,Tone,94.8,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,"
            "25,,,,Carrier,\r\n"
            "7,,156.800000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,S,1.0W,,,,,,"
            "12.5,,,,Carrier,\r\n");
}

// A name only a damaged data file can hold may start like a spreadsheet
// formula: it is exported with the leading apostrophe that makes it text, and
// the import takes the apostrophe off again (the name then follows the grid's
// rules as always). Names the radio allows are written as they are.
TEST(ChannelCsv, ANameStartingLikeAFormulaIsExportedAsTextAndImportedWithoutTheMark) {
  struct Case {
    const char* stored;    // the record's name
    const char* exported;  // the Name field's text
    const char* imported;  // the record's name after the import
  };
  const Case cases[] = {
      {"=A1   ", "'=A1", "A1    "},
      {"+1    ", "'+1", "1     "},
      {"@SUM  ", "'@SUM", "SUM   "},
      // A control byte (only a damaged file holds one) is written as "?",
      // which no spreadsheet takes for a formula either.
      {"\tTAB  ", "?TAB", "TAB   "},
      {"\rCR   ", "?CR", "CR    "},
      {"-12   ", "-12", "-12   "},
      {"AB-1  ", "AB-1", "AB-1  "},
  };
  RadioData d = DataOf(kEditionB, 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int n = static_cast<int>(i) + 1;
    SetReceiveFrequency(d, n, "145.5");
    d.channels[n].Name = cases[i].stored;
  }
  const std::string csv = ExportChannelCsv(d);
  const CsvText parsed = ParseCsv(csv);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(parsed.records.size(), std::size(cases) + 1);

  RadioData target = DataOf(kEditionB, 1);
  const ChannelCsvImport import = ReadChannelCsv(csv, target);
  ASSERT_TRUE(import.ok()) << import.error;
  ASSERT_EQ(import.rows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].exported);
    EXPECT_EQ(parsed.records[i + 1].fields[1], cases[i].exported);
    EXPECT_EQ(import.rows[i].record.Name, cases[i].imported);
    // What the file said is the name without the mark.
    for (const std::string& note : CsvReasonTexts(import.rows[i].adjustments))
      EXPECT_EQ(note.find("'"), std::string::npos) << note;
  }
}

// ---- Files written by hand ----------------------------------------------------

struct Expected {
  int channel;
  double rx;
  int shiftDir;
  double offset;
  int txBan;
  const char* name;
  int wn;
  int power;
  int scan;
  int txType, txValue, txInv;  // value: CTCSS index or DCS code
  int rxType, rxValue, rxInv;
};

void ExpectChannel(const ChannelTable& t, const Expected& e) {
  const ChannelRecord& r = t[e.channel];
  SCOPED_TRACE("channel " + std::to_string(e.channel));
  ASSERT_EQ(r.Valid, 1);
  EXPECT_EQ(CompareFre(r.RxFre, e.rx, 5), 0) << r.RxFre;
  EXPECT_EQ(r.ShiftDir, e.shiftDir);
  EXPECT_EQ(CompareFre(r.OffsetFre, e.offset, 5), 0) << r.OffsetFre;
  EXPECT_EQ(r.TxBan, e.txBan);
  EXPECT_EQ(TrimName(r.Name), e.name);
  EXPECT_EQ(r.WN, e.wn);
  EXPECT_EQ(r.Power, e.power);
  EXPECT_EQ(r.Scan, e.scan);
  EXPECT_EQ(r.TxCodeType, e.txType);
  if (e.txType == kToneCtcss) {
    EXPECT_EQ(r.TxCtcss, e.txValue);
  }
  if (e.txType == kToneDcs) {
    EXPECT_EQ(r.TxDcs, e.txValue);
    EXPECT_EQ(r.TxDcsInv, e.txInv);
  }
  EXPECT_EQ(r.RxCodeType, e.rxType);
  if (e.rxType == kToneCtcss) {
    EXPECT_EQ(r.RxCtcss, e.rxValue);
  }
  if (e.rxType == kToneDcs) {
    EXPECT_EQ(r.RxDcs, e.rxValue);
    EXPECT_EQ(r.RxDcsInv, e.rxInv);
  }
}

ChannelTable ImportWhole(std::string_view csv, RadioData& d, ChannelCsvImport* out = nullptr) {
  const ChannelCsvImport import = ReadChannelCsv(csv, d);
  EXPECT_TRUE(import.ok()) << import.error;
  ApplyChannelImport(d, PlanChannelImport(d, import, ImportPlacement::WholeList));
  if (out) *out = import;
  return d.channels;
}

std::string Refusals(const ChannelCsvImport& import) {
  std::string out;
  for (const CsvRowNote& n : import.refused)
    out += std::to_string(n.line) + ": " + n.reason.text + "\n";
  return out;
}

constexpr int k885 = 9, k1000 = 13, k1318 = 21, k1035 = 14, k1413 = 23;
constexpr int kD023 = 023, kD754 = 0754, kD125 = 0125, kD411 = 0411;

// A 21-column list: every tone combination the radio can hold, with
// placeholder tone values that must not be taken for real ones; split and off
// duplex, inverted DCS polarity, NFM, locations jumping and starting at 0, a
// name with a comma, a row out of band and an AM row.
constexpr std::string_view k21Columns =
    R"(Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE
0,Zero,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,,
1,Simplex,146.520000,,0.000000,,100.0,141.3,754,NN,754,Tone->Tone,FM,5.00,,50W,,,,,,
2,RptTone,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,
3,TSQL,147.300000,+,0.600000,TSQL,88.5,131.8,023,NN,023,Tone->Tone,NFM,12.50,S,1.0W,,,,,,
5,DCS,145.230000,-,0.600000,DTCS,88.5,88.5,754,RN,754,Tone->Tone,FM,5.00,,2.5W,,,,,,
9,DCS-RX,145.250000,,0.000000,DTCS,88.5,88.5,125,NR,411,Tone->Tone,FM,5.00,P,5.0W,,,,,,
10,X-TT,145.270000,,0.000000,Cross,103.5,141.3,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,
11,X-TD,145.290000,,0.000000,Cross,103.5,88.5,023,NN,411,Tone->DTCS,FM,5.00,,5.0W,,,,,,
12,X-DT,145.310000,,0.000000,Cross,88.5,141.3,754,RN,023,DTCS->Tone,FM,5.00,,5.0W,,,,,,
13,X-T,145.330000,,0.000000,Cross,88.5,100.0,023,NN,023,->Tone,FM,5.00,,5.0W,,,,,,
14,X-D,145.350000,,0.000000,Cross,88.5,88.5,023,NR,125,->DTCS,FM,5.00,,5.0W,,,,,,
15,X-D0,145.370000,,0.000000,Cross,88.5,88.5,754,NN,023,DTCS->,FM,5.00,,5.0W,,,,,,
16,X-DD,145.390000,,0.000000,Cross,88.5,88.5,754,RR,125,DTCS->DTCS,FM,5.00,,5.0W,,,,,,
20,"Rpt, North",145.410000,split,144.810000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,"a ""quoted"" note, with comma",,,,,
21,Marine,156.800000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,1.0W,,,,,,
30,Airband,121.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,5.0W,,,,,,
31,Ham70,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,5.0W,,,,,,
32,Wide,162.550000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,WFM,25.00,,5.0W,,,,,,
)";

TEST(ChannelCsv, HandWritten21ColumnFile) {
  RadioData d = DataOf(kEditionB, 1);  // 136-173.9975 MHz both ways
  ChannelCsvImport import;
  const ChannelTable t = ImportWhole(k21Columns, d, &import);
  // The list starts at location 0 and ends well below 199: every row goes one
  // channel up. Refused: the airband AM row, the 446 MHz row and the WFM row.
  EXPECT_TRUE(import.numberedFromZero);
  ASSERT_EQ(import.refused.size(), 3u) << Refusals(import);
  EXPECT_EQ(import.refused[0].line, 17);
  EXPECT_EQ(import.refused[0].reason.text, "mode AM cannot be used by this radio (FM or NFM only)");
  EXPECT_EQ(import.refused[1].line, 18);
  EXPECT_EQ(import.refused[1].reason.text,
            "frequency 446.000000 MHz is outside the receive band 136.0000-173.9975 MHz");
  EXPECT_EQ(import.refused[2].line, 19);
  const Expected expected[] = {
      {1, 146.52, 0, 0, 0, "ZERO", 2, 2, 1, 0, 0, 0, 0, 0, 0},
      {2, 146.52, 0, 0, 0, "SIMPLE", 2, 2, 1, 0, 0, 0, 0, 0, 0},
      {3, 146.94, 2, 0.6, 0, "RPTTON", 2, 2, 1, kToneCtcss, k1000, 0, 0, 0, 0},
      {4, 147.3, 1, 0.6, 0, "TSQL", 0, 0, 0, kToneCtcss, k1318, 0, kToneCtcss, k1318, 0},
      {6, 145.23, 2, 0.6, 0, "DCS", 2, 1, 1, kToneDcs, kD754, 1, kToneDcs, kD754, 0},
      {10, 145.25, 0, 0, 0, "DCS-RX", 2, 2, 1, kToneDcs, kD125, 0, kToneDcs, kD411, 1},
      {11, 145.27, 0, 0, 0, "X-TT", 2, 2, 1, kToneCtcss, k1035, 0, kToneCtcss, k1413, 0},
      {12, 145.29, 0, 0, 0, "X-TD", 2, 2, 1, kToneCtcss, k1035, 0, kToneDcs, kD411, 0},
      {13, 145.31, 0, 0, 0, "X-DT", 2, 2, 1, kToneDcs, kD754, 1, kToneCtcss, k1413, 0},
      {14, 145.33, 0, 0, 0, "X-T", 2, 2, 1, 0, 0, 0, kToneCtcss, k1000, 0},
      {15, 145.35, 0, 0, 0, "X-D", 2, 2, 1, 0, 0, 0, kToneDcs, kD125, 1},
      {16, 145.37, 0, 0, 0, "X-D0", 2, 2, 1, kToneDcs, kD754, 0, 0, 0, 0},
      {17, 145.39, 0, 0, 0, "X-DD", 2, 2, 1, kToneDcs, kD754, 1, kToneDcs, kD125, 1},
      {21, 145.41, 2, 0.6, 0, "RPTNOR", 2, 2, 1, 0, 0, 0, 0, 0, 0},
      {22, 156.8, 0, 0, 1, "MARINE", 2, 0, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Expected& e : expected) ExpectChannel(t, e);
  // Nothing else is in use: the file is the whole list.
  EXPECT_EQ(CountValidChannels(t), static_cast<int>(std::size(expected)));
  // The name cut to six characters and the 50 W the radio does not have are
  // reported, from what to what.
  for (const CsvImportRow& row : import.rows) {
    SCOPED_TRACE(row.line);
    if (row.location == 21) {
      EXPECT_EQ(CsvReasonTexts(row.adjustments),
                (std::vector<std::string>{"name \"Rpt, North\" -> \"RPTNOR\""}));
    } else if (row.location == 1) {
      EXPECT_EQ(CsvReasonTexts(row.adjustments), (std::vector<std::string>{"power 50W -> 5.0W"}));
    } else if (row.location == 2) {
      EXPECT_EQ(CsvReasonTexts(row.adjustments),
                (std::vector<std::string>{"name \"Simplex\" -> \"SIMPLE\"", "power 50W -> 5.0W"}));
    } else if (row.location == 4) {
      EXPECT_TRUE(row.adjustments.empty());
    }
  }
}

// An older 17-column list: no RxDtcsCode, CrossMode, Power or DVCODE, data rows
// with one more empty field than the header, 5-decimal frequencies and the
// bank columns of old files, in another column order.
constexpr std::string_view k17Columns =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,Bank,Bank Index\r\n"
    "1,CALL,145.50000,,0.00000,,88.5,88.5,023,NN,FM,12.50,,,,,,,,\r\n"
    "2,RPT,145.60000,-,0.60000,Tone,88.5,88.5,023,NN,FM,12.50,,,,,,A,1,\r\n"
    "3,DCS,145.62500,-,0.60000,DTCS,88.5,88.5,754,NR,NFM,12.50,S,,,,,,,\r\n"
    "4,bad,abc,,0.00000,,88.5,88.5,023,NN,FM,12.50,,,,,,,,\r\n"
    "5,short,145.6\r\n";

TEST(ChannelCsv, HandWritten17ColumnFile) {
  RadioData d = DataOf(kEditionA, 1);  // 136-174 MHz, three bandwidths
  ChannelCsvImport import;
  const ChannelTable t = ImportWhole(k17Columns, d, &import);
  ASSERT_EQ(import.refused.size(), 2u) << Refusals(import);
  EXPECT_EQ(import.refused[0].line, 5);
  EXPECT_EQ(import.refused[0].reason.text, "frequency \"abc\" is not a number");
  EXPECT_EQ(import.refused[1].line, 6);
  EXPECT_EQ(import.refused[1].reason.text, "3 fields where the header has 19");
  // No Power column: the edition's default power (low in edition A).
  ExpectChannel(t, {1, 145.5, 0, 0, 0, "CALL", 2, 0, 1, 0, 0, 0, 0, 0, 0});
  ExpectChannel(t, {2, 145.6, 2, 0.6, 0, "RPT", 2, 0, 1, kToneCtcss, k885, 0, 0, 0, 0});
  // Without RxDtcsCode the receive code is the transmit code.
  ExpectChannel(t, {3, 145.625, 2, 0.6, 0, "DCS", 0, 0, 0, kToneDcs, kD754, 0, kToneDcs, kD754, 1});
  EXPECT_EQ(CountValidChannels(t), 3);
  (void)kD023;
}

TEST(ChannelCsv, OwnColumnsAndAdjustedValues) {
  // Columns in another order, a subset, a BOM and LF line ends.
  constexpr std::string_view csv =
      "\xEF\xBB\xBF"
      "Frequency,Location,Name,Tone,cToneFreq,Bandwidth,BusyLock,Reverse,Net,SqlMode,Power\n"
      "145.503,4,verylongname,TSQL,100.0,20,Repeater,Y,,Tone,High\n"
      "145.7,6,N,,,20,Repeater,Y,Y,Tone,3W\n";
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    RadioData d = DataOf(*p, 1);
    ChannelCsvImport import;
    const ChannelTable t = ImportWhole(csv, d, &import);
    ASSERT_TRUE(import.refused.empty()) << Refusals(import);
    ASSERT_EQ(import.rows.size(), 2u);
    const ChannelRecord& a = t[4];
    EXPECT_EQ(CompareFre(a.RxFre, 145.5025, 5), 0) << a.RxFre;
    EXPECT_EQ(TrimName(a.Name), "VERYLO");
    EXPECT_EQ(a.RepLock, 1);
    EXPECT_EQ(a.Reverse, 1);
    EXPECT_EQ(a.SqlCon, 1);
    EXPECT_EQ(a.Power, 2);
    const ChannelRecord& b = t[6];
    // Without a receive tone the radio has no repeater lockout and no tone
    // squelch; net excludes reverse.
    EXPECT_EQ(b.RepLock, 0);
    EXPECT_EQ(b.SqlCon, 0);
    EXPECT_EQ(b.Net, 1);
    EXPECT_EQ(b.Reverse, 0);
    EXPECT_EQ(b.Power, PowerLevelOfWatts(*p, 3.0));
    std::vector<std::string> want = {"frequency 145.503000 -> 145.502500",
                                     "name \"verylongname\" -> \"VERYLO\""};
    if (p->bandwidthEditor == BandwidthEditor::TwoEntries) {
      want.push_back("bandwidth 20 kHz -> 25 kHz");
      EXPECT_EQ(a.WN, 2);
    } else {
      EXPECT_EQ(a.WN, 1);
    }
    EXPECT_EQ(CsvReasonTexts(import.rows[0].adjustments), want);
    // 3 W lies between two of the radio's levels.
    const std::vector<std::string> second = CsvReasonTexts(import.rows[1].adjustments);
    EXPECT_EQ(second.size(), p->bandwidthEditor == BandwidthEditor::TwoEntries ? 5u : 4u);
    const std::string power = "power 3W -> " + std::string(p == &kEditionA ? "2.0W" : "2.5W");
    EXPECT_NE(std::find(second.begin(), second.end(), power), second.end());
  }
  EXPECT_EQ(PowerLevelOfWatts(kEditionB, 50), 2);
  EXPECT_EQ(PowerLevelOfWatts(kEditionB, 0.1), 0);
  EXPECT_EQ(PowerLevelOfWatts(kEditionB, 2.4), 1);
}

TEST(ChannelCsv, The149MHzLayoutTakesOnlyItsListedChannels) {
  RadioData d = DataOf(kEditionA, 0);
  constexpr std::string_view csv =
      "Location,Name,Frequency,Duplex,Offset,Mode,Power\n"
      "1,FN1,149.025000,,0,FM,5.0W\n"
      "2,FN2,149.030000,,0,FM,5.0W\n"
      "3,FN5,149.100000,+,0.6,NFM,1.0W\n";
  ChannelCsvImport import;
  const ChannelTable t = ImportWhole(csv, d, &import);
  ASSERT_EQ(import.refused.size(), 1u);
  EXPECT_EQ(import.refused[0].line, 3);
  // The columns the layout hides keep the edition's defaults.
  for (int ch : {1, 3}) {
    EXPECT_EQ(t[ch].WN, kEditionA.defaultWN);
    EXPECT_EQ(t[ch].Power, kEditionA.defaultPower);
    EXPECT_EQ(t[ch].ShiftDir, 0);
  }
  ASSERT_EQ(import.rows.size(), 2u);
  EXPECT_EQ(import.rows[1].adjustments.size(), 1u);
}

// ---- Placement ----------------------------------------------------------------

TEST(ChannelCsv, ReplaceOrAppendPlanOnACopyAndApplyInOneStep) {
  RadioData d = DataOf(kEditionB, 1);
  SetReceiveFrequency(d, 2, "150");
  SetReceiveFrequency(d, 3, "151");
  d.header.Option.MemChannel = 3;
  const RadioData before = d;
  constexpr std::string_view csv =
      "Location,Name,Frequency\n"
      "3,THREE,145.5\n"
      "5,FIVE,145.6\n"
      "1,ONE,145.7\n";
  const ChannelCsvImport import = ReadChannelCsv(csv, d);
  ASSERT_EQ(import.rows.size(), 3u);

  const ChannelImportPlan replace =
      PlanChannelImport(d, import, ImportPlacement::ReplaceAtLocation);
  EXPECT_EQ(replace.replacedChannels, (std::vector<int>{1, 3}));
  EXPECT_EQ(replace.placedChannels, (std::vector<int>{3, 5, 1}));
  EXPECT_EQ(replace.accepted, 3);
  const ChannelImportPlan append = PlanChannelImport(d, import, ImportPlacement::AppendIntoFree);
  EXPECT_TRUE(append.replacedChannels.empty());
  EXPECT_EQ(append.placedChannels, (std::vector<int>{4, 5, 6}));
  // Planning changed nothing.
  EXPECT_EQ(d.channels, before.channels);

  ASSERT_TRUE(ApplyChannelImport(d, replace));
  EXPECT_EQ(TrimName(d.channels[3].Name), "THREE");
  EXPECT_EQ(TrimName(d.channels[1].Name), "ONE");
  EXPECT_EQ(CompareFre(d.channels[2].RxFre, 150, 5), 0);  // untouched
  EXPECT_EQ(d.channels[0], before.channels[0]);           // the VFO too

  // A full table: rows that find no free channel are reported, not lost silently.
  RadioData full = FullList(kEditionB, 1, 7);
  const ChannelImportPlan none = PlanChannelImport(full, import, ImportPlacement::AppendIntoFree);
  EXPECT_EQ(none.accepted, 0);
  ASSERT_EQ(none.unplaced.size(), 3u);
  EXPECT_EQ(none.unplaced[0].reason.text, "no free channel left");
  const ChannelTable fullBefore = full.channels;
  EXPECT_FALSE(ApplyChannelImport(full, none));
  EXPECT_EQ(full.channels, fullBefore);
}

TEST(ChannelCsv, DuplicateLocationsAndMissingLocationColumn) {
  RadioData d = DataOf(kEditionB, 1);
  const ChannelCsvImport dup = ReadChannelCsv("Location,Frequency\n4,145.5\n4,145.6\n", d);
  ASSERT_EQ(dup.refused.size(), 1u);
  EXPECT_EQ(dup.refused[0].reason.text, "location 4 is already given on line 2");
  // Without a Location column rows are numbered in file order.
  const ChannelCsvImport plain = ReadChannelCsv("Frequency,Name\n145.5,A\n145.6,B\n", d);
  ASSERT_EQ(plain.rows.size(), 2u);
  EXPECT_EQ(plain.rows[1].location, 2);
}

// ---- Malformed input ----------------------------------------------------------

struct Malformed {
  const char* name;
  std::string text;
  std::string error;  // the whole file is refused with this message...
  int refusedLine;    // ...or this row (error empty)
  std::string reason;
};

TEST(ChannelCsv, MalformedInputIsRefusedWithTheLineAndChangesNothing) {
  std::string big = "Location,Frequency\n";
  while (big.size() <= 10u * 1024 * 1024) big += "1,145.500000,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n";
  std::string garbage = "Location,Frequency\n1,145.5\n";
  std::mt19937 rng(5);
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>(rng() & 0xFF));
  const Malformed cases[] = {
      {"UnterminatedQuote", "Location,Name,Frequency\n1,\"open,145.5\n2,B,145.6\n",
       "line 2: a quoted field is not closed", 0, ""},
      {"WrongColumnCount", "Location,Name,Frequency\n1,A,145.5\n2,B,145.6,x,y\n", "", 3,
       "5 fields where the header has 3"},
      {"NonNumericFrequency", "Location,Name,Frequency\n1,A,145.5\n2,B,14S.6\n", "", 3,
       "frequency \"14S.6\" is not a number"},
      {"TenMegabytes", big, "the file is too large for a channel list (", 0, ""},
      {"BinaryGarbage", garbage, "binary data, not a CSV text", 0, ""},
      {"NoFrequencyColumn", "Location,Name,Freq\n1,A,145.5\n",
       "line 1: not a channel list: the header row has no Frequency column (its columns: "
       "Location, Name, Freq)",
       0, ""},
      {"PlainText", "This is a letter, not a list.\nRegards\n",
       "line 1: not a channel list: the header row has no Frequency column", 0, ""},
      {"Empty", "", "the file is empty: no header row", 0, ""},
      {"QuoteInsideUnquoted", "Location,Frequency\n1,14\"5\n", "", 2,
       "frequency \"14\"5\" is not a number"},
      {"UnknownTone", "Location,Frequency,Tone,rToneFreq\n1,145.5,Tone,123.4\n", "", 2,
       "CTCSS tone \"123.4\" is not one the radio has"},
      {"BadDcs", "Location,Frequency,Tone,DtcsCode\n1,145.5,DTCS,089\n", "", 2,
       "DCS code \"089\" is not three octal digits"},
      {"BadLocation", "Location,Frequency\nx1,145.5\n", "", 2,
       "location \"x1\" is not a channel number"},
      {"BadDuplex", "Location,Frequency,Duplex\n1,145.5,up\n", "", 2,
       "duplex \"up\" is not one of +, -, split, off"},
      {"SplitWithoutTransmit", "Location,Frequency,Duplex,Offset\n1,145.5,split,\n", "", 2,
       "duplex split needs the transmit frequency in the Offset column, which is empty"},
      {"FewerFields", "Location,Name,Frequency\n1,A\n", "", 2, "2 fields where the header has 3"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData d = DataOf(kEditionB, 1);
    const ChannelTable before = d.channels;
    const ChannelCsvImport import = ReadChannelCsv(c.text, d);
    EXPECT_EQ(d.channels, before);
    if (!c.error.empty()) {
      EXPECT_NE(import.error.find(c.error), std::string::npos) << import.error;
      EXPECT_TRUE(import.rows.empty());
      continue;
    }
    ASSERT_TRUE(import.ok()) << import.error;
    bool found = false;
    for (const CsvRowNote& n : import.refused)
      found |= n.line == c.refusedLine && n.reason.text == c.reason;
    EXPECT_TRUE(found) << Refusals(import);
  }
}

// ---- Lists as clubs and other programs publish them -----------------------------

// Names of the rows imported, channel by channel in use.
std::string NamesInUse(const ChannelTable& t) {
  std::string out;
  for (int ch = 1; ch < kChannelCount; ++ch)
    if (t[ch].Valid == 1) out += std::to_string(ch) + ":" + TrimName(t[ch].Name) + " ";
  return out;
}

// Every data row ends as exactly one of imported, refused, skipped.
void ExpectRowsAddUp(const ChannelImportPlan& plan) {
  EXPECT_EQ(plan.rowsRead, plan.accepted + plan.refused + plan.skipped);
  EXPECT_EQ(plan.results.size(), static_cast<size_t>(plan.rowsRead));
  EXPECT_TRUE(std::is_sorted(
      plan.results.begin(), plan.results.end(),
      [](const ImportRowResult& a, const ImportRowResult& b) { return a.line < b.line; }));
}

TEST(ChannelCsv, WhatSpreadsheetsAndOtherProgramsWriteIsRead) {
  struct Case {
    const char* name;
    std::string text;
    std::string names;  // channels in use after importing as the whole list
    int skipped;
    int refused;
  };
  const Case cases[] = {
      {"ExtraEmptyFields", "Location,Name,Frequency,Mode\n1,A,146.52,FM,,,\n2,B,146.55,FM,,,\n",
       "1:A 2:B ", 0, 0},
      {"TrailingCommaNoFinalNewline", "Location,Name,Frequency\n1,A,146.52\n2,B,146.55,",
       "1:A 2:B ", 0, 0},
      {"HeaderWithEmptyColumnsCrlf", "Location,Name,Frequency,,\r\n1,A,146.52,,\r\n2,B,146.55\r\n",
       "1:A 2:B ", 0, 0},
      {"BlankAndEmptyRows",
       "Location,Name,Frequency\n1,A,146.52\n\n,,\n \t, ,\n100,,\n2,B,146.55\n", "1:A 2:B ", 4, 0},
      // Without a Location column a skipped row takes no channel number.
      {"EmptyRowsWithoutLocation", "Name,Frequency\nA,146.52\n,\n\nB,146.55\n", "1:A 2:B ", 2, 0},
      {"Semicolons",
       "Location;Name;Frequency;Duplex;Offset\n1;\"A;B\";146,52;+;0,6\n2;C;146.55;;\n", "1:AB 2:C ",
       0, 0},
      {"Tabs", "Location\tName\tFrequency\n1\tA, B\t146.52\n2\tC\t146.55\n", "1:AB 2:C ", 0, 0},
      {"HeaderInAnyCase", " location ,NAME,  FREQUENCY \n1,A,146.52\n2,B,146.55\n", "1:A 2:B ", 0,
       0},
      {"OnlyRowsThatAreWrongAreRefused", "Location,Name,Frequency\n1,A,146.52,x\n2,B,146.55\n",
       "2:B ", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData d = DataOf(kEditionB, 1);
    const ChannelCsvImport import = ReadChannelCsv(c.text, d);
    ASSERT_TRUE(import.ok()) << import.error;
    const ChannelImportPlan plan = PlanChannelImport(d, import, ImportPlacement::WholeList);
    ExpectRowsAddUp(plan);
    EXPECT_EQ(plan.skipped, c.skipped);
    EXPECT_EQ(plan.refused, c.refused) << Refusals(import);
    ApplyChannelImport(d, plan);
    EXPECT_EQ(NamesInUse(d.channels), c.names);
  }
  // The semicolon list's decimal commas are decimal points.
  RadioData d = DataOf(kEditionB, 1);
  ImportWhole(cases[5].text, d);
  EXPECT_EQ(CompareFre(d.channels[1].RxFre, 146.52, 5), 0) << d.channels[1].RxFre;
  EXPECT_EQ(d.channels[1].ShiftDir, 1);
  EXPECT_EQ(CompareFre(d.channels[1].OffsetFre, 0.6, 5), 0) << d.channels[1].OffsetFre;

  EXPECT_EQ(DetectCsvSeparator("Location;Name;Frequency\n1;a,b;2\n"), ';');
  EXPECT_EQ(DetectCsvSeparator("\n\n\"Fre;quency\"\tName\n"), '\t');
  EXPECT_EQ(DetectCsvSeparator("a;b;c\n"), ';');  // no Frequency: the most frequent
  EXPECT_EQ(DetectCsvSeparator("abc\n"), ',');
  // A separator at the very end of the text ends the record with one empty field.
  EXPECT_EQ(ParseCsv("a,b,").records.at(0).fields, (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(ParseCsv("a;b;", ';').records.at(0).fields, (std::vector<std::string>{"a", "b", ""}));
}

// The example lists of placement: each placement takes the rows it can, in
// file order, and says why it leaves any out.
TEST(ChannelCsv, PlacementTakesEveryRowItCan) {
  struct Case {
    const char* name;
    std::string text;
    ImportPlacement placement;
    std::string names;
    std::vector<std::pair<int, std::string>> refused;  // line, reason
    bool moved;
  };
  using P = ImportPlacement;
  const std::string mixed =
      "Location,Name,Frequency\n0,A,146.52\n5,B,146.55\n5,C,146.58\n300,D,146.61\n";
  const std::string fromZero = "Location,Name,Frequency\n0,A,146.52\n1,B,146.55\n198,C,146.58\n";
  const std::string zeroTo199 = "Location,Name,Frequency\n0,A,146.52\n199,B,146.55\n";
  const Case cases[] = {
      {"AppendIgnoresLocation", mixed, P::WholeListInOrder, "1:A 2:B 3:C 4:D ", {}, false},
      {"ByLocation",
       mixed,
       P::WholeList,
       "5:B ",
       {{2, "location 0 is outside the channels 1-199"},
        {4, "location 5 is already given on line 3"},
        {5, "location 300 is outside the channels 1-199"}},
       false},
      {"NumberedFromZero", fromZero, P::WholeList, "1:A 2:B 199:C ", {}, true},
      {"NumberedFromZeroAppended", fromZero, P::WholeListInOrder, "1:A 2:B 3:C ", {}, false},
      {"FromZeroButTooLong",
       zeroTo199,
       P::WholeList,
       "199:B ",
       {{2, "location 0 is outside the channels 1-199"}},
       false},
      {"LocationNotANumber",
       "Location,Name,Frequency\nA1,A,146.52\n2,B,146.55\n",
       P::WholeList,
       "2:B ",
       {{2, "location \"A1\" is not a channel number"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData d = DataOf(kEditionB, 1);
    const ChannelCsvImport import = ReadChannelCsv(c.text, d);
    ASSERT_TRUE(import.ok()) << import.error;
    const ChannelImportPlan plan = PlanChannelImport(d, import, c.placement);
    ExpectRowsAddUp(plan);
    EXPECT_EQ(plan.locationsMoved, c.moved);
    std::vector<std::pair<int, std::string>> refused;
    for (const ImportRowResult& r : plan.results) {
      if (r.outcome != ImportOutcome::Refused) continue;
      refused.emplace_back(r.line, r.reason.text);
      // Each is refused for its Location alone, so the reason shown names
      // placing in file order.
      EXPECT_TRUE(r.locationReason) << r.reason.text;
    }
    EXPECT_EQ(refused, c.refused);
    ApplyChannelImport(d, plan);
    EXPECT_EQ(NamesInUse(d.channels), c.names);
  }

  // Into data with channels in use: appending fills the free channels around
  // them, in file order.
  RadioData d = DataOf(kEditionB, 1);
  SetReceiveFrequency(d, 2, "150");
  SetName(d, 2, "KEEP");
  const ChannelCsvImport import = ReadChannelCsv(mixed, d);
  const ChannelImportPlan append = PlanChannelImport(d, import, P::AppendIntoFree);
  EXPECT_EQ(append.refused, 0);
  EXPECT_TRUE(append.replacedChannels.empty());
  ApplyChannelImport(d, append);
  EXPECT_EQ(NamesInUse(d.channels).substr(0, 30), "1: 2:KEEP 3:A 4:B 5:C 6:D ");
}

TEST(ChannelCsv, AListLongerThanTheFreeChannelsFillsThemAndNamesTheFirstLeftOut) {
  std::string text = "Name,Frequency\n";
  for (int i = 0; i < 205; ++i) text += "R" + std::to_string(i) + ",146.52\n";
  RadioData d = DataOf(kEditionB, 1);
  const ChannelCsvImport import = ReadChannelCsv(text, d);
  ASSERT_TRUE(import.ok());
  ASSERT_EQ(import.rows.size(), 205u);

  const ChannelImportPlan inOrder = PlanChannelImport(d, import, ImportPlacement::WholeListInOrder);
  ExpectRowsAddUp(inOrder);
  EXPECT_EQ(inOrder.accepted, kMemoryChannelCount);
  EXPECT_EQ(inOrder.refused, 6);
  // Header on line 1: the 200th row is on line 201.
  EXPECT_EQ(inOrder.firstUnplacedLine, 201);
  EXPECT_EQ(inOrder.results.back().reason.text, "no free channel left");
  EXPECT_TRUE(inOrder.results.back().noPlace);
  EXPECT_EQ(inOrder.results[198].channel, 199);

  // Numbered by position, the rows beyond 199 are refused for their
  // location, which placing in file order would not help either.
  const ChannelImportPlan byRow = PlanChannelImport(d, import, ImportPlacement::WholeList);
  ExpectRowsAddUp(byRow);
  EXPECT_EQ(byRow.accepted, kMemoryChannelCount);
  EXPECT_EQ(byRow.results[199].reason.text, "location 200 is outside the channels 1-199");
  EXPECT_TRUE(byRow.results[199].locationReason);

  // Appended into data whose channels are all in use: nothing lands.
  RadioData full = FullList(kEditionB, 1, 3);
  const ChannelImportPlan none = PlanChannelImport(full, import, ImportPlacement::AppendIntoFree);
  EXPECT_EQ(none.accepted, 0);
  EXPECT_EQ(none.firstUnplacedLine, 2);
}

// Reasons and notes for the values a published list holds that this radio
// cannot take as they are.
TEST(ChannelCsv, ValuesTheRadioCannotHoldAsTheyAreSayWhatHappened) {
  struct Case {
    const char* name;
    const EditionProfile* edition;
    int16_t band;
    std::string row;  // under the header below
    std::string refused;
    std::vector<std::string> adjustments;
    std::vector<std::string> notes;
    double tx;  // the transmit frequency that lands
    bool txOff;
  };
  const Case cases[] = {
      // Band 0 of edition B transmits only on 144-145.9975 MHz.
      {"SimplexOutsideTransmitBand",
       &kEditionB,
       0,
       "146.52,,,",
       "",
       {},
       {"transmit frequency 146.520000 MHz is outside the transmit band 144.0000-145.9975 MHz: "
        "kept equal to the receive frequency, as for a channel made in the grid"},
       146.52,
       false},
      // A transmit frequency the band does not allow is never pulled to the
      // band's edge: the channel only listens and keeps the list's transmit
      // frequency as its shift.
      {"RepeaterOutsideTransmitBand",
       &kEditionB,
       0,
       "146.96,-,0.6,",
       "",
       {},
       {"transmit 146.360 MHz is outside the transmit band: receive only"},
       146.36,
       true},
      {"SatelliteCrossBandSplit",
       &kEditionB,
       1,
       "145.98,split,435.16,",
       "",
       {},
       {"transmit 435.160 MHz is outside the transmit band: receive only"},
       435.16,
       true},
      {"SplitBelowTheTransmitBand",
       &kEditionB,
       4,
       "145.5,split,143.9975,",
       "",
       {},
       {"transmit 143.9975 MHz is outside the transmit band: receive only"},
       143.9975,
       true},
      // Already receive-only in the list: nothing to say.
      {"OffWithShiftOutsideTransmitBand",
       &kEditionB,
       0,
       "146.96,off,0.6,",
       "",
       {},
       {},
       146.96,
       true},
      {"ReceiveOnlyOutsideTransmitBand", &kEditionB, 0, "162.55,off,,", "", {}, {}, 162.55, true},
      {"RepeaterInsideTransmitBand", &kEditionB, 0, "145.6,-,0.6,", "", {}, {}, 145.0, false},
      {"SplitWithoutTransmit",
       &kEditionB,
       1,
       "145.5,split,,",
       "duplex split needs the transmit "
       "frequency in the Offset column, which is empty",
       {},
       {},
       0,
       false},
      {"PowerTheRadioHasNot",
       &kEditionB,
       1,
       "145.5,,,50W",
       "",
       {"power 50W -> 5.0W"},
       {},
       145.5,
       false},
      {"PowerBetweenLevels",
       &kEditionA,
       1,
       "145.5,,,1.0W",
       "",
       {"power 1.0W -> 0.5W"},
       {},
       145.5,
       false},
      {"PowerItHas", &kEditionB, 1, "145.5,,,2.5W", "", {}, {}, 145.5, false},
      {"PowerByName", &kEditionA, 1, "145.5,,,High", "", {}, {}, 145.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData d = DataOf(*c.edition, c.band);
    const ChannelCsvImport import =
        ReadChannelCsv("Frequency,Duplex,Offset,Power\n" + c.row + "\n", d);
    ASSERT_TRUE(import.ok()) << import.error;
    if (!c.refused.empty()) {
      ASSERT_EQ(import.refused.size(), 1u);
      EXPECT_EQ(import.refused[0].reason.text, c.refused);
      EXPECT_TRUE(import.rows.empty());
      continue;
    }
    ASSERT_EQ(import.rows.size(), 1u) << Refusals(import);
    const CsvImportRow& row = import.rows[0];
    EXPECT_EQ(CsvReasonTexts(row.adjustments), c.adjustments);
    EXPECT_EQ(CsvReasonTexts(row.notes), c.notes);
    const ChannelRecord& r = row.record;
    const double tx = r.ShiftDir == 1   ? r.RxFre + r.OffsetFre
                      : r.ShiftDir == 2 ? r.RxFre - r.OffsetFre
                                        : r.RxFre;
    EXPECT_EQ(CompareFre(tx, c.tx, 5), 0) << tx;
    EXPECT_EQ(r.TxBan, c.txOff ? 1 : 0);
  }
}

TEST(ChannelCsv, TheBandThatTakesTheMostRowsIsNamed) {
  const std::string twoMetres =
      "Name,Frequency,Duplex,Offset\nA,146.52,,\nB,146.94,-,0.6\nC,145.5,,\nD,162.55,,\n";
  const std::string service = "Name,Frequency\nA,149.025\nB,149.0375\n";
  struct Case {
    const char* name;
    const EditionProfile* edition;
    const std::string& text;
    int current;
    int best;
  };
  const Case cases[] = {
      // Edition A starts on the 149 MHz service, which takes no 2 m row.
      {"TwoMetresEditionA", &kEditionA, twoMetres, 0, 1},
      // The service's channels lie in the 136-174 MHz band as well.
      {"ServiceEditionA", &kEditionA, service, 0, 0},
      {"ServiceEditionAOpenOnCom", &kEditionA, service, 1, 1},
      // Bands 1 and 3 of edition B take every row; 1 changes none of them.
      {"TwoMetresEditionB", &kEditionB, twoMetres, 0, 1},
      // Of equal bands the open one stays.
      {"EqualBandsKeepTheOpenOne", &kEditionA, service, 2, 2},
      // Band 3 transmits on 144-147.9975 MHz only: its simplex channels at
      // 149 MHz would carry a note, band 1's none.
      {"NotesCountAgainstABand", &kEditionB, service, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RadioData d = DataOf(*c.edition, static_cast<int16_t>(c.current));
    const std::vector<BandFit> fits = RowsPerBand(c.text, d);
    ASSERT_EQ(fits.size(), static_cast<size_t>(c.edition->bandCount));
    EXPECT_EQ(BestBand(fits, c.current), c.best);
    EXPECT_EQ(d.band.variant, c.current);
  }
  const RadioData a = DataOf(kEditionA, 0);
  const std::vector<BandFit> fits = RowsPerBand(twoMetres, a);
  EXPECT_EQ(fits[0].rows, 0);
  EXPECT_EQ(fits[1].rows, 4);
  EXPECT_TRUE(RowsPerBand("no list", a).empty());
}

TEST(Csv, QuotedFieldsAndLineNumbers) {
  const CsvText t = ParseCsv(
      "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
      "\r\n"
      "\"two\nlines\",x\r"
      "last,\n");
  ASSERT_TRUE(t.ok()) << t.error;
  ASSERT_EQ(t.records.size(), 3u);
  EXPECT_EQ(t.records[0].fields, (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
  EXPECT_EQ(t.records[0].line, 1);
  EXPECT_EQ(t.records[1].fields, (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(t.records[1].line, 3);
  EXPECT_EQ(t.records[2].fields, (std::vector<std::string>{"last", ""}));
  EXPECT_EQ(t.records[2].line, 5);
  for (std::string_view v : {"plain", "a,b", "q\"q", "line\nbreak", " pad"})
    EXPECT_EQ(ParseCsv(CsvField(v)).records.at(0).fields.at(0), v);
}

}  // namespace
}  // namespace kd52l
