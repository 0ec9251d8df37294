// Cells holding a value a damaged data file brought in, one the radio cannot
// take, are drawn on a red background until mended; every other cell keeps
// its usual look. With KD52L_SCREENSHOT_DIR set, the picture is written there
// as grid-damaged-cells.png.
#include <gtest/gtest.h>

#include <QBrush>
#include <QDir>
#include <QImage>

#include "core/channel_grid_texts.h"
#include "editor/channel_table_model.h"
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

class DamagedCells : public ::testing::Test, public ChannelEditorFixture {
 protected:
  QColor Background(int ch, int col) const {
    const QVariant v =
        grid()->model()->index(ch, ChannelTableModel::ModelColumnOf(col)).data(Qt::BackgroundRole);
    return v.canConvert<QBrush>() ? v.value<QBrush>().color() : QColor();
  }
  bool Red(int ch, int col) const {
    const QColor c = Background(ch, col);
    return c.isValid() && c.red() == 255 && c.green() < 200 && c.blue() < 200;
  }
};

TEST_F(DamagedCells, AreMarkedRedUntilMended) {
  Start(kEditionB, 1);
  Use(3, 145.5);
  Use(4, 146.0);
  rec(3).RxCtcss = 169;
  rec(3).RxCodeType = 1;
  rec(3).Power = 3;
  rec(4).RxFre = 300;
  rec(4).RepLock = 33;
  Refresh();

  EXPECT_TRUE(Red(3, kColRxTone));
  EXPECT_TRUE(Red(3, kColPower));
  EXPECT_TRUE(Red(4, kColRxFre));
  EXPECT_TRUE(Red(4, kColRepLock));
  for (int col : {kColName, kColWN, kColTxTone, kColScan, kColSqlCon}) {
    EXPECT_FALSE(Red(3, col)) << col;
    EXPECT_FALSE(Red(4, col)) << col;
  }
  EXPECT_FALSE(Red(2, kColRxFre));

  if (const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR"); !dir.isEmpty()) {
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("grid-damaged-cells.png"));
  }

  // Mended in the grid (a choice from the power list), the mark goes.
  Open(3, kColPower);
  Choose(2);
  Focus();
  EXPECT_EQ(rec(3).Power, 2);
  EXPECT_FALSE(Red(3, kColPower));
  EXPECT_TRUE(Red(3, kColRxTone));
}

}  // namespace
}  // namespace kd52l::test
