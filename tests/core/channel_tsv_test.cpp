// Channel rows as tab-separated text: what Copy puts on the system clipboard
// pastes back into the same channels, cell for cell; spreadsheet text goes
// through the edit rules (headings, foreign frequencies, names, unknown list
// texts); text that is no table is not taken for rows.
#include "core/channel_tsv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/message_table.h"
#include "model/channel_edit.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

class ChannelTsv : public ::testing::Test {
 protected:
  ChannelTsv() { texts.LoadLanguage(messages); }
  QStringList Row(int ch) const {
    QStringList cells;
    for (int c : TsvColumns(data)) cells << ChannelFieldText(data, texts, ch, c);
    return cells;
  }
  ChannelText Parse(const QString& text) const { return ParseTsv(text, languages); }
  MessageTable messages{QStringLiteral(KD52L_BIN_DIR), 1};
  ChannelGridTexts texts;
  RadioData data{kEditionB};
  const std::vector<ChannelGridTexts> languages =
      GridTextsOfAllLanguages(QStringLiteral(KD52L_BIN_DIR));
};

TEST_F(ChannelTsv, CopiedRowsPasteBackCellForCell) {
  SetReceiveFrequency(data, 2, "145.5");
  SetTransmitFrequency(data, 2, "145.0");
  SetName(data, 2, "RPT-1");
  SetListField(data, 2, ChannelField::Power, 1);
  SetToneType(data, 2, ToneSide::Rx, kToneDcs);
  SetDcsTone(data, 2, ToneSide::Rx, 512 + 0x13);
  SetReceiveFrequency(data, 3, "146.52");
  SetToneType(data, 3, ToneSide::Tx, kToneCtcss);
  SetCtcssTone(data, 3, ToneSide::Tx, 12);
  SetListField(data, 3, ChannelField::Scan, 0);
  const QString text = ChannelRowsTsv(data, texts, {2, 3, 4});
  // The header line, then a line per channel.
  EXPECT_EQ(text.count(QLatin1Char('\n')), 4);
  EXPECT_TRUE(text.startsWith(TsvHeaderLine(data, texts) + QLatin1Char('\n')));
  const ChannelText rows = Parse(text);
  EXPECT_TRUE(rows.header);
  ASSERT_EQ(rows.size(), 3u);
  const TsvPasteResult r = PasteChannelTsv(data, texts, 20, rows);
  EXPECT_EQ(r.channels, (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(r.warnings, 0);
  EXPECT_EQ(r.refused, 0);
  EXPECT_EQ(Row(20), Row(2));
  EXPECT_EQ(Row(21), Row(3));
  // The program's own text pastes without a single remark.
  EXPECT_TRUE(r.notes.empty());
  EXPECT_EQ(r.pasted, 3);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_EQ(data.channels[22].Valid, 0);  // an empty row stays empty
}

TEST_F(ChannelTsv, SpreadsheetTextGoesThroughTheEditRules) {
  const QString heading = QStringLiteral("RX\tTX\tName\r\n");
  const ChannelText rows = Parse(heading + QStringLiteral("145.5\t\tmy rpt!\n") +  // name filtered
                                 QStringLiteral("500\t\n") +               // pulled into the band
                                 QStringLiteral("abc\t\tX\n") +            // no frequency
                                 QStringLiteral("146\t\t\t\tMaximum\n"));  // no such power
  ASSERT_EQ(rows.size(), 4u);
  const TsvPasteResult r = PasteChannelTsv(data, texts, 10, rows);
  EXPECT_EQ(data.channels[10].Name, "MYRPT ");
  EXPECT_EQ(data.channels[11].Valid, 1);
  EXPECT_EQ(data.channels[11].RxFre, data.band.rxMax);
  EXPECT_EQ(r.warnings, 1);
  EXPECT_EQ(data.channels[12].Valid, 0);
  EXPECT_EQ(data.channels[13].Power, data.profile->defaultPower);
  EXPECT_EQ(r.refused, 2);
}

TEST_F(ChannelTsv, ThePasteSaysWhatItAdjustedRefusedAndSkipped) {
  const ChannelText rows =
      Parse(QStringLiteral("500\t\tSIMPLEX\n"      // band edge; the name cut to six characters
                           "abc\t\tX\n"            // no frequency: skipped
                           "146\t\t\t\tMaximum\n"  // no such power: not taken
                           "146.5\t\tOK\n"         // as asked
                           "147\n148\n"));         // the last goes past channel 199
  ASSERT_EQ(rows.size(), 6u);
  const TsvPasteResult r = PasteChannelTsv(data, texts, 195, rows);
  EXPECT_EQ(r.pasted, 4);
  EXPECT_EQ(r.skipped, 2);
  struct Expected {
    TsvNoteKind kind;
    int row;
    int channel;
    int column;
    const char* asked;
    QString now;
  };
  const Expected expected[] = {
      {TsvNoteKind::Adjusted, 1, 195, kColRxFre, "500",
       ChannelFieldText(data, texts, 195, kColRxFre)},
      {TsvNoteKind::Adjusted, 1, 195, kColName, "SIMPLEX", "SIMPLE"},
      {TsvNoteKind::NoFrequency, 2, 196, kColRxFre, "abc", {}},
      {TsvNoteKind::NotInList, 3, 197, kColPower, "Maximum", {}},
      {TsvNoteKind::NoChannelLeft, 6, -1, 0, "148", {}},
  };
  ASSERT_EQ(r.notes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TsvPasteNote& n = r.notes[i];
    EXPECT_EQ(n.kind, expected[i].kind);
    EXPECT_EQ(n.row, expected[i].row);
    EXPECT_EQ(n.channel, expected[i].channel);
    EXPECT_EQ(n.column, expected[i].column);
    EXPECT_EQ(n.asked, QLatin1String(expected[i].asked));
    EXPECT_EQ(n.now, expected[i].now);
  }
  EXPECT_EQ(data.channels[195].RxFre, data.band.rxMax);

  // One summary: the count, then each part with its lines.
  const QString summary = TsvPasteSummary(messages, texts, r);
  EXPECT_TRUE(summary.startsWith(messages.Message(kMsgPasteRowsPasted).arg(4)));
  for (int part : {kMsgPasteAdjusted, kMsgPasteNotTaken, kMsgPasteSkipped})
    EXPECT_TRUE(summary.contains(messages.Message(part))) << part;
  EXPECT_TRUE(summary.contains(messages.Message(kMsgPasteNoteAdjusted)
                                   .arg("195", texts.headers[kColName], "SIMPLEX", "SIMPLE")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(messages.Message(kMsgPasteNoteNoFrequency).arg("2", "abc")));
  EXPECT_TRUE(summary.contains(messages.Message(kMsgPasteNoteNoChannel).arg(6)));
  // Long lists are cut with a count of the rest.
  const QString shortSummary = TsvPasteSummary(messages, texts, r, 1);
  EXPECT_TRUE(shortSummary.contains(messages.Message(kMsgPasteMore).arg(1)));
  EXPECT_FALSE(shortSummary.contains("SIMPLEX\" became"));
}

TEST_F(ChannelTsv, TextThatIsNoTableIsNotTakenForRows) {
  for (const char* text : {"", "hello", "hello world\nsecond line", "\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Parse(QString::fromLatin1(text)).empty());
  }
  EXPECT_EQ(Parse(QStringLiteral("146.5\n147\n")).size(), 2u);  // one column is a table
}

// Rows copied in one edition or band and pasted into another: the header
// line puts every cell in its own column, whichever columns each grid shows
// and whichever language either program runs in.
TEST_F(ChannelTsv, RowsFindTheirColumnsByTheHeaderAcrossEditionsBandsAndLanguages) {
  struct Case {
    const char* name;
    const EditionProfile* from;
    const EditionProfile* to;
    int copyLanguage;  // the program that copied runs in this language
  };
  const Case cases[] = {
      {"B into A's 149 MHz grid", &kEditionB, &kEditionA, 1},
      {"B in Chinese into A", &kEditionB, &kEditionA, 2},
      {"A into B", &kEditionA, &kEditionB, 1},
      {"A in Chinese into B", &kEditionA, &kEditionB, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioData from(*c.from);
    SetReceiveFrequency(from, 2, "149.025");
    SetName(from, 2, "RPT1");
    SetListField(from, 2, ChannelField::Scan, 0);
    SetToneType(from, 2, ToneSide::Tx, kToneCtcss);
    SetCtcssTone(from, 2, ToneSide::Tx, 12);
    const MessageTable copyMessages(QStringLiteral(KD52L_BIN_DIR), c.copyLanguage);
    ChannelGridTexts copyTexts;
    copyTexts.LoadLanguage(copyMessages);
    const QString copied = ChannelRowsTsv(from, copyTexts, {2});

    RadioData to(*c.to);
    const ChannelText parsed = Parse(copied);
    ASSERT_TRUE(parsed.header);
    const TsvPasteResult r = PasteChannelTsv(to, texts, 5, parsed, languages);
    EXPECT_EQ(r.pasted, 1);
    EXPECT_EQ(to.channels[5].Valid, 1);
    EXPECT_DOUBLE_EQ(to.channels[5].RxFre, 149.025);
    EXPECT_EQ(TrimName(to.channels[5].Name), "RPT1");
    EXPECT_EQ(to.channels[5].Scan, 0);
    EXPECT_EQ(to.channels[5].TxCodeType, kToneCtcss);
    EXPECT_EQ(to.channels[5].TxCtcss, 12);
    // Nothing of the row was taken for something it is not.
    for (const TsvPasteNote& n : r.notes)
      ADD_FAILURE() << "note " << static_cast<int>(n.kind) << " " << n.asked.toStdString();
    // The columns edition A's 149 MHz grid does not have are named once.
    if (c.to == &kEditionA) {
      EXPECT_TRUE(r.columnsNotInBand.contains(texts.headers[kColTxFre]));
      EXPECT_TRUE(r.columnsNotInBand.contains(texts.headers[kColPower]));
      EXPECT_TRUE(TsvPasteSummary(messages, texts, r)
                      .contains(messages.Message(kMsgPasteColumnsNotInBand)
                                    .arg(r.columnsNotInBand.join(QStringLiteral(", ")))));
    } else {
      EXPECT_TRUE(r.columnsNotInBand.isEmpty());
    }
  }
}

// Without a header line the cells stand in the grid's order; a row that
// cannot stand there is refused whole, with its reason, and its channel is
// left as it was.
TEST_F(ChannelTsv, RowsWithoutHeaderThatDoNotFitTheGridAreRefusedNotShifted) {
  RadioData b(kEditionB);
  SetReceiveFrequency(b, 2, "149.025");
  SetTransmitFrequency(b, 2, "145.5");
  SetName(b, 2, "RPT1");
  RadioData a(kEditionA);
  SetReceiveFrequency(a, 3, "149.025");
  SetName(a, 3, "RPT2");
  // Each without its header line.
  const QString bRow = ChannelRowsTsv(b, texts, {2}).section(QLatin1Char('\n'), 1);
  const QString aRow = ChannelRowsTsv(a, texts, {3}).section(QLatin1Char('\n'), 1);

  RadioData intoA(kEditionA);
  const ChannelRecord before = intoA.channels[5];
  TsvPasteResult r = PasteChannelTsv(intoA, texts, 5, Parse(bRow), languages);
  EXPECT_EQ(r.pasted, 0);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].kind, TsvNoteKind::TooManyCells);
  EXPECT_EQ(r.notes[0].cells, 13);
  EXPECT_EQ(r.notes[0].expected, static_cast<int>(TsvColumns(intoA).size()));
  EXPECT_TRUE(intoA.channels[5] == before);
  EXPECT_TRUE(TsvPasteSummary(messages, texts, r)
                  .contains(messages.Message(kMsgPasteNoteTooManyCells).arg("1", "13", "8")));

  RadioData intoB(kEditionB);
  r = PasteChannelTsv(intoB, texts, 5, Parse(aRow), languages);
  EXPECT_EQ(r.pasted, 0);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].kind, TsvNoteKind::Shifted);
  EXPECT_EQ(r.notes[0].asked, QStringLiteral("RPT2"));
  EXPECT_EQ(intoB.channels[5].Valid, 0);
  // With the header line both go in.
  r = PasteChannelTsv(intoB, texts, 5, Parse(ChannelRowsTsv(a, texts, {3})), languages);
  EXPECT_EQ(r.pasted, 1);
  EXPECT_EQ(TrimName(intoB.channels[5].Name), "RPT2");
}

// A paste takes the values as channel lists and the import write them.
TEST_F(ChannelTsv, ValuesAreReadAsTheImportReadsThem) {
  struct Case {
    int column;
    const char* text;
    ChannelField field;
    int expected;
    bool adjusted;  // the summary says the channel holds another value
  };
  const Case cases[] = {
      {kColPower, "Low", ChannelField::Power, 0, false},
      {kColPower, "Mid", ChannelField::Power, 1, false},
      {kColPower, "middle", ChannelField::Power, 1, false},
      {kColPower, "2.5W", ChannelField::Power, 1, false},
      {kColPower, "5,0W", ChannelField::Power, 2, false},
      {kColPower, "2.0W", ChannelField::Power, 1, true},  // this radio has 2.5 W
      {kColPower, "高", ChannelField::Power, 2, false},   // the Chinese program's text
      {kColWN, "12.5", ChannelField::Bandwidth, 0, false},
      {kColWN, "NFM", ChannelField::Bandwidth, 0, false},
      {kColWN, "25 kHz", ChannelField::Bandwidth, 2, false},
      {kColScan, "no", ChannelField::Scan, 0, false},
      {kColTxBan, "yes", ChannelField::TxBan, 1, false},
      {kColRepLock, "busy", ChannelField::RepLock, 2, false},
  };
  const QString header = TsvHeaderLine(data, texts).section(QLatin1Char('\t'), 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RadioData d(kEditionB);
    const QString text = header + QLatin1Char('\t') + texts.headers[c.column] +
                         QStringLiteral("\r\n146,52\t") + QString::fromUtf8(c.text);
    const TsvPasteResult r = PasteChannelTsv(d, texts, 8, Parse(text), languages);
    ASSERT_EQ(r.pasted, 1);
    EXPECT_DOUBLE_EQ(d.channels[8].RxFre, 146.52);
    const ChannelRecord& rec = d.channels[8];
    const int got = c.field == ChannelField::Power       ? rec.Power
                    : c.field == ChannelField::Bandwidth ? rec.WN
                    : c.field == ChannelField::Scan      ? rec.Scan
                    : c.field == ChannelField::TxBan     ? rec.TxBan
                                                         : rec.RepLock;
    EXPECT_EQ(got, c.expected);
    const bool adjusted = std::any_of(r.notes.begin(), r.notes.end(), [](const TsvPasteNote& n) {
      return n.kind == TsvNoteKind::Adjusted;
    });
    EXPECT_EQ(adjusted, c.adjusted);
    EXPECT_EQ(r.refused, 0);
  }
  // Tones in Hz with a decimal comma, DCS codes in the lists' spellings.
  RadioData d(kEditionB);
  // The tone captions have two lines in the grid, one in the header line.
  const QString tones = header + QLatin1Char('\t') + texts.headers[kColRxTone].simplified() +
                        QLatin1Char('\t') + texts.headers[kColTxTone].simplified() +
                        QStringLiteral("\n146.52\t88,5 Hz\t23R\n");
  const TsvPasteResult r = PasteChannelTsv(d, texts, 8, Parse(tones), languages);
  EXPECT_TRUE(r.notes.empty());
  EXPECT_EQ(d.channels[8].RxCodeType, kToneCtcss);
  EXPECT_EQ(texts.ctcss[d.channels[8].RxCtcss], QStringLiteral("88.5"));
  EXPECT_EQ(d.channels[8].TxCodeType, kToneDcs);
  EXPECT_EQ(d.channels[8].TxDcs, 023);
  EXPECT_EQ(d.channels[8].TxDcsInv, 1);  // "R": reversed, the grid's "I"
}

// A row that gives fewer fields than the grid shows, pasted over a channel in
// use, keeps the others; the summary names them. A row the paste cannot use
// is named, also when it is the only one; a spreadsheet's own heading too.
TEST_F(ChannelTsv, TheSummaryNamesKeptFieldsUnusableRowsAndTheHeadingLeftOut) {
  SetReceiveFrequency(data, 4, "145.5");
  SetName(data, 4, "OLD");
  SetListField(data, 4, ChannelField::Power, 0);
  const QString text = texts.headers[kColRxFre] + QLatin1Char('\t') + texts.headers[kColName] +
                       QStringLiteral("\n146.5\tNEW\n");
  TsvPasteResult r = PasteChannelTsv(data, texts, 4, Parse(text), languages);
  EXPECT_EQ(TrimName(data.channels[4].Name), "NEW");
  EXPECT_EQ(data.channels[4].Power, 0);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].kind, TsvNoteKind::Kept);
  EXPECT_TRUE(r.notes[0].asked.contains(texts.headers[kColPower]));
  EXPECT_FALSE(r.notes[0].asked.contains(texts.headers[kColName]));
  QString summary = TsvPasteSummary(messages, texts, r);
  EXPECT_TRUE(summary.contains(messages.Message(kMsgPasteKept))) << summary.toStdString();

  // One line that is no channel: named, not "no channel rows".
  const ChannelText alone = Parse(QStringLiteral("abc\tX"));
  ASSERT_EQ(alone.size(), 1u);
  r = PasteChannelTsv(data, texts, 30, alone, languages);
  summary = TsvPasteSummary(messages, texts, r);
  EXPECT_TRUE(summary.contains(messages.Message(kMsgPasteNoteNoFrequency).arg("1", "abc")));

  // A heading no grid column has: left out and named.
  const ChannelText headed = Parse(QStringLiteral("Rx\tTx\tName\n146.5\t\tOK\n"));
  EXPECT_FALSE(headed.header);
  r = PasteChannelTsv(data, texts, 30, headed, languages);
  EXPECT_EQ(r.pasted, 1);
  EXPECT_TRUE(TsvPasteSummary(messages, texts, r)
                  .contains(messages.Message(kMsgPasteHeadingLeftOut).arg("Rx Tx Name")));
}

}  // namespace
}  // namespace kd52l
