// In-cell editing of the channel grid: which cells open which editor, the
// commit points, the rules that tie fields together, creating and deleting a
// channel from the receive cell, the two-stage tone editor and the bandwidth
// editor of edition B.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QUndoStack>
#include <cctype>

#include "core/channel_grid_texts.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

// Fixture for the editing tests that take no parameter.
class GridEdit : public ::testing::Test, public ChannelEditorFixture {};

// ---- Opening rules -------------------------------------------------------------

struct OpenCase {
  // profile and band are passed to Start. ch is the channel number; EditRow counts rows from one,
  // so channel ch is edit row ch + 1.
  const EditionProfile* profile;
  int band;
  int ch;
  int col;
  bool used;           // the row holds a channel in use
  const char* editor;  // "" when nothing may open
};

class GridOpen : public ::testing::TestWithParam<OpenCase>, public ChannelEditorFixture {};

// Checks which editor widget (by object name) opens for a cell, and that none opens where editing
// is not allowed.
TEST_P(GridOpen, OpensTheColumnsEditorOnlyWhereEditable) {
  const OpenCase c = GetParam();
  Start(*c.profile, c.band);
  // The VFO is never passed to Use. rxMin + 1 gives a receive frequency inside whichever band
  // Start chose.
  if (c.used && c.ch != 0) Use(c.ch, data().band.rxMin + 1);
  Open(c.ch, c.col);
  EXPECT_EQ(EditorName(), QString::fromLatin1(c.editor));
  // An opened editor takes focus, records the cell it edits, and lies over that cell with the same
  // top-left corner and width.
  if (Editor()) {
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(grid()->Editing().EditRow(), c.ch + 1);
    EXPECT_EQ(grid()->Editing().EditCol(), c.col);
    // Laid over the cell it edits.
    const QRect cell = CellUnderEditor(c.ch, c.col);
    EXPECT_EQ(Editor()->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(Editor()->width(), cell.width());
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, GridOpen,
                         ::testing::Values(
                             // Used memory channel: every field column opens its own editor.
                             OpenCase{&kEditionB, 1, 3, kColRxFre, true, "Text1"},
                             OpenCase{&kEditionB, 1, 3, kColTxFre, true, "Text1"},
                             OpenCase{&kEditionB, 1, 3, kColName, true, "Text2"},
                             OpenCase{&kEditionB, 1, 3, kColWN, true, "Combo_WN"},
                             OpenCase{&kEditionB, 1, 3, kColPower, true, "Combo_Power"},
                             OpenCase{&kEditionB, 1, 3, kColRepLock, true, "Combo_RepLock"},
                             OpenCase{&kEditionB, 1, 3, kColTxBan, true, "Combo_TxBan"},
                             OpenCase{&kEditionB, 1, 3, kColScan, true, "Combo_Scan"},
                             OpenCase{&kEditionB, 1, 3, kColReverse, true, "Combo_Reverse"},
                             OpenCase{&kEditionB, 1, 3, kColNet, true, "Combo_Net"},
                             OpenCase{&kEditionB, 1, 3, kColRxTone, true, "Combo_CodeType"},
                             OpenCase{&kEditionB, 1, 3, kColTxTone, true, "Combo_CodeType"},
                             OpenCase{&kEditionB, 1, 3, kColSqlCon, true, "Combo_SQL_Con"},
                             // The spare column never opens.
                             OpenCase{&kEditionB, 1, 3, kColSpare, true, ""},
                             // Empty row: only the receive cell opens (that creates the channel).
                             OpenCase{&kEditionB, 1, 7, kColRxFre, false, "Text1"},
                             OpenCase{&kEditionB, 1, 7, kColTxFre, false, ""},
                             OpenCase{&kEditionB, 1, 7, kColName, false, ""},
                             OpenCase{&kEditionB, 1, 7, kColPower, false, ""},
                             OpenCase{&kEditionB, 1, 7, kColRxTone, false, ""},
                             // The VFO has no name and no scan membership.
                             OpenCase{&kEditionB, 1, 0, kColName, true, ""},
                             OpenCase{&kEditionB, 1, 0, kColScan, true, ""},
                             OpenCase{&kEditionB, 1, 0, kColRxFre, true, "Text1"},
                             OpenCase{&kEditionB, 1, 0, kColPower, true, "Combo_Power"},
                             // Edition A: the 149 MHz band offers the fixed receive list.
                             OpenCase{&kEditionA, 0, 1, kColRxFre, true, "Combo_RX"},
                             OpenCase{&kEditionA, 0, 9, kColRxFre, false, "Combo_RX"},
                             OpenCase{&kEditionA, 1, 1, kColRxFre, true, "Text1"},
                             OpenCase{&kEditionA, 1, 1, kColWN, true, "Combo_WN"}));

// The line edit opens with the cell's whole text selected, so typing replaces it.
TEST_F(GridEdit, TextEditorStartsWithTheCellTextSelected) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColRxFre);
  auto* line = qobject_cast<QLineEdit*>(Editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QStringLiteral("145.50000"));
  EXPECT_EQ(line->selectedText(), QStringLiteral("145.50000"));
}

