// English counts say "1 difference" and "1 row", not "1 differences".
#include <gtest/gtest.h>

#include "core/channel_grid_texts.h"
#include "core/channel_tsv.h"
#include "core/compare_texts.h"
#include "core/message_table.h"
#include "model/channel_edit.h"
#include "model/document_compare.h"
#include "model/radio_data.h"

namespace kd52l {
namespace {

TEST(PluralTexts, OneDifferenceOneBlockAndOneRowAreSingular) {
  const MessageTable english(QStringLiteral(KD52L_BIN_DIR), 1);
  RadioData left(kEditionB);
  RadioData right(kEditionB);
  SetReceiveFrequency(left, 5, "146.52");
  SetReceiveFrequency(right, 5, "146.52");
  SetName(right, 5, "OTHER");
  const DocumentComparison one = CompareDocuments(left, right);
  ASSERT_EQ(one.Items().size(), 1u);
  ASSERT_EQ(one.differingBlocks.size(), 1u);
  EXPECT_EQ(CompareSummary(one, left, right, english),
            QStringLiteral("1 difference; a write would change 1 block."));
  SetReceiveFrequency(right, 6, "146.55");  // a channel only one side uses
  const DocumentComparison two = CompareDocuments(left, right);
  ASSERT_EQ(two.Items().size(), 2u);
  const size_t blocks = two.differingBlocks.size();
  EXPECT_EQ(CompareSummary(two, left, right, english),
            blocks == 1
                ? QStringLiteral("2 differences; a write would change 1 block.")
                : QStringLiteral("2 differences; a write would change %1 blocks.").arg(blocks));

  ChannelGridTexts texts;
  texts.LoadLanguage(english);
  TsvPasteResult pasted;
  pasted.pasted = 1;
  EXPECT_TRUE(TsvPasteSummary(english, texts, pasted)
                  .startsWith(QStringLiteral("1 row pasted from the text on the clipboard.")));
  pasted.pasted = 2;
  EXPECT_TRUE(TsvPasteSummary(english, texts, pasted)
                  .startsWith(QStringLiteral("2 rows pasted from the text on the clipboard.")));
}

}  // namespace
}  // namespace kd52l
