// The commit points of an open grid edit in the main window: Enter, Tab, the
// grid's focus, a command, and every command that needs the data commits it
// first.
#include <gtest/gtest.h>

#include "core/channel_grid_texts.h"
#include "model/value_codecs.h"
#include "support/dialog_closer.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class GridEdit : public ::testing::Test, public MainWindowFixture {};

enum class CommitBy { Enter, Tab, GridFocus, Command, SaveOldGridData };

class GridCommit : public ::testing::TestWithParam<CommitBy>, public MainWindowFixture {};

TEST_P(GridCommit, StoresTheNameAndClosesTheEditor) {
  Start(kEditionB);
  Use(4, 145.5);
  Open(4, kColName);
  Type(QStringLiteral("HOME"));
  switch (GetParam()) {
    case CommitBy::Enter:
      PressEnter();
      break;
    case CommitBy::Tab:
      QTest::keyClick(Editor(), Qt::Key_Tab);
      break;
    case CommitBy::GridFocus:
      Focus();
      break;
    case CommitBy::Command:
      main->mnuFileSave_Click();
      break;
    case CommitBy::SaveOldGridData:
      main->SaveOldGridData();
      break;
  }
  EXPECT_EQ(rec(4).Name, std::string("HOME  "));
  EXPECT_EQ(Cell(4, kColName), QStringLiteral("HOME"));
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Points, GridCommit,
                         ::testing::Values(CommitBy::Enter, CommitBy::Tab, CommitBy::GridFocus,
                                           CommitBy::Command, CommitBy::SaveOldGridData));

TEST_F(GridEdit, EveryDataCommandCommitsFirst) {
  Start(kEditionB);
  Use(4, 145.5);
  std::string typed;
  int seen = 0;
  // The first question, message, file dialog or window of each command sees
  // the edit committed; the user then cancels whatever was asked.
  auto sees = [&] {
    ++seen;
    EXPECT_EQ(TrimName(rec(4).Name), typed);
  };
  ui.onShow = [&](const ShownBox& box) {
    sees();
    if (box.buttons != UiButtons::Ok)
      ui.answers.push_back(box.buttons == UiButtons::YesNo ? UiAnswer::No : UiAnswer::Cancel);
  };
  ui.onChoose = sees;
  DialogCloser closer([&](QDialog*) { sees(); });
  using Slot = void (FrmMain::*)();
  const std::pair<const char*, Slot> commands[] = {
      {"mnuFileNew_Click", &FrmMain::mnuFileNew_Click},
      {"mnuFileOpen_Click", &FrmMain::mnuFileOpen_Click},
      {"mnuFileSave_Click", &FrmMain::mnuFileSave_Click},
      {"mnuFileSaveAs_Click", &FrmMain::mnuFileSaveAs_Click},
      {"mnuFilePrint_Click", &FrmMain::mnuFilePrint_Click},
      {"MnuModelInfo_Click", &FrmMain::MnuModelInfo_Click},
      {"MnuSetInit_Click", &FrmMain::MnuSetInit_Click},
      {"mnuProRead_Click", &FrmMain::mnuProRead_Click},
      {"MnuProWrite_Click", &FrmMain::MnuProWrite_Click},
  };
  int n = 0;
  for (const auto& [name, slot] : commands) {
    SCOPED_TRACE(name);
    typed = "N" + std::to_string(++n);
    seen = 0;
    Reactivate();
    Open(4, kColName);
    Type(QString::fromStdString(typed));
    (main.get()->*slot)();
    EXPECT_GE(seen, 1);
    EXPECT_EQ(Editor(), nullptr);
  }
}

}  // namespace
}  // namespace kd52l::test
