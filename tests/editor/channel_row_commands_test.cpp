// The row commands' refusals and edge cases: the last channel, the VFO, an
// empty clipboard, pasting an empty record.
#include <gtest/gtest.h>

#include "core/channel_grid_texts.h"
#include "model/value_codecs.h"
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

class RowRefusals : public ::testing::Test, public ChannelEditorFixture {
 protected:
  void Run(QChar code, int ch) {
    grid()->SetCurrentCell(ch + 1, kColRxFre);
    rows->Run(static_cast<RowCommand>(code.toLatin1()));
  }
};

TEST_F(RowRefusals, CutOfTheLastChannelFillsTheClipboardButKeepsTheChannel) {
  Start(kEditionB);
  ASSERT_EQ(CountValidChannels(data().channels), 1);
  Run(QLatin1Char('X'), 1);
  EXPECT_TRUE(data().clipboardFilled);
  EXPECT_EQ(rec(1).Valid, 1);
  EXPECT_FALSE(Cell(1, kColRxFre).isEmpty());
  Run(QLatin1Char('V'), 20);
  EXPECT_EQ(rec(20).Valid, 1);
}

TEST_F(RowRefusals, DeleteAndCutOfTheVfoAreRefused) {
  Start(kEditionB);
  Use(5, 146.0);
  Run(QLatin1Char('D'), 0);
  EXPECT_EQ(rec(0).Valid, 1);
  Run(QLatin1Char('X'), 0);
  EXPECT_EQ(rec(0).Valid, 1);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RowRefusals, PasteWithoutAFilledClipboardDoesNothing) {
  Start(kEditionB);
  data().clipboard = {rec(1)};  // a record is there, but nothing was copied since the reset
  data().clipboardFilled = false;
  Run(QLatin1Char('V'), 30);
  EXPECT_EQ(rec(30).Valid, 0);
  EXPECT_EQ(Cell(30, kColRxFre), QString());
}

TEST_F(RowRefusals, PastingAnEmptyRecordDeletesTheTarget) {
  Start(kEditionB);
  Use(5, 146.0);
  Run(QLatin1Char('C'), 40);  // empty row
  Run(QLatin1Char('V'), 5);
  EXPECT_EQ(rec(5).Valid, 0);
  Run(QLatin1Char('V'), 1);  // the last channel in use stays
  EXPECT_EQ(rec(1).Valid, 1);
}

TEST_F(RowRefusals, PasteOntoTheVfoKeepsItsNumber) {
  Start(kEditionB);
  Use(5, 146.0);
  rec(5).Name = "FIVE  ";
  Run(QLatin1Char('C'), 5);
  Run(QLatin1Char('V'), 0);
  EXPECT_EQ(rec(0).ChID, 0);
  EXPECT_EQ(TrimName(rec(0).Name), "FIVE");
  EXPECT_EQ(Cell(0, kColLabel), QStringLiteral("VFO"));
}

}  // namespace
}  // namespace kd52l::test