// The list editor opens on the record's value: Power 1 selects index 1, whose text is Msg(1221).
TEST_F(GridEdit, ListEditorStartsOnTheCellsEntry) {
  Start(kEditionB);
  Use(4, 145.5);
  rec(4).Power = 1;
  grid()->ShowCH_Data(4);
  Open(4, kColPower);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(combo->currentText(), Msg(1221));
}

// Arrow keys move one cell; Right from the name goes to the bandwidth column, so that is the next
// column. PageDown moves more than five rows, and Ctrl+Home goes to the VFO row.
TEST_F(GridEdit, KeysMoveTheCurrentCellLikeAGrid) {
  Start(kEditionB);
  Focus();
  grid()->SetCurrentCell(RowOfChannel(5), kColName);
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(6));
  QTest::keyClick(grid(), Qt::Key_Right);
  EXPECT_EQ(grid()->CurrentCol(), kColWN);
  QTest::keyClick(grid(), Qt::Key_Up);
  QTest::keyClick(grid(), Qt::Key_Left);
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(5));
  EXPECT_EQ(grid()->CurrentCol(), kColName);
  QTest::keyClick(grid(), Qt::Key_PageDown);
  EXPECT_GT(grid()->CurrentRow(), RowOfChannel(10));
  QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(0));
}

// Keypad Enter and F2 open the editor on the current cell, and Escape closes it between the two
// tries. Typing a digit on the grid must not move the current row.
TEST_F(GridEdit, KeypadEnterAndF2OpenTooButLettersDoNotJump) {
  Start(kEditionB);
  Use(5, 146.0);
  Focus();
  grid()->SetCurrentCell(RowOfChannel(5), kColName);
  QTest::keyClick(grid(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(EditorName(), QStringLiteral("Text2"));
  QTest::keyClick(Editor(), Qt::Key_Escape);
  QTest::keyClick(grid(), Qt::Key_F2);
  EXPECT_EQ(EditorName(), QStringLiteral("Text2"));
  QTest::keyClick(Editor(), Qt::Key_Escape);
  grid()->SetCurrentCell(RowOfChannel(5), kColRxFre);
  QTest::keyClicks(grid(), QStringLiteral("1"));
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(5));
}

// On edition A band 0 the VFO row and TxFre are hidden. Up from channel 1 stays put, and Right
// from RxFre skips straight to the name.
TEST_F(GridEdit, EditionAKeysSkipTheHiddenVfoAndColumns) {
  Start(kEditionA, 0);
  Focus();
  grid()->SetCurrentCell(RowOfChannel(1), kColRxFre);
  QTest::keyClick(grid(), Qt::Key_Up);
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(1));
  QTest::keyClick(grid(), Qt::Key_Right);
  EXPECT_EQ(grid()->CurrentCol(), kColName);
}

