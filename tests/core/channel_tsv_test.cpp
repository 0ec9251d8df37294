// Channel rows as tab-separated text: what Copy puts on the system clipboard
// pastes back into the same channels, cell for cell; spreadsheet text goes
// through the edit rules (headings, foreign frequencies, names, unknown list
// texts); text that is no table is not taken for rows.
#include "core/channel_tsv.h"

#include <gtest/gtest.h>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/message_table.h"
#include "model/channel_edit.h"
#include "model/radio_data.h"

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
  MessageTable messages{QStringLiteral(KD52L_BIN_DIR), 1};
  ChannelGridTexts texts;
  RadioData data{kEditionB};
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
  EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
  const std::vector<QStringList> rows = ParseTsv(text);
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
  const std::vector<QStringList> rows =
      ParseTsv(heading + QStringLiteral("145.5\t\tmy rpt!\n") +  // name filtered
               QStringLiteral("500\t\n") +                       // pulled into the band
               QStringLiteral("abc\t\tX\n") +                    // no frequency
               QStringLiteral("146\t\t\t\tMaximum\n"));          // no such power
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
  const std::vector<QStringList> rows =
      ParseTsv(QStringLiteral("500\t\tSIMPLEX\n"      // band edge; the name cut to six characters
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
    EXPECT_TRUE(ParseTsv(QString::fromLatin1(text)).empty());
  }
  EXPECT_EQ(ParseTsv(QStringLiteral("146.5\n147\n")).size(), 2u);  // one column is a table
}

}  // namespace
}  // namespace kd52l
