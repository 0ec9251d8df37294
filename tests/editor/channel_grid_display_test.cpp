// What the channel grid shows: cell texts rendered from the records, headers,
// colours, the layout of each edition and band, and the full refresh.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>

#include "core/channel_grid_texts.h"
#include "editor/channel_table_model.h"
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

// Fixture for the display tests that take no parameter. ChannelEditorFixture supplies Start, Use,
// rec, grid, Cell, Msg and Refresh; gtest supplies the test body.
class GridDisplay : public ::testing::Test, public ChannelEditorFixture {};

// One rendering case. `set` changes channel 6 after it has been put in use, `col` is the 1-based
// column constant that Cell takes, and `expected` builds the text. It receives the fixture so that
// message texts from Msg can be looked up after Start has run.
struct RenderCase {
  const char* what;
  std::function<void(ChannelRecord&)> set;
  int col;
  std::function<QString(const ChannelEditorFixture&)> expected;
};

class GridRender : public ::testing::TestWithParam<RenderCase>, public ChannelEditorFixture {};

// Each case starts edition B, puts channel 6 in use at 145.5 MHz, applies its change and redraws
// only that row with ShowCH_Data. Without the redraw the cell would still show the text from Use.
TEST_P(GridRender, CellShowsTheRecord) {
  const RenderCase& c = GetParam();
  Start(kEditionB);
  Use(6, 145.5);
  c.set(rec(6));
  grid()->ShowCH_Data(6);
  const QString expected = c.expected(*this);
  // Cell takes the channel number and the 1-based column. The model check below maps these to
  // model row 6 (row 0 is the VFO) and to model column col - 1.
  EXPECT_EQ(Cell(6, c.col), expected);
  // The view asks the model: the same text is what is drawn.
  EXPECT_EQ(grid()->model()->index(5 + 1, c.col - 1).data().toString(), expected);
}

// Wraps a UTF-8 literal for the cases whose expected text does not depend on the fixture.
QString Fixed(const char* s) {
  return QString::fromUtf8(s);
}

