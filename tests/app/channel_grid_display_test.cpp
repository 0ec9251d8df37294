// The channel grid in the main window follows a language switch: headers,
// value lists and cells redrawn, the data untouched.
#include <gtest/gtest.h>

#include "core/channel_grid_texts.h"
#include "editor/channel_table_model.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class GridDisplay : public ::testing::Test, public MainWindowFixture {};

TEST_F(GridDisplay, LanguageSwitchRedrawsHeadersListsAndCells) {
  Start(kEditionB);
  Use(6, 145.5);
  const ChannelTable before = data().channels;
  const QString englishPower = Cell(6, kColPower);
  main->SetLanguage(2);
  EXPECT_EQ(app->messages.LanguageNumber(), 2);
  EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), Msg(1101));
  EXPECT_EQ(Cell(6, kColPower), Msg(1204));
  EXPECT_NE(Cell(6, kColPower), englishPower);
  EXPECT_EQ(Cell(6, kColRxTone), Msg(1755));
  // The editors' lists follow, at the same positions.
  EXPECT_EQ(grid()->Editing().Combo_Power->itemText(2), Msg(1204));
  EXPECT_EQ(grid()->Editing().Combo_CodeType->itemText(0), Msg(1755));
  EXPECT_EQ(grid()->Editing().Combo_CodeType->itemText(1), QStringLiteral("CTCSS"));
  EXPECT_TRUE(data().channels == before);
  EXPECT_TRUE(main->windowTitle().contains(Msg(2012)));
}

}  // namespace
}  // namespace kd52l::test
