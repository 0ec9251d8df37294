// Rows on the system clipboard: the program's own never come back through
// Paste after New or a band change (its own clipboard was emptied), and rows
// another program copied (the other edition, another band, the other
// language) land in their own columns by the header line.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>

#include "core/channel_grid_texts.h"
#include "core/channel_tsv.h"
#include "core/message_table.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class PasteText : public ::testing::Test, public MainWindowFixture {
 protected:
  void TearDown() override { main.reset(); }
  void CopyRow(int ch) {
    Focus();
    grid()->SetCurrentCell(ch + 1, kColRxFre);
    Action("MnuCHCopy")->trigger();
  }
  void PasteAt(int ch) {
    Focus();
    grid()->SetCurrentCell(ch + 1, kColRxFre);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
  }
};

TEST_F(PasteText, OwnRowsAreNotPastedBackAfterNewOrABandChange) {
  Start(kEditionB);
  Use(3, 146.52);
  rec(3).Name = PadRight("OWN", kNameLength);
  CopyRow(3);
  ASSERT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

  // New: the program's clipboard is empty; the described Paste does nothing.
  ui.answers = {UiAnswer::No, UiAnswer::Ok};  // not saved; cleared
  Action("mnuFileNew")->trigger();
  ASSERT_FALSE(data().clipboardFilled);
  ui.shown.clear();
  PasteAt(9);
  EXPECT_EQ(rec(9).Valid, 0);
  EXPECT_TRUE(ui.shown.empty()) << ui.Texts().join('\n').toStdString();

  // The entry for other programs' rows still takes them when asked.
  Focus();
  grid()->SetCurrentCell(9 + 1, kColRxFre);
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(TrimName(rec(9).Name), "OWN");
}

TEST_F(PasteText, RowsOfTheOtherEditionLandInTheirColumns) {
  // Edition B, in Chinese, copied a row; edition A's 149 MHz grid pastes it.
  RadioData b(kEditionB);
  SetReceiveFrequency(b, 2, "149.025");
  SetTransmitFrequency(b, 2, "145.5");
  SetName(b, 2, "RPT1");
  const MessageTable chinese(QStringLiteral(KD52L_BIN_DIR), 2);
  ChannelGridTexts bTexts;
  bTexts.LoadLanguage(chinese);
  Start(kEditionA);
  QGuiApplication::clipboard()->setText(ChannelRowsTsv(b, bTexts, {2}));
  ui.shown.clear();
  PasteAt(4);
  EXPECT_EQ(rec(4).Valid, 1);
  EXPECT_DOUBLE_EQ(rec(4).RxFre, 149.025);
  EXPECT_EQ(TrimName(rec(4).Name), "RPT1") << "a cell landed in another column";
  EXPECT_EQ(Cell(4, kColName), QStringLiteral("RPT1"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.startsWith(Msg(kMsgPasteOneRowPasted).arg(1)));
  EXPECT_TRUE(ui.shown[0].text.contains(Msg(kMsgPasteColumnsNotInBand).section("%1", 0, 0)))
      << ui.shown[0].text.toStdString();

  // The same row without its header line is refused, with its reason.
  QGuiApplication::clipboard()->setText(
      ChannelRowsTsv(b, bTexts, {2}).section(QLatin1Char('\n'), 1));
  ui.shown.clear();
  PasteAt(6);
  EXPECT_EQ(rec(6).Valid, 0);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.contains(Msg(kMsgPasteNoteTooManyCells).arg("1", "13", "8")))
      << ui.shown[0].text.toStdString();
}

}  // namespace
}  // namespace kd52l::test
