// The reasons a channel list's rows are refused or changed: the English
// language file says exactly what the command line says, the Chinese one
// says it in Chinese with the same values, and the text is made in the
// language current when it is shown.

#include "core/csv_reason_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "core/message_table.h"
#include "files/channel_csv.h"
#include "files/files_messages.h"
#include "model/band_plan.h"

namespace kd52l {
namespace {

std::set<QString> Placeholders(const QString& text) {
  std::set<QString> out;
  const QRegularExpression marker(QStringLiteral("%[1-9]"));
  for (auto it = marker.globalMatch(text); it.hasNext();) out.insert(it.next().captured());
  return out;
}

TEST(CsvReasonText, EveryReasonHasItsEnglishTextAndAChineseOneWithTheSameValues) {
  MessageTable english(QStringLiteral(KD52L_BIN_DIR), 1);
  MessageTable chinese(QStringLiteral(KD52L_BIN_DIR), 2);
  for (const CsvReasonTemplate& t : CsvReasonTemplates()) {
    SCOPED_TRACE(t.message);
    const QString en =
        QString::fromUtf8(t.english.data(), static_cast<qsizetype>(t.english.size()));
    EXPECT_EQ(english.Message(t.message), en);
    const QString zh = chinese.Message(t.message);
    EXPECT_FALSE(zh.isEmpty());
    EXPECT_NE(zh, en);
    EXPECT_EQ(Placeholders(zh), Placeholders(en));
  }
}

TEST(CsvReasonText, MadeInTheLanguageCurrentWhenShown) {
  RadioData data(kEditionB);
  SetBand(data, 1);
  const ChannelCsvImport import = ReadChannelCsv(
      "Location,Name,Frequency,Mode\n"
      "1,Repeater North,145.503,FM\n"
      "2,Air,121.5,AM\n"
      "x,%2 Odd,146.52,FM\n",
      data);
  ASSERT_TRUE(import.ok()) << import.error;
  ASSERT_EQ(import.rows.size(), 2u);
  ASSERT_EQ(import.refused.size(), 2u);

  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), 1);
  struct Case {
    const CsvReason* reason;
    int message;
    QString chinese;
  };
  const Case cases[] = {
      {&import.rows[0].adjustments.at(0), kMsgCsvFrequencyMoved,
       QStringLiteral("频率 145.503000 -> 145.502500")},
      {&import.rows[0].adjustments.at(1), kMsgCsvNameChanged,
       QStringLiteral("信道名“Repeater North”->“REPEAT”")},
      {&import.refused[0].reason, kMsgCsvModeNotFm,
       QStringLiteral("模式 AM 本机不能使用(仅限 FM 或 NFM)")},
      {&import.refused[1].reason, kMsgCsvLocationNotNumber, QStringLiteral("位置“x”不是信道号")},
      // A value holding a marker is shown as it is, never filled in again.
      {&import.rows[1].adjustments.at(0), kMsgCsvNameChanged,
       QStringLiteral("信道名“%2 Odd”->“") +
           QString::fromStdString(import.rows[1].adjustments.at(0).args.at(1)) +
           QStringLiteral("”")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason->text);
    EXPECT_EQ(c.reason->message, c.message);
    messages.SetLanguageNumber(1);
    EXPECT_EQ(CsvReasonText(messages, *c.reason), QString::fromStdString(c.reason->text));
    messages.SetLanguageNumber(2);
    EXPECT_EQ(CsvReasonText(messages, *c.reason), c.chinese);
  }
  // A language file without the text still says why, in English.
  CsvReason unknown = import.refused[0].reason;
  unknown.message = 6699;
  EXPECT_EQ(CsvReasonText(messages, unknown), QString::fromStdString(unknown.text));
}

}  // namespace
}  // namespace kd52l
