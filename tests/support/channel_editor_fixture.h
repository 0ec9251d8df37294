#pragma once
// The channel editor without the main window: the grid over fresh data of
// either edition, with its undo history and row commands wired as the program
// wires them, in a window of its own shown offscreen, the scripted Ui
// answering its message boxes. The grid is driven as in support/grid_driver.h.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QUndoStack>
#include <QWidget>
#include <memory>

#include "core/app_context.h"
#include "editor/channel_grid.h"
#include "editor/channel_row_commands.h"
#include "editor/document_history.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/document_state.h"
#include "support/grid_driver.h"

namespace kd52l::test {

class ChannelEditorFixture : public GridDriver {
 public:
  ~ChannelEditorFixture() override { Stop(); }

  // Builds the editor for `profile` with `band` as the band variant (the
  // edition's start band when negative) and new data of that band.
  void Start(const EditionProfile& profile, int band = -1) {
    Stop();
    // Text an earlier test left on the system clipboard would be pasted as rows.
    QGuiApplication::clipboard()->clear();
    app = std::make_unique<AppContext>(profile, QStringLiteral(KD52L_BIN_DIR), ui);
    if (band >= 0 && band != app->data.band.variant) {
      SetBand(app->data, static_cast<int16_t>(band));
      DefaultChannelTable(app->data);
    }
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("ChannelEditorWindow"));
    history = new DocumentHistory(app->data, window.get());
    history->SetNamer(
        [this](const StepTitle& title) { return StepTitleText(app->messages, title); });
    grid_ = new ChannelGrid(*app, *history, window.get());
    rows = std::make_unique<ChannelRowCommands>(*app, *history, grid_->Texts(), *grid_);
    // Undo and redo show and select what changed, as in the program.
    QObject::connect(history, &DocumentHistory::Restored, grid_,
                     [this](const DocumentChange& change, bool) {
                       if (change.OnlyChannels()) {
                         grid_->ShowChannels(change.channels);
                       } else {
                         Refresh();
                       }
                       grid_->SelectChannels(change.channels);
                     });
    // About the grid of the main window at the size the main-window tests use.
    window->resize(1300, 560);
    grid_->setGeometry(0, 0, 1300, 560);
    grid_->InitGridSetup();
    Refresh();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get(), 5000)) ADD_FAILURE() << "window not active";
    grid_->setFocus(Qt::OtherFocusReason);
    Focus();
  }

  ChannelGrid* grid() const override { return grid_; }

  // The full refresh: layout and fixed texts of the band, then every row.
  void Refresh() const {
    grid_->InitShowListContent();
    grid_->ShowAll_CH_Data();
    grid_->FitLastColumn();
  }
  std::unique_ptr<QWidget> window;
  DocumentHistory* history = nullptr;
  std::unique_ptr<ChannelRowCommands> rows;

 private:
  void Stop() {
    rows.reset();
    if (history) history->Stack()->disconnect();
    window.reset();
    grid_ = nullptr;
    history = nullptr;
  }

  ChannelGrid* grid_ = nullptr;
};

}  // namespace kd52l::test