// With an editor open, arrow and paging keys go to the editor: the grid's current row stays and
// the editor stays open.
TEST_F(GridEdit, KeysInAnOpenEditorLeaveTheGridCellAlone) {
  Start(kEditionB);
  Use(5, 146.0);
  Open(5, kColName);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QTest::keyClick(Editor(), Qt::Key_PageDown);
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(5));
  EXPECT_EQ(EditorName(), QStringLiteral("Text2"));
}

// ---- Input filters -------------------------------------------------------------

TEST_F(GridEdit, FrequencyBoxKeepsDigitsAndPointOnlyUpToNine) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColRxFre);
  // Letters, the comma and the dash are dropped, leaving "146.5257777" (11 characters). The
  // nine-character limit cuts it to "146.52577". The typed text replaces the selected 145.50000.
  Type(QStringLiteral("1a4b6,.5x25-7777"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Editor())->text(), QStringLiteral("146.52577"));
}

TEST_F(GridEdit, NameBoxTakesCapitalsDigitsAndDashUpToSix) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColName);
  // Lower case is raised and '.' and '!' are dropped, giving "AB-1CDZ". The six-character limit
  // cuts the Z.
  Type(QStringLiteral("ab-1.c!dz"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Editor())->text(), QStringLiteral("AB-1CD"));
  // Enter commits: both the record and the cell now hold the name.
  PressEnter();
  EXPECT_EQ(rec(4).Name, std::string("AB-1CD"));
  EXPECT_EQ(Cell(4, kColName), QStringLiteral("AB-1CD"));
}

// ---- Commit points ---------------------------------------------------------------

TEST_F(GridEdit, NothingIsStoredWhileTheEditorIsOpen) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColName);
  Type(QStringLiteral("ABC"));
  // Use leaves the name as six spaces, which the cell shows as empty. Typing changes neither.
  EXPECT_EQ(rec(4).Name, std::string(6, ' '));
  EXPECT_EQ(Cell(4, kColName), QString());
}

TEST_F(GridEdit, EscapeCancelsWithoutStoring) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColName);
  Type(QStringLiteral("XYZ"));
  // Escape closes the editor, returns focus to the grid and stores nothing.
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_EQ(rec(4).Name, std::string(6, ' '));
  // A later commit finds nothing to store.
  grid()->SaveOldGridData();
  EXPECT_EQ(rec(4).Name, std::string(6, ' '));
}

TEST_F(GridEdit, DoubleClickOnAnotherCellCommitsThenOpensThere) {
  Start(kEditionB);
  Use(4, 145.5);
  Use(5, 146.0);
  Open(4, kColName);
  Type(QStringLiteral("AAA"));
  // index(5, ...) is model row 5, which is channel 5, one row below the open editor.
  const QRect other = grid()->visualRect(grid()->model()->index(5, kColName - 1));
  // The first click commits channel 4's pending name. The double click then opens the name editor
  // on channel 5 (edit row 6).
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, other.center());
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, other.center());
  EXPECT_EQ(TrimName(rec(4).Name), "AAA");
  EXPECT_EQ(EditorName(), QStringLiteral("Text2"));
  EXPECT_EQ(grid()->Editing().EditRow(), 6);
}

// ---- Receive cell: create, change, delete ---------------------------------------

struct CreateCase {
  // width is the expected bandwidth text and powerMessage the message number of the expected power
  // text. Both differ by edition.
  const EditionProfile* profile;
  int band;
  const char* width;
  int powerMessage;
};

class GridCreate : public ::testing::TestWithParam<CreateCase>, public ChannelEditorFixture {};

