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

TEST_F(ChannelTsv, TextThatIsNoTableIsNotTakenForRows) {
  for (const char* text : {"", "hello", "hello world\nsecond line", "\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseTsv(QString::fromLatin1(text)).empty());
  }
  EXPECT_EQ(ParseTsv(QStringLiteral("146.5\n147\n")).size(), 2u);  // one column is a table
}

}  // namespace
}  // namespace kd52l
