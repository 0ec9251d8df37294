// Program > Verify after Write in the main window: off on a first start,
// checkable, handed to the Write command, and remembered per user.
#include <gtest/gtest.h>

#include <QAction>

#include "app/frm_main.h"
#include "app/window_position.h"
#include "core/radio_backup.h"
#include "link/radio_commands.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class VerifyMenu : public ::testing::Test, public MainWindowFixture {};

TEST_F(VerifyMenu, OffAtFirstThenRememberedAcrossStartsAndHandedToWrite) {
  OpenUserSettings()->remove(kVerifyAfterWriteKey);
  Start(kEditionA);
  QAction* verify = Action("MnuProVerify");
  ASSERT_NE(verify, nullptr);
  EXPECT_TRUE(verify->isCheckable());
  EXPECT_FALSE(verify->isChecked());
  EXPECT_FALSE(main->Radio().VerifyAfterWrite());

  verify->trigger();
  EXPECT_TRUE(verify->isChecked());
  EXPECT_TRUE(main->Radio().VerifyAfterWrite());

  // The next start (either edition: one per-user store) finds it on.
  Start(kEditionB);
  EXPECT_TRUE(Action("MnuProVerify")->isChecked());
  EXPECT_TRUE(main->Radio().VerifyAfterWrite());
  Action("MnuProVerify")->trigger();
  EXPECT_FALSE(main->Radio().VerifyAfterWrite());
  Start(kEditionA);
  EXPECT_FALSE(Action("MnuProVerify")->isChecked());
  EXPECT_FALSE(main->Radio().VerifyAfterWrite());
  OpenUserSettings()->remove(kVerifyAfterWriteKey);
}

// Program > Verify after Read: the same, each entry on its own.
TEST_F(VerifyMenu, VerifyAfterReadIsOffAtFirstRememberedAndHandedToRead) {
  OpenUserSettings()->remove(kVerifyAfterReadKey);
  OpenUserSettings()->remove(kVerifyAfterWriteKey);
  Start(kEditionA);
  QAction* verify = Action("MnuProVerifyRead");
  ASSERT_NE(verify, nullptr);
  EXPECT_TRUE(verify->isCheckable());
  EXPECT_FALSE(verify->isChecked());
  EXPECT_FALSE(main->Radio().VerifyAfterRead());
  EXPECT_FALSE(verify->text().isEmpty());

  verify->trigger();
  EXPECT_TRUE(main->Radio().VerifyAfterRead());
  EXPECT_FALSE(main->Radio().VerifyAfterWrite());
  Start(kEditionB);
  EXPECT_TRUE(Action("MnuProVerifyRead")->isChecked());
  EXPECT_TRUE(main->Radio().VerifyAfterRead());
  EXPECT_FALSE(Action("MnuProVerify")->isChecked());
  Action("MnuProVerifyRead")->trigger();
  Start(kEditionA);
  EXPECT_FALSE(main->Radio().VerifyAfterRead());
  OpenUserSettings()->remove(kVerifyAfterReadKey);
}

TEST_F(VerifyMenu, TheProgramsReadsKeepTheirBackupsInThePerUserFolder) {
  Start(kEditionB);
  EXPECT_EQ(main->Radio().KeptBackupsFolder(), BackupFolder());
  EXPECT_TRUE(BackupFolder().endsWith("/KD52L/backups"));
}

}  // namespace
}  // namespace kd52l::test
