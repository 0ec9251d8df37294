// Several rows through the main window's commands: Ctrl+V and Ctrl+Shift+V
// with the program's own rows and another program's text on the clipboards,
// and reordering from the Channel menu and the keyboard's Alt+arrows.
// (Selecting, copy/paste and bulk edits of several rows are tested on the
// editor alone.)
#include <gtest/gtest.h>

#include <QClipboard>
#include <QHeaderView>
#include <QMouseEvent>
#include <QUndoStack>

#include "core/channel_grid_texts.h"
#include "core/channel_tsv.h"
#include "editor/document_history.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class MultiRow : public ::testing::Test, public MainWindowFixture {
 protected:
  QUndoStack* Stack() const { return main->History().Stack(); }
};

TEST_F(MultiRow, PasteKeepsToItsOwnRowsAndTheOtherProgramsEntryTakesTheText) {
  Start(kEditionB);
  Fill(3);
  Focus();
  // The program's own clipboard holds channel 2; later a spreadsheet puts a
  // row with a frequency outside the band, a name too long and a row without
  // a frequency on the system clipboard.
  grid()->SetCurrentCell(2 + 1, kColRxFre);
  Action("MnuCHCopy")->trigger();
  QGuiApplication::clipboard()->setText(
      QStringLiteral("Rx\tTx\tName\n500\t\tSIMPLEX\nnone\t\tX\n147.25\t\tOK\n"));
  ui.shown.clear();

  // Ctrl+V: the program's own rows, as described.
  grid()->SetCurrentCell(30 + 1, kColRxFre);
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TrimName(rec(30).Name), TrimName(rec(2).Name));
  EXPECT_TRUE(ui.shown.empty());

  // Ctrl+Shift+V: the text, whatever the own clipboard holds, and one summary.
  grid()->SetCurrentCell(40 + 1, kColRxFre);
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(rec(40).RxFre, data().band.rxMax);
  EXPECT_EQ(TrimName(rec(40).Name), "SIMPLE");
  EXPECT_EQ(rec(41).Valid, 0);
  EXPECT_EQ(rec(42).RxFre, 147.25);
  ASSERT_EQ(ui.shown.size(), 1u);
  const QString summary = ui.shown[0].text;
  EXPECT_TRUE(summary.startsWith(Msg(kMsgPasteRowsPasted).arg(2))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(Msg(kMsgPasteSkipped)));
  EXPECT_TRUE(summary.contains(Msg(kMsgPasteNoteNoFrequency).arg("2", "none")));
  EXPECT_TRUE(summary.contains(Msg(kMsgPasteAdjusted)));
  EXPECT_TRUE(summary.contains("\"SIMPLEX\" ")) << summary.toStdString();
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Warning);
  // One step for the lot.
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Paste 3 rows of text"));

  // Text with no rows in it: said so, nothing changes.
  QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
  ui.shown.clear();
  const int steps = Stack()->count();
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, Msg(kMsgPasteNoRows));
  EXPECT_EQ(Stack()->count(), steps);
}

TEST_F(MultiRow, ReorderFromTheMenuAndTheKeyboard) {
  Start(kEditionB);
  Fill(5);
  const double f2 = rec(2).RxFre, f3 = rec(3).RxFre;
  Focus();
  grid()->SetCurrentCell(2 + 1, kColRxFre);
  ShiftDown(1);
  QTest::keyClick(grid(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(rec(3).RxFre, f2);
  EXPECT_EQ(rec(4).RxFre, f3);
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{3, 4}));
  EXPECT_EQ(Cell(3, kColName), QStringLiteral("C2"));
  QTest::keyClick(grid(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(rec(2).RxFre, f2);
  // Insert at channel 2: 2.. move down one.
  grid()->SetCurrentCell(2 + 1, kColRxFre);
  Action("MnuCHInsert")->trigger();
  EXPECT_EQ(rec(2).Valid, 0);
  EXPECT_EQ(rec(3).RxFre, f2);
  Action("MnuCHSortName")->trigger();  // C1..C5, then the empty channel
  EXPECT_EQ(Cell(2, kColName), QStringLiteral("C2"));
  EXPECT_EQ(rec(6).Valid, 0);
  // With channel 199 in use nothing can be inserted, and the user is told.
  SetChannelDefaults(app->data, 199, 146.0);
  const ChannelTable kept = data().channels;
  grid()->SetCurrentCell(2 + 1, kColRxFre);
  Action("MnuCHInsert")->trigger();
  EXPECT_TRUE(data().channels == kept);
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.back().text, Msg(6560));
}

}  // namespace
}  // namespace kd52l::test
