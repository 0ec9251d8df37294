// View > "Show Unsaved Changes in Title": off by default, remembered per user;
// when on, the caption carries the desktop's modified mark, up to date after
// every change, undo and save, and the name the data were last saved under.
// When off, the caption is exactly the described one with its refresh rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/frm_main.h"
#include "app/window_position.h"
#include "core/channel_grid_texts.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class UnsavedMark : public ::testing::Test, public MainWindowFixture {
 protected:
  void SetUp() override { OpenUserSettings()->remove(QLatin1String(kShowUnsavedKey)); }
  void TearDown() override {
    main.reset();
    OpenUserSettings()->remove(QLatin1String(kShowUnsavedKey));
  }
  QAction* Entry() const { return Action("MnuViewUnsavedMark"); }
  void EditName(int ch, const QString& name) {
    Open(ch, kColName);
    Type(name);
    PressEnter();
  }
};

TEST_F(UnsavedMark, OnMarksEveryChangeUndoAndSaveWithTheSavedName) {
  Start(kEditionA);
  ASSERT_NE(Entry(), nullptr);
  EXPECT_FALSE(Entry()->isChecked());
  EXPECT_EQ(Entry()->text(), Msg(kMsgShowUnsavedInTitle));
  Entry()->trigger();
  EXPECT_TRUE(main->windowTitle().endsWith("[*]"));
  EXPECT_FALSE(main->isWindowModified());

  EditName(1, QStringLiteral("ONE"));
  EXPECT_TRUE(main->isWindowModified());
  // Undo back to the saved state: nothing unsaved any more.
  Action("mnuEditUndo")->trigger();
  EXPECT_FALSE(main->isWindowModified());
  Action("mnuEditRedo")->trigger();
  EXPECT_TRUE(main->isWindowModified());

  // Saved under a name: no mark, and the caption names the file at once.
  QTemporaryDir dir;
  const QString path = dir.filePath("site.dat");
  ui.files.push_back(path);
  Action("mnuFileSaveAs")->trigger();
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(main->isWindowModified());
  EXPECT_EQ(main->windowTitle(), main->CaptionText() + "[*]");
  EXPECT_TRUE(main->windowTitle().contains(path));

  // A change after the save, and undo to the saved state.
  EditName(1, QStringLiteral("TWO"));
  EXPECT_TRUE(main->isWindowModified());
  Action("mnuEditUndo")->trigger();
  EXPECT_FALSE(main->isWindowModified());
  // Undo past the save is unsaved again.
  Action("mnuEditUndo")->trigger();
  EXPECT_TRUE(main->isWindowModified());
  // Save (the overwrite question answered OK).
  ui.answers = {UiAnswer::Ok};
  Action("mnuFileSave")->trigger();
  EXPECT_FALSE(main->isWindowModified());

  // Remembered for the next window.
  main.reset();
  Start(kEditionA);
  EXPECT_TRUE(Entry()->isChecked());
  EXPECT_TRUE(main->windowTitle().endsWith("[*]"));
}

TEST_F(UnsavedMark, OffKeepsTheDescribedCaptionAndItsRefreshRule) {
  Start(kEditionB);
  const QString described = main->CaptionText();
  EXPECT_EQ(main->windowTitle(), described);
  EditName(1, QStringLiteral("ONE"));
  EXPECT_EQ(main->windowTitle(), described);
  EXPECT_FALSE(main->isWindowModified());
  // Save As leaves the caption until the next full refresh.
  QTemporaryDir dir;
  ui.files.push_back(dir.filePath("site.dat"));
  Action("mnuFileSaveAs")->trigger();
  EXPECT_EQ(main->windowTitle(), described);
  EXPECT_TRUE(described.endsWith(":new.dat]"));

  // Turned on it shows the saved name; turned off again, the caption the last
  // full refresh made.
  Entry()->trigger();
  EXPECT_TRUE(main->windowTitle().contains("site.dat"));
  Entry()->trigger();
  EXPECT_EQ(main->windowTitle(), described);
  EXPECT_FALSE(main->isWindowModified());
}

}  // namespace
}  // namespace kd52l::test
