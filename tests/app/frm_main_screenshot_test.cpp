// The main window as a user sees it, both editions in English and Chinese with
// a handful of channels: every header line and every cell text fits its
// column. With KD52L_SCREENSHOT_DIR set, the pictures are written there as
// screenshot-<edition>-<language>.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>

#include "core/channel_grid_texts.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

struct ShotCase {
  const EditionProfile* profile;
  int band;
  int language;
  const char* file;
};

// A handful of channels with every kind of value the columns show.
void FillChannels(RadioData& data) {
  {
    const struct {
      int ch;
      double fre;
      const char* name;
      int shift;
      double offset;
      int rxType, rxCode, rxInv, txType, txCode;
      int power, wn, scan, lock, sql, rev, net, ban;
    } rows[] = {
        {1, 145.5, "HOME", 2, 0.6, 1, 9, 0, 1, 9, 2, 2, 1, 0, 1, 0, 0, 0},
        {2, 146.52, "SIMPLX", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0},
        {3, 147.3, "REP-1", 1, 0.6, 2, 19, 1, 2, 19, 1, 1, 0, 1, 1, 0, 1, 0},
        {4, 151.625, "FIELD", 0, 0, 1, 50, 0, 1, 13, 2, 2, 1, 2, 0, 0, 0, 1},
        {5, 155.0125, "", 0, 0, 0, 0, 0, 2, 511, 0, 0, 0, 0, 0, 0, 0, 0},
        {8, 149.025, "FN-1", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
      double fre = r.fre;
      if (fre < data.band.rxMin || fre > data.band.rxMax) fre = data.band.rxMin + 0.0125 * r.ch;
      SetChannelDefaults(data, r.ch, fre);
      ChannelRecord& c = data.channels[r.ch];
      c.Name = PadRight(r.name, 6);
      c.ShiftDir = static_cast<int16_t>(r.shift);
      c.OffsetFre = r.offset;
      c.RxCodeType = static_cast<int16_t>(r.rxType);
      c.RxCtcss = static_cast<int16_t>(r.rxType == 1 ? r.rxCode : 9);
      c.RxDcs = static_cast<int16_t>(r.rxType == 2 ? r.rxCode : 19);
      c.RxDcsInv = static_cast<int16_t>(r.rxInv);
      c.TxCodeType = static_cast<int16_t>(r.txType);
      c.TxCtcss = static_cast<int16_t>(r.txType == 1 ? r.txCode : 9);
      c.TxDcs = static_cast<int16_t>(r.txType == 2 ? r.txCode : 19);
      c.Power = static_cast<int16_t>(r.power);
      c.WN = static_cast<int16_t>(r.wn);
      c.Scan = static_cast<int16_t>(r.scan);
      c.RepLock = static_cast<int16_t>(r.lock);
      c.SqlCon = static_cast<int16_t>(r.sql);
      c.Reverse = static_cast<int16_t>(r.rev);
      c.Net = static_cast<int16_t>(r.net);
      c.TxBan = static_cast<int16_t>(r.ban);
    }
  }
}

class MainWindowLook : public ::testing::TestWithParam<ShotCase>, public MainWindowFixture {};
class MainWindowLookEditing : public ::testing::Test, public MainWindowFixture {};

TEST_P(MainWindowLook, TextsFitTheirColumns) {
  const ShotCase c = GetParam();
  Start(*c.profile, c.band);
  FillChannels(data());
  main->SetLanguage(c.language);
  main->resize(1180, 520);
  QApplication::processEvents();

  const QFontMetrics fm(grid()->font());
  const QFontMetrics hfm(grid()->horizontalHeader()->font());
  const int margin = 6;
  for (int col = kColRxFre; col < kColSpare; ++col) {
    const int section = col - 1;
    if (grid()->isColumnHidden(section)) continue;
    const int width = grid()->columnWidth(section);
    const QStringList lines =
        grid()->model()->headerData(section, Qt::Horizontal).toString().split(QLatin1Char('\n'));
    for (const QString& line : lines)
      EXPECT_LE(hfm.horizontalAdvance(line) + margin, width)
          << "header " << col << " " << line.toStdString();
    EXPECT_LE(lines.size() * hfm.lineSpacing(), grid()->horizontalHeader()->height()) << col;
    for (int ch = 0; ch < 10; ++ch) {
      const QString text = Cell(ch, col);
      EXPECT_LE(fm.horizontalAdvance(text) + margin, width)
          << "cell " << ch << "," << col << " " << text.toStdString();
    }
    // Every list entry fits too, whichever the user picks.
    if (const QStringList* list = ListOfColumn(grid()->Texts(), col)) {
      for (const QString& item : *list)
        EXPECT_LE(fm.horizontalAdvance(item) + margin, width) << "item " << item.toStdString();
    }
  }
  EXPECT_LE(fm.height(), grid()->rowHeight(1));

  // Scroll bars follow their ranges through queued calls: let them settle.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  // The columns fill the grid exactly: no sideways scrolling at this width.
  EXPECT_EQ(grid()->horizontalScrollBar()->maximum(), 0);
  EXPECT_FALSE(grid()->horizontalScrollBar()->isVisible());
  const QImage shot = main->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(c.file)));
  }
}

