#pragma once
// A main window of either edition over fresh data, shown offscreen, with the
// scripted Ui answering its message boxes; the grid is driven as in
// support/grid_driver.h.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "app/frm_main.h"
#include "core/app_context.h"
#include "editor/channel_grid.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "support/grid_driver.h"

namespace kd52l::test {

class MainWindowFixture : public GridDriver {
 public:
  // Starts a main window of `profile` with `band` as the band variant (the
  // edition's start band when negative) and new data of that band.
  void Start(const EditionProfile& profile, int band = -1) {
    main.reset();
    // Text an earlier test left on the system clipboard would be pasted as rows.
    QGuiApplication::clipboard()->clear();
    app = std::make_unique<AppContext>(profile, QStringLiteral(KD52L_BIN_DIR), ui);
    if (band >= 0 && band != app->data.band.variant) {
      SetBand(app->data, static_cast<int16_t>(band));
      DefaultChannelTable(app->data);
    }
    main = std::make_unique<FrmMain>(*app);
    // A window the size the tests expect, whatever position an earlier test
    // stored (nothing stored, or a whole screen, starts maximized).
    main->setWindowState(Qt::WindowNoState);
    main->resize(1300, 640);
    main->show();
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main.get(), 5000)) ADD_FAILURE() << "window not active";
    Focus();
  }

  ChannelGrid* grid() const override { return main->MSFlexGrid1; }

  // Back to the main window after a dialog closed: it is active again and the
  // grid has the focus.
  void Reactivate() const {
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main.get(), 5000)) ADD_FAILURE() << "window not active";
    Focus();
  }
  QAction* Action(const char* name) const { return main->findChild<QAction*>(QLatin1String(name)); }

  std::unique_ptr<FrmMain> main;
};

}  // namespace kd52l::test
