// Cut, copy, paste and delete on the grid's current row, from the menu, the
// keyboard and the toolbar; the clipboard's filled flag; and the commands
// following the grid's focus. (The refusals are tested on the editor alone.)
#include <gtest/gtest.h>

#include <QAction>

#include "core/channel_grid_texts.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

enum class Via { Menu, Keyboard, Toolbar };

class RowCommands : public ::testing::TestWithParam<Via>, public MainWindowFixture {
 protected:
  void Run(char code, int ch) {
    Focus();
    grid()->SetCurrentCell(ch + 1, kColName);
    const char* menu = code == 'X'   ? "MnuCHCut"
                       : code == 'C' ? "MnuCHCopy"
                       : code == 'V' ? "MnuCHPaste"
                                     : "MnuCHDelete";
    const char* button = code == 'X'   ? "CHCut"
                         : code == 'C' ? "CHCopy"
                         : code == 'V' ? "CHPaste"
                                       : "CHDelete";
    switch (GetParam()) {
      case Via::Menu:
        main->findChild<QAction*>(menu)->trigger();
        break;
      case Via::Keyboard:
        if (code == 'D') {
          QTest::keyClick(grid(), Qt::Key_Delete);
        } else {
          QTest::keyClick(grid(),
                          code == 'X'   ? Qt::Key_X
                          : code == 'C' ? Qt::Key_C
                                        : Qt::Key_V,
                          Qt::ControlModifier);
        }
        break;
      case Via::Toolbar:
        main->ToolbarButton(QLatin1String(button))->trigger();
        break;
    }
  }
};

TEST_P(RowCommands, CopyThenPasteIntoAnEmptyRow) {
  Start(kEditionB);
  Use(5, 146.025);
  rec(5).Name = "FIVE  ";
  rec(5).Power = 1;
  main->ShowCH_Data(5);
  Run('C', 5);
  EXPECT_TRUE(data().clipboardFilled);
  Run('V', 9);
  EXPECT_EQ(rec(9).Valid, 1);
  EXPECT_EQ(rec(9).ChID, 9);
  EXPECT_EQ(TrimName(rec(9).Name), "FIVE");
  EXPECT_EQ(Cell(9, kColName), QStringLiteral("FIVE"));
  EXPECT_EQ(Cell(9, kColPower), Msg(1221));
  EXPECT_EQ(rec(5).ChID, 5);
  EXPECT_EQ(rec(5).Valid, 1);
  // The clipboard keeps its record: a second paste works too.
  Run('V', 10);
  EXPECT_EQ(Cell(10, kColRxFre), QStringLiteral("146.02500"));
}

TEST_P(RowCommands, CutEmptiesTheRowAndPasteRecreatesItElsewhere) {
  Start(kEditionB);
  Use(5, 146.0);
  Use(7, 147.0);
  Run('X', 5);
  EXPECT_EQ(rec(5).Valid, 0);
  EXPECT_EQ(Cell(5, kColRxFre), QString());
  Run('V', 12);
  EXPECT_EQ(rec(12).Valid, 1);
  EXPECT_EQ(rec(12).ChID, 12);
  EXPECT_EQ(Cell(12, kColRxFre), QStringLiteral("146.00000"));
}

TEST_P(RowCommands, DeleteTakesTheChannelOutOfUse) {
  Start(kEditionB);
  Use(5, 146.0);
  Run('D', 5);
  EXPECT_EQ(rec(5).Valid, 0);
  EXPECT_EQ(Cell(5, kColRxFre), QString());
}

INSTANTIATE_TEST_SUITE_P(Paths, RowCommands,
                         ::testing::Values(Via::Menu, Via::Keyboard, Via::Toolbar));

class CommandEnabling : public ::testing::Test, public MainWindowFixture {
 protected:
  void ExpectEnabled(bool on) {
    for (const char* name : {"MnuCHCut", "MnuCHCopy", "MnuCHPaste", "MnuCHDelete"})
      EXPECT_EQ(main->findChild<QAction*>(name)->isEnabled(), on) << name;
    for (const char* key : {"CHCut", "CHCopy", "CHPaste", "CHDelete"})
      EXPECT_EQ(main->ToolbarButton(QLatin1String(key))->isEnabled(), on) << key;
  }
};

TEST_F(CommandEnabling, FollowsTheGridsFocus) {
  Start(kEditionB);
  ExpectEnabled(true);
  Use(5, 146.0);
  Open(5, kColName);
  ExpectEnabled(false);
  // While the name box has the focus, Ctrl+C and Del belong to the text box.
  Type(QStringLiteral("AB"));
  QTest::keyClick(Editor(), Qt::Key_Delete);
  EXPECT_EQ(rec(5).Valid, 1);
  PressEnter();
  ExpectEnabled(true);
  main->Form_Deactivate();
  ExpectEnabled(false);
  Focus();
  grid()->clearFocus();
  ExpectEnabled(false);
  Focus();
  ExpectEnabled(true);
}

TEST_F(CommandEnabling, AnotherWindowTakingTheFocusDisablesThem) {
  Start(kEditionB);
  ExpectEnabled(true);
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
  ExpectEnabled(false);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 5000));
  ExpectEnabled(true);
}

}  // namespace
}  // namespace kd52l::test
