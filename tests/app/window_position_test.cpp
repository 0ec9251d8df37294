// The main window keeps its place between runs, except when it was minimized.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "app/frm_main.h"
#include "app/window_position.h"
#include "core/app_context.h"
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
    // Smaller than the test screen, so it is kept as it is.
    SaveWindowPosition(*store, {1500, 1200, 9000, 6000});
  }
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  QRect frame;
  {
    // The inside is the stored frame less the decorations the last run met.
    const QSize decoration = LoadFrameDecoration(*OpenUserSettings());
    FrmMain main(app);
    // Restored from the store, in pixels of this screen.
    EXPECT_EQ(main.geometry().width() + decoration.width(), TwipsToPixels(9000, dpi));
    EXPECT_EQ(main.geometry().height() + decoration.height(), TwipsToPixels(6000, dpi));
    EXPECT_EQ(main.pos(), QPoint(TwipsToPixels(1500, dpi), TwipsToPixels(1200, dpi)));
    main.show();
    main.setGeometry(40, 50, 900, 600);
    frame = main.frameGeometry();
    main.close();
  }
  // The frame as the user sees it, the window manager's border included.
  const TwipsRect saved = Stored();
  EXPECT_NEAR(saved.width, PixelsToTwips(frame.width(), dpi), 1);
  EXPECT_NEAR(saved.height, PixelsToTwips(frame.height(), dpi), 1);
  EXPECT_NEAR(saved.left, PixelsToTwips(frame.left(), dpi), 1);
  EXPECT_GE(frame.width(), 900);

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

TEST(MainWindowPosition, FrameFitsTheScreensThereAre) {
  const QRect left(0, 0, 1920, 1050);  // a panel takes the bottom 30 pixels
  const QRect right(1920, 0, 1280, 1024);
  struct Case {
    const char* what;
    QRect stored;
    QList<QRect> areas;
    QRect frame;
    bool maximized;
  };
  const Case cases[] = {
      {"inside: kept", {100, 80, 800, 600}, {left}, {100, 80, 800, 600}, false},
      {"title bar above the screen", {100, -40, 800, 600}, {left}, {100, 0, 800, 600}, false},
      {"off the right and bottom", {1500, 900, 800, 600}, {left}, {1120, 450, 800, 600}, false},
      {"taller than the area", {10, 10, 800, 1200}, {left}, {10, 0, 800, 1050}, false},
      {"the whole screen", {0, 0, 1920, 1080}, {left}, left, true},
      {"on the second screen", {2000, 100, 800, 600}, {left, right}, {2000, 100, 800, 600}, false},
      {"mostly on the second screen",
       {1800, 100, 800, 600},
       {left, right},
       {1920, 100, 800, 600},
       false},
      {"the second screen has gone", {2000, 100, 800, 600}, {left}, {1120, 100, 800, 600}, false},
      {"whole second screen", {1920, 0, 1280, 1024}, {left, right}, right, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement p = FitWindowFrame(c.stored, c.areas);
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_EQ(p.maximized, c.maximized);
    // Restoring a maximized window leaves it whole on the screen too.
    EXPECT_TRUE(c.frame.contains(p.normal)) << p.normal.x() << "," << p.normal.y();
  }
}

TEST(MainWindowPosition, FirstStartIsMaximizedAndAFrameOffScreenComesBack) {
  test::ScriptedUi ui;
  AppContext app(kEditionA, KD52L_BIN_DIR, ui);
  OpenUserSettings()->remove(QStringLiteral("Settings"));
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  {
    // Nothing stored: the whole screen, which is a maximized window.
    FrmMain main(app);
    main.show();
    EXPECT_TRUE(main.isMaximized());
    main.close();
  }
  {
    // It was closed maximized and comes back maximized.
    FrmMain main(app);
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
  }
  {
    auto store = OpenUserSettings();
    SaveWindowPosition(*store, {PixelsToTwips(-300, dpi), PixelsToTwips(-200, dpi),
                                PixelsToTwips(400, dpi), PixelsToTwips(300, dpi)});
  }
  FrmMain main(app);
  main.show();
  EXPECT_FALSE(main.isMaximized());
  EXPECT_TRUE(avail.contains(main.frameGeometry()))
      << main.frameGeometry().x() << "," << main.frameGeometry().y();
  EXPECT_EQ(main.frameGeometry().topLeft(), avail.topLeft());
  // The whole frame has the stored size: the border comes off the inside.
  EXPECT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry().size() == QSize(400, 300); }, 5000))
      << main.frameGeometry().width() << "x" << main.frameGeometry().height();
  main.close();
  OpenUserSettings()->remove(QStringLiteral("Settings"));
}

}  // namespace
}  // namespace kd52l
