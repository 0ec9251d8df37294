// Cost of editing several rows at once with the undo history in place: a bulk
// edit of all 199 channels through the power list editor (the commit, its undo
// step and the grid refresh, painted), its undo, and the full refresh with
// every row selected and a full history behind it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QUndoStack>
#include <clocale>
#include <memory>

#include "app/frm_main.h"
#include "core/app_context.h"
#include "core/channel_grid_texts.h"
#include "core/ui.h"
#include "editor/channel_cell_editing.h"
#include "editor/channel_grid.h"
#include "editor/document_history.h"
#include "model/channel_table.h"
#include "support/bench_ui.h"

namespace {

using namespace kd52l;

struct Window {
  AgreeingUi ui;
  AppContext app{kEditionB, QStringLiteral(KD52L_BIN_DIR), ui};
  std::unique_ptr<FrmMain> main;
  std::vector<int> all;
  Window() {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      SetChannelDefaults(app.data, ch, 136.0 + ch * 0.125);
      ChannelRecord& r = app.data.channels[ch];
      r.Name = "CH" + std::to_string(ch);
      r.Name.resize(6, ' ');
      r.RxCodeType = static_cast<int16_t>(ch % 3);
      all.push_back(ch);
    }
    main = std::make_unique<FrmMain>(app);
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();
  }
  ChannelGrid& Grid() const { return *main->MSFlexGrid1; }
  // Selects every channel, opens the power list on channel 1 and stores `position`.
  void BulkEditPower(int position) {
    ChannelGrid& g = Grid();
    g.SelectChannels(all);
    g.MSFlexGrid1_DblClick();
    g.Editing().Combo_Power->setCurrentIndex(position);
    g.SaveOldGridData();
  }
};

std::unique_ptr<Window> theWindow;

Window& TheWindow() {
  if (!theWindow) {
    theWindow = std::make_unique<Window>();
    theWindow->Grid().SetCurrentCell(RowOfChannel(1), kColPower);
  }
  return *theWindow;
}

void BM_BulkEdit199Channels(benchmark::State& state) {
  Window& w = TheWindow();
  int position = 0;
  for (auto _ : state) {
    w.BulkEditPower(position);
    benchmark::DoNotOptimize(w.Grid().viewport()->grab());
    position = (position + 1) % 3;
  }
}
BENCHMARK(BM_BulkEdit199Channels)->Unit(benchmark::kMillisecond);

void BM_UndoBulkEdit199Channels(benchmark::State& state) {
  Window& w = TheWindow();
  int position = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.BulkEditPower(position);
    position = (position + 1) % 3;
    state.ResumeTiming();
    w.main->History().Undo();
    benchmark::DoNotOptimize(w.Grid().viewport()->grab());
  }
}
BENCHMARK(BM_UndoBulkEdit199Channels)->Unit(benchmark::kMillisecond);

void BM_FullRefreshWithSelectionAndHistory(benchmark::State& state) {
  Window& w = TheWindow();
  // A full history: 500 bulk steps.
  for (int i = w.main->History().Stack()->count(); i < DocumentHistory::kUndoLimit; ++i)
    w.BulkEditPower(i % 3);
  w.Grid().SelectChannels(w.all);
  for (auto _ : state) {
    w.main->ShowListByData();
    benchmark::DoNotOptimize(w.Grid().viewport()->grab());
  }
  state.counters["steps"] = w.main->History().Stack()->count();
}
BENCHMARK(BM_FullRefreshWithSelectionAndHistory)->Unit(benchmark::kMillisecond);

}  // namespace
