// Several rows at once on real widgets: selecting with Shift+arrows and
// Ctrl+clicks on the channel labels, copy/paste of several rows (the program's
// own rows and tab-separated text from a spreadsheet), a bulk edit through a
// list editor and the tone editor — each one undo step.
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
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

class MultiRow : public ::testing::Test, public ChannelEditorFixture {
 protected:
  QUndoStack* Stack() const { return history->Stack(); }
};

TEST_F(MultiRow, ShiftArrowsAndCtrlClicksOnLabelsSelectRows) {
  Start(kEditionB);
  Fill(8);
  Focus();
  grid()->SetCurrentCell(3 + 1, kColName);
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{3}));
  ShiftDown(2);
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{3, 4, 5}));
  ClickLabel(7, Qt::NoModifier);
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{7}));
  ClickLabel(2, Qt::ControlModifier);
  ClickLabel(5, Qt::ControlModifier);
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{2, 5, 7}));
  // A single cell stays the current cell the editors open on.
  grid()->SetCurrentCell(6 + 1, kColName);
  QTest::keyClick(grid(), Qt::Key_Return);
  EXPECT_EQ(EditorName(), QStringLiteral("Text2"));
}

TEST_F(MultiRow, CopyPasteSeveralRowsIsOneStepAndPutsTextOnTheClipboard) {
  Start(kEditionB);
  Fill(4);
  Focus();
  grid()->SetCurrentCell(2 + 1, kColRxFre);
  ShiftDown(2);
  rows->Run(RowCommand::Copy);
  // Tab-separated, in the grid's column order, texts as the grid shows them,
  // under a header line with the grid's captions.
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 4);
  const QStringList header = lines[0].split(QLatin1Char('\t'));
  ASSERT_EQ(header.size(), 13);
  EXPECT_EQ(header[0], grid()->Texts().headers[kColRxFre]);
  EXPECT_EQ(header[11], grid()->Texts().headers[kColTxTone].simplified());
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  ASSERT_EQ(cells.size(), 13);
  EXPECT_EQ(cells[0], Cell(2, kColRxFre));
  EXPECT_EQ(cells[2], QStringLiteral("C2"));
  EXPECT_EQ(cells[4], Cell(2, kColPower));
  EXPECT_EQ(lines[3].split(QLatin1Char('\t'))[2], QStringLiteral("C4"));

  const int steps = Stack()->count();
  grid()->SetCurrentCell(20 + 1, kColRxFre);
  rows->Run(RowCommand::Paste);
  for (int ch = 20; ch <= 22; ++ch) {
    ChannelRecord expected = rec(ch - 18);
    expected.ChID = static_cast<int16_t>(ch);
    EXPECT_EQ(rec(ch), expected);
  }
  EXPECT_EQ(Cell(21, kColName), QStringLiteral("C3"));
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{20, 21, 22}));
  ASSERT_EQ(Stack()->count(), steps + 1);
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Paste 3 channels"));
  Stack()->undo();
  for (int ch = 20; ch <= 22; ++ch) EXPECT_EQ(rec(ch).Valid, 0);
  EXPECT_EQ(Cell(21, kColName), QString());
}

TEST_F(MultiRow, SpreadsheetTextFillsChannelsThroughTheEditRules) {
  Start(kEditionB);
  Fill(2);
  Focus();
  const QString low = Msg(1205);
  // A row per channel: frequency, (transmit), name, (bandwidth), power ...;
  // the second row's frequency is outside the band and gets pulled in.
  QGuiApplication::clipboard()->setText(QStringLiteral("146.5\t\tabc\t\t") + low +
                                        QStringLiteral("\r\n190\t\tLONGNAME\r\n"));
  grid()->SetCurrentCell(10 + 1, kColRxFre);
  rows->Run(RowCommand::Paste);
  EXPECT_EQ(rec(10).Valid, 1);
  EXPECT_EQ(rec(10).RxFre, 146.5);
  EXPECT_EQ(TrimName(rec(10).Name), "ABC");
  EXPECT_EQ(rec(10).Power, 0);
  EXPECT_EQ(rec(11).Valid, 1);
  EXPECT_LE(rec(11).RxFre, data().band.rxMax);
  EXPECT_EQ(TrimName(rec(11).Name), "LONGNA");
  // One summary of the paste, naming what was adjusted, instead of a
  // message per value.
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown.back().text.startsWith(Msg(kMsgPasteRowsPasted).arg(2)));
  EXPECT_TRUE(ui.shown.back().text.contains(Msg(kMsgPasteAdjusted)));
  EXPECT_TRUE(ui.shown.back().text.contains("\"LONGNAME\""));
  EXPECT_EQ(ui.shown.back().title, Msg(kMsgPasteTitle));
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Paste 2 rows of text"));
  Stack()->undo();
  EXPECT_EQ(rec(10).Valid, 0);
  EXPECT_EQ(rec(11).Valid, 0);
}