// The two frequency columns format the same 99.5 MHz differently: receive pads the integer part to
// three digits, transmit does not. Out-of-list values (ShiftDir 3, Power 3, WN 3, tone type 3)
// still render: an empty cell, a message text, or the first bandwidth. Trailing spaces and
// anything after a NUL are cut from the name.
INSTANTIATE_TEST_SUITE_P(
    Cells, GridRender,
    ::testing::Values(
        RenderCase{"receive", [](ChannelRecord& r) { r.RxFre = 149.025; }, kColRxFre,
                   [](const ChannelEditorFixture&) { return Fixed("149.02500"); }},
        RenderCase{"receive below 100", [](ChannelRecord& r) { r.RxFre = 99.5; }, kColRxFre,
                   [](const ChannelEditorFixture&) { return Fixed("099.50000"); }},
        RenderCase{"transmit below 100", [](ChannelRecord& r) { r.RxFre = 99.5; }, kColTxFre,
                   [](const ChannelEditorFixture&) { return Fixed("99.50000"); }},
        RenderCase{"unknown shift leaves transmit empty", [](ChannelRecord& r) { r.ShiftDir = 3; },
                   kColTxFre, [](const ChannelEditorFixture&) { return QString(); }},
        RenderCase{"padded name", [](ChannelRecord& r) { r.Name = "AB    "; }, kColName,
                   [](const ChannelEditorFixture&) { return Fixed("AB"); }},
        RenderCase{"name cut at NUL", [](ChannelRecord& r) { r.Name = std::string("AB\0CD ", 6); },
                   kColName, [](const ChannelEditorFixture&) { return Fixed("AB"); }},
        RenderCase{"power beyond the list", [](ChannelRecord& r) { r.Power = 3; }, kColPower,
                   [](const ChannelEditorFixture& f) { return f.Msg(1205); }},
        RenderCase{"bandwidth beyond the list", [](ChannelRecord& r) { r.WN = 3; }, kColWN,
                   [](const ChannelEditorFixture&) { return Fixed("12.5KHz"); }},
        RenderCase{"CTCSS tone",
                   [](ChannelRecord& r) {
                     // Tone type 1 selects the CTCSS table, whose entry 9 renders as 88.5.
                     r.RxCodeType = 1;
                     r.RxCtcss = 9;
                   },
                   kColRxTone, [](const ChannelEditorFixture&) { return Fixed("88.5"); }},
        RenderCase{"unknown tone type", [](ChannelRecord& r) { r.RxCodeType = 3; }, kColRxTone,
                   [](const ChannelEditorFixture& f) { return f.Msg(1755); }},
        RenderCase{"DCS inverted",
                   [](ChannelRecord& r) {
                     // Type 2 is DCS. Code 0 with the inverted flag set renders as D000I.
                     r.TxCodeType = 2;
                     r.TxDcs = 0;
                     r.TxDcsInv = 1;
                   },
                   kColTxTone, [](const ChannelEditorFixture&) { return Fixed("D000I"); }},
        RenderCase{"DCS 511",
                   [](ChannelRecord& r) {
                     // 511 written in octal is 777, so the cell shows D, then the three octal
                     // digits, then N for not inverted.
                     r.RxCodeType = 2;
                     r.RxDcs = 511;
                   },
                   kColRxTone, [](const ChannelEditorFixture&) { return Fixed("D777N"); }},
        RenderCase{"lock busy", [](ChannelRecord& r) { r.RepLock = 2; }, kColRepLock,
                   [](const ChannelEditorFixture&) { return Fixed("Busy"); }},
        RenderCase{"squelch", [](ChannelRecord& r) { r.SqlCon = 1; }, kColSqlCon,
                   [](const ChannelEditorFixture& f) { return f.Msg(1785); }},
        RenderCase{"transmit ban", [](ChannelRecord& r) { r.TxBan = 1; }, kColTxBan,
                   [](const ChannelEditorFixture& f) { return f.Msg(1209); }},
        RenderCase{"spare column", [](ChannelRecord&) {}, kColSpare,
                   [](const ChannelEditorFixture&) { return QString(); }}));

// Clearing Valid blanks every field column but keeps the channel number in the label column. The
// record's fields are not erased: setting Valid again brings back the old name and frequency.
TEST_F(GridDisplay, EmptyRecordShowsOnlyItsLabelAndKeepsItsFields) {
  Start(kEditionB);
  Use(6, 147.0);
  rec(6).Name = "KEEP  ";
  rec(6).Valid = 0;
  grid()->ShowCH_Data(6);
  // This loop relies on kColRxFre..kColSpare being a contiguous run that covers every field
  // column.
  for (int col = kColRxFre; col <= kColSpare; ++col) EXPECT_EQ(Cell(6, col), QString()) << col;
  EXPECT_EQ(Cell(6, kColLabel), QStringLiteral("6"));
  rec(6).Valid = 1;
  grid()->ShowCH_Data(6);
  EXPECT_EQ(Cell(6, kColName), QStringLiteral("KEEP"));
  EXPECT_EQ(Cell(6, kColRxFre), QStringLiteral("147.00000"));
}