// Typing into an empty row's receive cell sets Valid and fills defaults. Transmit equals receive,
// and edition-dependent bandwidth and power are filled in. Scan gets Msg(1223), both tones show
// Msg(1755) and the name is empty. No warning is raised.
TEST_P(GridCreate, TypingAReceiveFrequencyIntoAnEmptyRowCreatesTheChannel) {
  const CreateCase c = GetParam();
  Start(*c.profile, c.band);
  ASSERT_EQ(rec(12).Valid, 0);
  Open(12, kColRxFre);
  Type(QStringLiteral("145.5"));
  PressEnter();
  EXPECT_EQ(rec(12).Valid, 1);
  EXPECT_DOUBLE_EQ(rec(12).RxFre, 145.5);
  EXPECT_EQ(Cell(12, kColRxFre), QStringLiteral("145.50000"));
  EXPECT_EQ(Cell(12, kColTxFre), QStringLiteral("145.50000"));
  EXPECT_EQ(Cell(12, kColWN), QLatin1String(c.width));
  EXPECT_EQ(Cell(12, kColPower), Msg(c.powerMessage));
  EXPECT_EQ(Cell(12, kColScan), Msg(1223));
  EXPECT_EQ(Cell(12, kColRxTone), Msg(1755));
  EXPECT_EQ(Cell(12, kColTxTone), Msg(1755));
  EXPECT_EQ(Cell(12, kColName), QString());
  EXPECT_EQ(Warnings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, GridCreate,
                         ::testing::Values(CreateCase{&kEditionA, 1, "12.5KHz", 1205},
                                           CreateCase{&kEditionB, 1, "25KHz", 1204}));

// An emptied receive cell committed with Enter clears Valid and blanks the row.
TEST_F(GridEdit, EmptiedReceiveCellDeletesTheChannelUnlessItIsTheLast) {
  Start(kEditionB);
  Use(5, 146.0);
  Open(5, kColRxFre);
  Type(QString());
  PressEnter();
  EXPECT_EQ(rec(5).Valid, 0);
  EXPECT_EQ(Cell(5, kColRxFre), QString());

  // Channel 1 is now the only memory channel in use: the delete is refused.
  Open(1, kColRxFre);
  Type(QString());
  PressEnter();
  // The refused delete keeps the record and redraws its frequency, and ui.shown stays empty.
  EXPECT_EQ(rec(1).Valid, 1);
  EXPECT_EQ(Cell(1, kColRxFre), QString::fromStdString(FormatRxFre(rec(1).RxFre)));
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(GridEdit, FreeNetListCommittedOnItsEmptyEntryDeletesTheChannel) {
  Start(kEditionA, 0);
  // Edition A on band 0 edits the receive cell with the fixed list.
  Use(3, 149.0125);  // not one of the six list frequencies
  Open(3, kColRxFre);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  // A frequency not in the list opens on entry 0, the empty entry.
  EXPECT_EQ(combo->currentIndex(), 0);
  // Moving focus to the grid commits the list; committing the empty entry deletes the channel.
  Focus();
  EXPECT_EQ(rec(3).Valid, 0);
}

TEST_F(GridEdit, FreeNetListStoresTheChosenFrequency) {
  Start(kEditionA, 0);
  Open(8, kColRxFre);
  // Choosing a list entry in an empty row and committing by focus creates the channel with that
  // frequency.
  Choose(4);  // "149.08750"
  Focus();
  EXPECT_EQ(rec(8).Valid, 1);
  EXPECT_DOUBLE_EQ(rec(8).RxFre, 149.0875);
  EXPECT_EQ(Cell(8, kColRxFre), QStringLiteral("149.08750"));
}

TEST_F(GridEdit, OutOfBandReceiveWarnsForReceiveAndAgainForTransmit) {
  Start(kEditionB, 0);  // receive up to 173.9975, transmit 144-145.9975
  Use(4, 145.0);
  Open(4, kColRxFre);
  Type(QStringLiteral("180"));
  PressEnter();
  // 180 MHz is above the receive band, so it is clamped to 173.9975 with one warning. Transmit
  // follows receive out of its own band, which gives the second warning.
  EXPECT_EQ(Warnings(), 2);
  EXPECT_DOUBLE_EQ(rec(4).RxFre, 173.9975);
  // The transmit frequency was pulled into its own band: an offset below.
  EXPECT_EQ(rec(4).ShiftDir, 2);
  EXPECT_EQ(Cell(4, kColTxFre), QStringLiteral("145.99750"));
  EXPECT_EQ(Editor(), nullptr);
}

// ---- List editors ----------------------------------------------------------------
// The rules behind the lists are tested on the channel edits themselves; here
// each list editor stores into its own field.

struct ListCase {
  // position is the list index chosen, which is expected to be stored unchanged. field points to
  // the int16_t member that column writes.
  int col;
  int position;
  int16_t ChannelRecord::*field;
};

class GridList : public ::testing::TestWithParam<ListCase>, public ChannelEditorFixture {};

TEST_P(GridList, ListChoiceStoresIntoItsField) {
  const ListCase& c = GetParam();
  Start(kEditionA, 1);
  Use(4, 145.5);
  rec(4).RxCodeType = 1;  // so that no rule undoes the choice
  grid()->ShowCH_Data(4);
  // The whole record is compared with its copy from before, with only the chosen field changed, so
  // the editor touches no other field.
  const ChannelRecord before = rec(4);
  Open(4, c.col);
  Choose(c.position);
  Focus();
  EXPECT_EQ(rec(4).*c.field, c.position);
  ChannelRecord expected = before;
  expected.*c.field = static_cast<int16_t>(c.position);
  EXPECT_EQ(rec(4), expected);
}

INSTANTIATE_TEST_SUITE_P(Columns, GridList,
                         ::testing::Values(ListCase{kColWN, 1, &ChannelRecord::WN},
                                           ListCase{kColPower, 1, &ChannelRecord::Power},
                                           ListCase{kColRepLock, 1, &ChannelRecord::RepLock},
                                           ListCase{kColTxBan, 1, &ChannelRecord::TxBan},
                                           ListCase{kColScan, 0, &ChannelRecord::Scan},
                                           ListCase{kColReverse, 1, &ChannelRecord::Reverse},
                                           ListCase{kColNet, 1, &ChannelRecord::Net},
                                           ListCase{kColSqlCon, 1, &ChannelRecord::SqlCon}));

// Choosing "None" as the receive tone clears SqlCon on both channels. RepLock is reset only where
// it was 1; the value 2 is kept.
TEST_F(GridEdit, ReceiveToneNoneResetsSquelchAndRepeaterLock) {
  Start(kEditionB);
  Use(4, 145.5);
  Use(5, 146.5);
  for (int ch : {4, 5}) {
    rec(ch).RxCodeType = 1;
    rec(ch).SqlCon = 1;
  }
  rec(4).RepLock = 1;
  rec(5).RepLock = 2;
  for (int ch : {4, 5}) {
    grid()->ShowCH_Data(ch);
    Open(ch, kColRxTone);
    Pick(0);
    // "None" needs no second stage: the editor closes at once.
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(rec(ch).RxCodeType, 0);
    EXPECT_EQ(rec(ch).SqlCon, 0);
    EXPECT_EQ(Cell(ch, kColRxTone), Msg(1755));
    EXPECT_EQ(Cell(ch, kColSqlCon), Msg(1784));
  }
  EXPECT_EQ(rec(4).RepLock, 0);
  EXPECT_EQ(rec(5).RepLock, 2);
}

// ---- Tone editor --------------------------------------------------------------

TEST_F(GridEdit, ToneTypeCtcssThenToneStoresBoth) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColTxTone);
  // A channel fresh from Use opens the tone-type list on index 0.
  EXPECT_EQ(qobject_cast<QComboBox*>(Editor())->currentIndex(), 0);
  // Picking CTCSS stores TxCodeType at once and swaps in the CTCSS list over the same cell, with
  // focus.
  Pick(1);
  // The type is stored at once; the CTCSS list opens where the type list was,
  // on the record's tone (88.5 by default).
  EXPECT_EQ(rec(4).TxCodeType, 1);
  EXPECT_EQ(EditorName(), QStringLiteral("ComboCTCSS"));
  EXPECT_TRUE(Editor()->hasFocus());
  EXPECT_EQ(qobject_cast<QComboBox*>(Editor())->currentText(), QStringLiteral("88.5"));
  // Enter commits entry 13 (100.0). Only the transmit side changes, so RxCodeType stays 0.
  Choose(13);  // 100.0
  PressEnter();
  EXPECT_EQ(rec(4).TxCtcss, 13);
  EXPECT_EQ(Cell(4, kColTxTone), QStringLiteral("100.0"));
  EXPECT_EQ(rec(4).RxCodeType, 0);
}