TEST_F(MultiRow, ChoosingInAListEditorSetsEverySelectedChannelInUse) {
  Start(kEditionB);
  Fill(6);
  DeleteChannel(app->data, 4);  // an empty row inside the selection stays empty
  grid()->ShowAll_CH_Data();
  for (int ch = 1; ch <= 6; ++ch) rec(ch).Power = 2;
  const ChannelTable before = data().channels;
  Focus();
  grid()->SetCurrentCell(2 + 1, kColPower);
  ShiftDown(3);  // channels 2..5
  QTest::keyClick(grid(), Qt::Key_Return);
  ASSERT_EQ(EditorName(), QStringLiteral("Combo_Power"));
  grid()->Editing().Combo_Power->setCurrentIndex(0);
  // Enter stores the value and closes the list editor.
  QTest::keyClick(grid()->Editing().Combo_Power, Qt::Key_Return);
  EXPECT_EQ(Editor(), nullptr);
  for (int ch : {2, 3, 5}) {
    EXPECT_EQ(rec(ch).Power, 0) << ch;
    EXPECT_EQ(Cell(ch, kColPower), Msg(1205)) << ch;
  }
  EXPECT_EQ(rec(1).Power, 2);
  EXPECT_EQ(rec(6).Power, 2);
  EXPECT_EQ(rec(4).Valid, 0);
  // Named for the channels it changed: the three in use.
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Edit power of 3 channels"));
  Stack()->undo();
  EXPECT_TRUE(data().channels == before);
  EXPECT_EQ(Cell(3, kColPower), Msg(1204));
}

TEST_F(MultiRow, ADoubleClickOnASelectedRowEditsAllSelectedRows) {
  Start(kEditionB);
  Fill(6);
  Focus();
  ClickLabel(2, Qt::NoModifier);
  ClickLabel(4, Qt::ControlModifier);
  ClickLabel(6, Qt::ControlModifier);
  ASSERT_EQ(grid()->SelectedChannels(), (std::vector<int>{2, 4, 6}));
  // A double click as the window system delivers it: press, release (which
  // narrows the selection to the clicked cell), double click, release.
  QWidget* viewport = grid()->viewport();
  const QPoint at = grid()->visualRect(grid()->model()->index(4, kColScan - 1)).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent dblClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &dblClick);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(EditorName(), QStringLiteral("Combo_Scan"));
  grid()->Editing().Combo_Scan->setCurrentIndex(0);
  QTest::keyClick(grid()->Editing().Combo_Scan, Qt::Key_Return);
  for (int ch : {2, 4, 6}) EXPECT_EQ(rec(ch).Scan, 0) << ch;
  for (int ch : {1, 3, 5}) EXPECT_EQ(rec(ch).Scan, 1) << ch;
}

TEST_F(MultiRow, ToneTypeAndToneOnSeveralChannelsAreOneStep) {
  Start(kEditionB);
  Fill(4);
  const ChannelTable before = data().channels;
  Focus();
  grid()->SetCurrentCell(1 + 1, kColTxTone);
  ShiftDown(2);
  QTest::keyClick(grid(), Qt::Key_Return);
  ASSERT_EQ(EditorName(), QStringLiteral("Combo_CodeType"));
  const int steps = Stack()->count();
  grid()->Editing().Combo_CodeType_Click(kToneCtcss);
  ASSERT_EQ(EditorName(), QStringLiteral("ComboCTCSS"));
  grid()->Editing().ComboCTCSS->setCurrentIndex(12);
  QTest::keyClick(grid()->Editing().ComboCTCSS, Qt::Key_Return);
  for (int ch = 1; ch <= 3; ++ch) {
    EXPECT_EQ(rec(ch).TxCodeType, kToneCtcss);
    EXPECT_EQ(rec(ch).TxCtcss, 12);
  }
  EXPECT_EQ(rec(4).TxCodeType, before[4].TxCodeType);
  EXPECT_EQ(Stack()->count(), steps + 1);
  Stack()->undo();
  EXPECT_TRUE(data().channels == before);
}

}  // namespace
}  // namespace kd52l::test
