// The main window keeps its place between runs, except when it was minimized.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "core/app_context.h"
#include "app/frm_main.h"
#include "app/window_position.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_ui.h"
#pragma GCC diagnostic pop

namespace kd52l {
namespace {

TwipsRect Stored() {
  auto store = OpenUserSettings();
  return LoadWindowPosition(*store, {0, 0, -1, -1});
}

TEST(MainWindowPosition, SavedAtCloseRestoredAtLoadKeptWhenMinimized) {
  test::ScriptedUi ui;
  AppContext app(kEditionA, KD52L_BIN_DIR, ui);
  {
    auto store = OpenUserSettings();
    SaveWindowPosition(*store, {1500, 1200, 15000, 9000});
  }
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  {
    FrmMain main(app);
    // Restored from the store, in pixels of this screen.
    EXPECT_EQ(main.geometry().width(), TwipsToPixels(15000, dpi));
    EXPECT_EQ(main.geometry().height(), TwipsToPixels(9000, dpi));
    main.show();
    main.setGeometry(40, 50, 900, 600);
    main.close();
  }
  const TwipsRect saved = Stored();
  EXPECT_NEAR(saved.width, PixelsToTwips(900, dpi), 1);
  EXPECT_NEAR(saved.height, PixelsToTwips(600, dpi), 1);

  {
    FrmMain main(app);
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    main.close();
  }
  const TwipsRect after = Stored();
  EXPECT_EQ(after.width, saved.width);
  EXPECT_EQ(after.height, saved.height);
  EXPECT_EQ(after.left, saved.left);
  EXPECT_EQ(after.top, saved.top);
}

}  // namespace
}  // namespace kd52l