// Escape in the tone editor: the type was stored when it was chosen, and the
// second stage is taken back with it. The whole record is as it was when the
// editor opened, and the history holds no step for it.
struct ToneEscapeCase {
  // band is passed to Start as given. typeChosen and secondStage are the list positions picked in
  // each stage, and second is the object name of the second-stage editor.
  const char* what;
  const EditionProfile* profile;
  int band;
  int col;
  int typeBefore;   // the channel's tone type when the editor opens
  int typeChosen;   // first stage
  int secondStage;  // position chosen in the second stage
  const char* second;
};

class GridToneEscape : public ::testing::TestWithParam<ToneEscapeCase>,
                       public ChannelEditorFixture {};

// Both sides get the same type and non-default tone values, so any write by either stage would
// show. The number of history steps and the last step's text are taken before opening.
TEST_P(GridToneEscape, LeavesTheRecordAsItWasWhenTheEditorOpened) {
  const ToneEscapeCase& c = GetParam();
  Start(*c.profile, c.band);
  Use(4, data().band.rxMin + 1);
  ChannelRecord& r = rec(4);
  r.RxCodeType = r.TxCodeType = static_cast<int16_t>(c.typeBefore);
  r.RxCtcss = r.TxCtcss = 12;
  r.RxDcs = r.TxDcs = 23;
  r.RxDcsInv = r.TxDcsInv = 1;
  // A squelch condition and the repeater lock need a receive tone: set only
  // where there is one, as the edit rules would have left them.
  r.SqlCon = c.typeBefore == kToneNone ? 0 : 1;
  r.RepLock = c.typeBefore == kToneNone ? 2 : 1;
  grid()->ShowCH_Data(4);
  const ChannelRecord before = r;
  const QString shown = Cell(4, c.col);
  const int steps = history->Stack()->count();
  const QString lastStep = history->Stack()->undoText();

  Open(4, c.col);
  ASSERT_EQ(EditorName(), QStringLiteral("Combo_CodeType"));
  Pick(c.typeChosen);
  ASSERT_EQ(EditorName(), QLatin1String(c.second));
  Choose(c.secondStage);
  // Escape comes after the second-stage choice, so both the stored type and the pending tone must
  // be taken back.
  QTest::keyClick(Editor(), Qt::Key_Escape);

  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_TRUE(rec(4) == before);
  EXPECT_EQ(rec(4).RxCodeType, before.RxCodeType);
  EXPECT_EQ(rec(4).SqlCon, before.SqlCon);
  EXPECT_EQ(rec(4).RepLock, before.RepLock);
  EXPECT_EQ(Cell(4, c.col), shown);
  // The step count, the undo text and the empty redo side together show that no step was left on
  // the history, not even an undone one.
  EXPECT_EQ(history->Stack()->count(), steps);
  EXPECT_EQ(history->Stack()->undoText(), lastStep);
  EXPECT_FALSE(history->Stack()->canRedo());
  // A later commit finds nothing to store.
  grid()->SaveOldGridData();
  EXPECT_TRUE(rec(4) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, GridToneEscape,
    ::testing::Values(ToneEscapeCase{"B rx none to ctcss", &kEditionB, -1, kColRxTone, kToneNone,
                                     kToneCtcss, 20, "ComboCTCSS"},
                      ToneEscapeCase{"B rx dcs to ctcss", &kEditionB, -1, kColRxTone, kToneDcs,
                                     kToneCtcss, 3, "ComboCTCSS"},
                      ToneEscapeCase{"B rx ctcss to dcs", &kEditionB, -1, kColRxTone, kToneCtcss,
                                     kToneDcs, 40, "ComboDCS"},
                      ToneEscapeCase{"B tx none to dcs", &kEditionB, -1, kColTxTone, kToneNone,
                                     kToneDcs, 7, "ComboDCS"},
                      ToneEscapeCase{"A rx none to dcs", &kEditionA, 1, kColRxTone, kToneNone,
                                     kToneDcs, 600, "ComboDCS"},
                      ToneEscapeCase{"A tx ctcss to dcs", &kEditionA, 1, kColTxTone, kToneCtcss,
                                     kToneDcs, 2, "ComboDCS"},
                      ToneEscapeCase{"A rx dcs, same type again", &kEditionA, 0, kColRxTone,
                                     kToneDcs, kToneDcs, 5, "ComboDCS"}),
    [](const ::testing::TestParamInfo<ToneEscapeCase>& info) {
      // gtest parameter names may hold only letters, digits and underscores, so every other
      // character becomes '_'. For example, "A rx dcs, same type again" becomes
      // "A_rx_dcs__same_type_again".
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// With channels 3, 4 and 5 selected, the type pick is stored into every selected channel. Channel
// 4 starts as DCS with squelch and lock set. Escape must restore the whole channel table and leave
// the step count unchanged.
TEST_F(GridEdit, EscapeInTheToneEditorTakesBackEverySelectedChannel) {
  Start(kEditionB);
  for (int ch : {3, 4, 5}) Use(ch, 145.5 + ch);
  rec(4).RxCodeType = kToneDcs;
  rec(4).SqlCon = 1;
  rec(4).RepLock = 1;
  grid()->ShowAll_CH_Data();
  const ChannelTable before = data().channels;
  const int steps = history->Stack()->count();
  Focus();
  grid()->SetCurrentCell(RowOfChannel(3), kColRxTone);
  grid()->SelectChannels({3, 4, 5});
  grid()->MSFlexGrid1_DblClick();
  ASSERT_EQ(EditorName(), QStringLiteral("Combo_CodeType"));
  Pick(kToneCtcss);
  ASSERT_EQ(rec(5).RxCodeType, kToneCtcss);
  Choose(30);
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_TRUE(data().channels == before);
  EXPECT_EQ(history->Stack()->count(), steps);
}

TEST_F(GridEdit, WithoutEscapeTheTypeChosenStaysStoredWhenTheRowScrollsAway) {
  // Only Escape takes the type back: the described tone editor stores it at
  // once, and an editor closed by scrolling its row away stores nothing more.
  Start(kEditionB);
  // The row scrolls far out of view after the CTCSS choice: the editor closes, the type stays, and
  // the pending tone 20 is never stored.
  Use(4, 145.5);
  Open(4, kColRxTone);
  Pick(kToneCtcss);
  ASSERT_EQ(EditorName(), QStringLiteral("ComboCTCSS"));
  Choose(20);
  grid()->verticalScrollBar()->setValue(100);
  EXPECT_EQ(Editor(), nullptr);
  grid()->SaveOldGridData();
  EXPECT_EQ(rec(4).RxCodeType, kToneCtcss);
  EXPECT_NE(rec(4).RxCtcss, 20);
}

// On edition A band 1 the DCS list has 1024 entries. It opens on the default code 19, which is
// octal 023.
TEST_F(GridEdit, DcsPosition531IsCode023Inverted) {
  Start(kEditionA, 1);
  Use(4, 145.5);
  Open(4, kColRxTone);
  Pick(2);
  EXPECT_EQ(EditorName(), QStringLiteral("ComboDCS"));
  auto* dcs = qobject_cast<QComboBox*>(Editor());
  EXPECT_EQ(dcs->count(), 1024);
  EXPECT_EQ(dcs->currentText(), QStringLiteral("023N"));  // the default code 19
  // Position 531 is 531 - 512 = 19, the same code in its inverted half. It is stored as code 19
  // with RxDcsInv 1.
  Pick(531);
  EXPECT_EQ(dcs->currentText(), QStringLiteral("023I"));
  Focus();
  EXPECT_EQ(rec(4).RxCodeType, 2);
  EXPECT_EQ(rec(4).RxDcs, 19);
  EXPECT_EQ(rec(4).RxDcsInv, 1);
  EXPECT_EQ(Cell(4, kColRxTone), QStringLiteral("D023I"));
}

// Committed by focus while still on the type list, the shown type 2 is stored again and the editor
// closes without a second stage.
TEST_F(GridEdit, ToneTypeListCommittedDirectlyStoresTheType) {
  Start(kEditionB);
  Use(4, 145.5);
  rec(4).RxCodeType = 2;
  grid()->ShowCH_Data(4);
  Open(4, kColRxTone);
  EXPECT_EQ(qobject_cast<QComboBox*>(Editor())->currentIndex(), 2);
  // Committed while still on the type list: the shown type is stored.
  Focus();
  EXPECT_EQ(rec(4).RxCodeType, 2);
  EXPECT_EQ(Editor(), nullptr);
}

// ---- Edition B bandwidth --------------------------------------------------------

TEST_F(GridEdit, EditionBBandwidthEditorStoresZeroOrTwo) {
  // WN 1 renders as 20KHz, but edition B's bandwidth list has only two entries, so it opens on
  // 12.5KHz. Committing that entry stores 0.
  Start(kEditionB);
  Use(4, 145.5);
  rec(4).WN = 1;
  grid()->ShowCH_Data(4);
  EXPECT_EQ(Cell(4, kColWN), QStringLiteral("20KHz"));
  Open(4, kColWN);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), QStringLiteral("12.5KHz"));
  Focus();
  EXPECT_EQ(rec(4).WN, 0);

  Open(4, kColWN);
  // Position 1 stores WN 2, not 1: edition B maps list positions 0 and 1 to 0 and 2.
  Choose(1);
  Focus();
  EXPECT_EQ(rec(4).WN, 2);
  EXPECT_EQ(Cell(4, kColWN), QStringLiteral("25KHz"));
}

TEST_F(GridEdit, EditionABandwidthEditorHasThreeEntries) {
  // Edition A's list has three entries and stores the position unchanged: 1 gives WN 1, shown as
  // 20KHz.
  Start(kEditionA, 1);
  Use(4, 145.5);
  Open(4, kColWN);
  Choose(1);
  Focus();
  EXPECT_EQ(rec(4).WN, 1);
  EXPECT_EQ(Cell(4, kColWN), QStringLiteral("20KHz"));
}

// ---- Scrolling ----------------------------------------------------------------

TEST_F(GridEdit, ScrollingTheEditedRowOutOfViewDropsTheEdit) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColName);
  Type(QStringLiteral("LOST"));
  // Scrolling 60 rows moves channel 4 out of view. The editor is dropped with its text, focus
  // returns to the grid, and a later commit stores nothing.
  grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->value() + 60);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid()->hasFocus());
  grid()->SaveOldGridData();
  EXPECT_EQ(rec(4).Name, std::string(6, ' '));
  EXPECT_EQ(Cell(4, kColName), QString());
}

TEST_F(GridEdit, ScrollingWithinViewKeepsTheEditorOnItsRow) {
  Start(kEditionB);
  // Twelve channels are put in use and the view is scrolled to the top, so channel 10 is visible
  // with room to scroll a few rows.
  for (int ch = 1; ch <= 12; ++ch) Use(ch, 145.0 + ch * 0.0125);
  grid()->scrollTo(grid()->model()->index(0, 0), QAbstractItemView::PositionAtTop);
  Open(10, kColName);
  Type(QStringLiteral("KEEP"));
  // A three-row scroll keeps row 10 in view. The editor follows its row (same y as the cell), and
  // Enter still commits the typed name.
  grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->value() + 3);
  ASSERT_NE(Editor(), nullptr);
  const QRect cell = CellUnderEditor(10, kColName);
  EXPECT_EQ(Editor()->y(), cell.y());
  PressEnter();
  EXPECT_EQ(TrimName(rec(10).Name), "KEEP");
}

}  // namespace
}  // namespace kd52l::test