TEST_F(MainWindowLookEditing, EditorSitsOverItsCell) {
  Start(kEditionB, 1);
  FillChannels(data());
  main->resize(1180, 520);
  main->ShowListByData();
  Open(3, kColRxTone);
  Pick(2);
  ASSERT_EQ(EditorName(), QStringLiteral("ComboDCS"));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QRect cell = grid()->visualRect(grid()->model()->index(3, kColRxTone - 1));
  // Compared on the screen: the editors are children of the grid, the cells
  // are drawn on its viewport.
  const QPoint editorAt = Editor()->mapToGlobal(QPoint(0, 0));
  const QPoint cellAt = grid()->viewport()->mapToGlobal(cell.topLeft());
  EXPECT_EQ(editorAt.x(), cellAt.x());
  EXPECT_EQ(editorAt.y(), cellAt.y());
  EXPECT_EQ(Editor()->width(), cell.width());
  const QImage shot = main->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/screenshot-b-en-editing.png")));
  }
}

TEST_F(MainWindowLookEditing, SeveralSelectedRowsAreHighlighted) {
  Start(kEditionB, 1);
  FillChannels(data());
  main->resize(1180, 520);
  main->ShowListByData();
  Focus();
  grid()->SetCurrentCell(3 + 1, kColName);
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
  // Ctrl+click on channel 8's label adds its row.
  QHeaderView* labels = grid()->verticalHeader();
  QTest::mouseClick(
      labels->viewport(), Qt::LeftButton, Qt::ControlModifier,
      QPoint(labels->width() / 2, labels->sectionViewportPosition(8) + labels->sectionSize(8) / 2));
  ASSERT_EQ(grid()->SelectedChannels(), (std::vector<int>{3, 4, 5, 6, 8}));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QImage grid_ = grid()->viewport()->grab().toImage();
  const QColor highlight = grid()->palette().color(QPalette::Active, QPalette::Highlight);
  auto cellColour = [&](int ch, int col) {
    const QRect cell = grid()->visualRect(grid()->model()->index(ch, col - 1));
    return grid_.pixelColor(cell.left() + 2, cell.top() + 2);
  };
  for (int ch : {3, 4, 5, 6, 8}) {
    EXPECT_EQ(cellColour(ch, kColRxFre), highlight) << ch;
    EXPECT_EQ(cellColour(ch, kColSqlCon), highlight) << ch;
  }
  EXPECT_NE(cellColour(7, kColRxFre), highlight);
  EXPECT_NE(cellColour(2, kColRxFre), highlight);
  const QImage shot = main->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/screenshot-b-en-rows.png")));
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowLook,
                         ::testing::Values(ShotCase{&kEditionA, 1, 1, "screenshot-a-en.png"},
                                           ShotCase{&kEditionA, 1, 2, "screenshot-a-zh.png"},
                                           ShotCase{&kEditionA, 0, 1,
                                                    "screenshot-a-freenet-en.png"},
                                           ShotCase{&kEditionB, 1, 1, "screenshot-b-en.png"},
                                           ShotCase{&kEditionB, 1, 2, "screenshot-b-zh.png"}));

}  // namespace
}  // namespace kd52l::test
