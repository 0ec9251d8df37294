// Cost of the channel grid's refreshes with 200 records in use: the full
// refresh (caption, layout, captions, lists, every row) followed by a paint of
// the visible part, the row refresh, and rendering every cell's text as the
// view would ask for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <clocale>
#include <memory>

#include "app/frm_main.h"
#include "core/app_context.h"
#include "core/ui.h"
#include "editor/channel_grid.h"
#include "editor/channel_table_model.h"
#include "model/channel_table.h"
#include "support/bench_ui.h"

namespace {

using namespace kd52l;

struct Window {
  AgreeingUi ui;
  AppContext app{kEditionB, QStringLiteral(KD52L_BIN_DIR), ui};
  std::unique_ptr<FrmMain> main;
  Window() {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      SetChannelDefaults(app.data, ch, 136.0 + ch * 0.125);
      ChannelRecord& r = app.data.channels[ch];
      r.Name = "CH" + std::to_string(ch);
      r.Name.resize(6, ' ');
      r.RxCodeType = static_cast<int16_t>(ch % 3);
      r.TxCodeType = static_cast<int16_t>((ch + 1) % 3);
      r.ShiftDir = static_cast<int16_t>(ch % 3);
      r.OffsetFre = 0.6;
    }
    main = std::make_unique<FrmMain>(app);
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();
  }
};

// Made in main() after the application object and destroyed before it.
std::unique_ptr<Window> theWindow;

Window& TheWindow() {
  if (!theWindow) theWindow = std::make_unique<Window>();
  return *theWindow;
}

void BM_FullRefresh(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    w.main->ShowListByData();
    benchmark::DoNotOptimize(w.main->MSFlexGrid1->viewport()->grab());
  }
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond);

void BM_PaintOnly(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) benchmark::DoNotOptimize(w.main->MSFlexGrid1->viewport()->grab());
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

void BM_FullRefreshWithoutPaint(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) w.main->ShowListByData();
}
BENCHMARK(BM_FullRefreshWithoutPaint)->Unit(benchmark::kMicrosecond);

void BM_RenderAllCellTexts(benchmark::State& state) {
  Window& w = TheWindow();
  ChannelTableModel* model = w.main->MSFlexGrid1->Model();
  for (auto _ : state) {
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int col = 0; col < model->columnCount(); ++col)
        benchmark::DoNotOptimize(model->index(row, col).data());
    }
  }
}
BENCHMARK(BM_RenderAllCellTexts)->Unit(benchmark::kMicrosecond);

void BM_RowRefresh(benchmark::State& state) {
  Window& w = TheWindow();
  int ch = 0;
  for (auto _ : state) {
    w.main->ShowCH_Data(ch);
    ch = (ch + 1) % kChannelCount;
  }
}
BENCHMARK(BM_RowRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