// There are 200 model rows: row 0 is the VFO, and rows 1..199 carry their channel number as the
// vertical header.
TEST_F(GridDisplay, HeadersLabelsColoursAndShading) {
  Start(kEditionB);
  QAbstractItemModel* m = grid()->model();
  EXPECT_EQ(m->rowCount(), 200);
  EXPECT_EQ(m->columnCount(), 14);
  EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), QStringLiteral("VFO"));
  EXPECT_EQ(m->headerData(199, Qt::Vertical).toString(), QStringLiteral("199"));
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), Msg(1101));
  // The two tone headers share their first line, Msg(1107). A newline separates it from the
  // receive or transmit caption.
  EXPECT_EQ(m->headerData(kColRxTone - 1, Qt::Horizontal).toString(),
            Msg(1107) + QLatin1Char('\n') + Msg(1112));
  EXPECT_EQ(m->headerData(kColTxTone - 1, Qt::Horizontal).toString(),
            Msg(1107) + QLatin1Char('\n') + Msg(1113));
  EXPECT_EQ(m->headerData(kColSpare - 1, Qt::Horizontal).toString(), QString());
  // CellText is read at row 0 of the label column, and what it returns there differs from the
  // horizontal header text.
  EXPECT_EQ(grid()->CellText(0, kColLabel), Msg(3006));  // the label column's caption
  // Horizontal and vertical header texts use two different blues.
  EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(0, 0, 155));
  EXPECT_EQ(m->headerData(3, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(0, 0, 255));
  // Grid rows 2, 4, ... (channels 1, 3, ...) are shaded, in every column.
  for (int col = 0; col < 14; ++col) {
    // Model row 1 (channel 1) carries the shading colour in every column. Row 2 carries no
    // background at all, so the view's default is used.
    EXPECT_EQ(m->index(1, col).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(250, 250, 240));
    EXPECT_FALSE(m->index(2, col).data(Qt::BackgroundRole).isValid());
  }
  // The VFO row is not shaded either.
  EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
  // Cells are centred.
  EXPECT_EQ(m->index(5, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
}

// Widths are given in twips and converted to pixels by Px. There are 13 entries, for model columns
// 0..12.
TEST_F(GridDisplay, ColumnWidthsAreTheTwipsOfTheDesign) {
  Start(kEditionB);
  const int widths[] = {1500, 1500, 1000, 1000, 1000, 1000, 1000,
                        1000, 1000, 1000, 1500, 1500, 1400};
  for (int c = 0; c < 13; ++c) EXPECT_EQ(grid()->columnWidth(c), grid()->Px(widths[c])) << c;
  // The vertical header is 600 twips wide. For the horizontal header only a lower bound of 500
  // twips is checked, since its two-line tone captions may make it taller.
  EXPECT_EQ(grid()->verticalHeader()->width(), grid()->Px(600));
  EXPECT_GE(grid()->horizontalHeader()->height(), grid()->Px(500));
}

// One layout case: which edition and band Start uses, whether the VFO row is visible, and whether
// the five columns listed in the test are visible.
struct LayoutCase {
  const EditionProfile* profile;
  int band;
  bool vfoShown;
  bool freeNetColumnsShown;
};

class GridLayout : public ::testing::TestWithParam<LayoutCase>, public ChannelEditorFixture {};

TEST_P(GridLayout, HiddenRowAndColumnsFollowEditionAndBand) {
  const LayoutCase c = GetParam();
  Start(*c.profile, c.band);
  EXPECT_EQ(grid()->isRowHidden(0), !c.vfoShown);
  // These five columns are hidden or shown together. Hidden columns still hold text, so Cell on
  // channel 1 (in use after Start) is not empty.
  for (int col : {kColTxFre, kColWN, kColPower, kColReverse, kColNet}) {
    EXPECT_EQ(grid()->isColumnHidden(col - 1), !c.freeNetColumnsShown) << col;
    // Hidden columns are still rendered.
    EXPECT_FALSE(Cell(1, col).isEmpty()) << col;
  }
  // These eight columns are shown in every edition and band listed.
  for (int col :
       {kColRxFre, kColName, kColRepLock, kColTxBan, kColScan, kColRxTone, kColTxTone, kColSqlCon})
    EXPECT_FALSE(grid()->isColumnHidden(col - 1)) << col;
  // The VFO label is rendered even when its row is hidden.
  EXPECT_EQ(Cell(0, kColLabel), QStringLiteral("VFO"));
}

// Only edition A on band 0 hides the five columns. Edition A hides the VFO row on every band
// listed, while edition B always shows it.
INSTANTIATE_TEST_SUITE_P(Editions, GridLayout,
                         ::testing::Values(LayoutCase{&kEditionA, 0, false, false},
                                           LayoutCase{&kEditionA, 1, false, true},
                                           LayoutCase{&kEditionA, 2, false, true},
                                           LayoutCase{&kEditionB, 0, true, true},
                                           LayoutCase{&kEditionB, 1, true, true}));

// Changing the band in the data alone does not relayout the grid. Refresh re-applies the hidden
// columns and restores the design widths (1500 and 1000 twips, as in widths[]).
TEST_F(GridDisplay, BandChangeWithFullRefreshShowsTheColumnsAgain) {
  Start(kEditionA, 0);
  EXPECT_TRUE(grid()->isColumnHidden(kColTxFre - 1));
  SetBand(data(), 1);
  Refresh();
  EXPECT_FALSE(grid()->isColumnHidden(kColTxFre - 1));
  EXPECT_EQ(grid()->columnWidth(kColTxFre - 1), grid()->Px(1500));
  EXPECT_EQ(grid()->columnWidth(kColNet - 1), grid()->Px(1000));
}

// A full refresh must not reset the current cell or the scroll position to the top.
TEST_F(GridDisplay, FullRefreshKeepsTheCurrentCellAndTheRowsInView) {
  Start(kEditionB);
  grid()->SetCurrentCell(40, kColName);
  grid()->verticalScrollBar()->setValue(30);
  Refresh();
  EXPECT_EQ(grid()->CurrentRow(), 40);
  EXPECT_EQ(grid()->CurrentCol(), kColName);
  EXPECT_EQ(grid()->verticalScrollBar()->value(), 30);
}

TEST_F(GridDisplay, AfterABandChangeTheCurrentCellIsOneTheUserSees) {
  // Edition A: on a column the 149 MHz layout hides, the current cell moves
  // to the receive column of the same channel.
  Start(kEditionA, 1);
  // Start on band 1, where TxFre is shown, then switch to band 0, where it is hidden.
  grid()->SetCurrentCell(RowOfChannel(5), kColTxFre);
  SetBand(data(), 0);
  Refresh();
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(5));
  EXPECT_EQ(grid()->CurrentCol(), kColRxFre);
  // A shown column stays the current one.
  grid()->SetCurrentCell(RowOfChannel(5), kColName);
  Refresh();
  EXPECT_EQ(grid()->CurrentCol(), kColName);
  // Never the hidden VFO row.
  grid()->SetCurrentCell(RowOfChannel(0), kColName);
  Refresh();
  // The VFO row is hidden in edition A, so the current cell falls to channel 1, the first visible
  // row.
  EXPECT_FALSE(grid()->isRowHidden(grid()->CurrentChannel()));
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(1));
  // Edition B shows its VFO row: it may stay the current one.
  Start(kEditionB);
  // In edition B the VFO row is visible, so it may stay the current row.
  grid()->SetCurrentCell(RowOfChannel(0), kColPower);
  Refresh();
  EXPECT_EQ(grid()->CurrentRow(), RowOfChannel(0));
}

// The DCS list holds 512 codes (octal 000..777), all normal first, then all inverted. Position p
// from 512 upward is code p - 512 inverted: 511 is 777N and 512 is 000I.
TEST_F(GridDisplay, DcsListHoldsEveryCodeWithBothPolarities) {
  Start(kEditionB);
  const QComboBox* dcs = grid()->Editing().ComboDCS;
  ASSERT_EQ(dcs->count(), 1024);
  EXPECT_EQ(dcs->itemText(0), QStringLiteral("000N"));
  EXPECT_EQ(dcs->itemText(511), QStringLiteral("777N"));
  EXPECT_EQ(dcs->itemText(512), QStringLiteral("000I"));
  EXPECT_EQ(dcs->itemText(1023), QStringLiteral("777I"));
  // The CTCSS list has 51 entries.
  EXPECT_EQ(grid()->Editing().ComboCTCSS->count(), 51);
}

}  // namespace
}  // namespace kd52l::test
