// Cost of comparing: two full 199-channel documents that differ in every
// channel (the comparison with its "same bytes" answer, both encoded), and
// the Compare window filled with them and painted, without and with the
// "only differences" filter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <clocale>
#include <memory>

#include "core/app_context.h"
#include "core/ui.h"
#include "dialogs/frm_compare.h"
#include "model/channel_table.h"
#include "model/document_compare.h"
#include "support/bench_ui.h"

namespace {

using namespace kd52l;

// 199 channels in use; `shift` moves every frequency and renames every channel.
void FillChannels(RadioData& data, int shift) {
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SetChannelDefaults(data, ch, 136.0 + ch * 0.125 + shift * 0.0125);
    ChannelRecord& r = data.channels[ch];
    r.Name = (shift ? "RP" : "CH") + std::to_string(ch);
    r.Name.resize(6, ' ');
    r.RxCodeType = static_cast<int16_t>((ch + shift) % 3);
  }
}

void BM_Compare199DifferingChannels(benchmark::State& state) {
  RadioData left(kEditionB), right(kEditionB);
  FillChannels(left, 0);
  FillChannels(right, 1);
  for (auto _ : state) {
    DocumentComparison cmp = CompareDocuments(left, right);
    benchmark::DoNotOptimize(cmp);
  }
  state.counters["channels"] = static_cast<double>(CompareDocuments(left, right).channels.size());
}
BENCHMARK(BM_Compare199DifferingChannels)->Unit(benchmark::kMicrosecond);

void BM_Compare199EqualChannels(benchmark::State& state) {
  RadioData left(kEditionB);
  FillChannels(left, 0);
  const RadioData right = left;
  for (auto _ : state) benchmark::DoNotOptimize(CompareDocuments(left, right));
}
BENCHMARK(BM_Compare199EqualChannels)->Unit(benchmark::kMicrosecond);

void FillAndPaint(benchmark::State& state, bool onlyDifferences) {
  AgreeingUi ui;
  AppContext app(kEditionB, QStringLiteral(KD52L_BIN_DIR), ui);
  FillChannels(app.data, 0);
  FrmCompare window(app, {});
  window.CheckOnlyDifferences->setChecked(onlyDifferences);
  window.resize(820, 620);
  window.show();
  QApplication::processEvents();
  auto other = std::make_unique<RadioData>(kEditionB);
  FillChannels(*other, 1);
  window.CompareWith(std::move(other), QStringLiteral("other.dat"));
  for (auto _ : state) {
    window.Refresh();
    benchmark::DoNotOptimize(window.grab());
  }
  state.counters["rows"] = window.ListCompare->topLevelItem(1)->childCount();
}

void BM_WindowFilledAndPainted199Differing(benchmark::State& state) {
  FillAndPaint(state, true);
}
BENCHMARK(BM_WindowFilledAndPainted199Differing)->Unit(benchmark::kMillisecond);

void BM_WindowFilledAndPainted199DifferingUnfiltered(benchmark::State& state) {
  FillAndPaint(state, false);
}
BENCHMARK(BM_WindowFilledAndPainted199DifferingUnfiltered)->Unit(benchmark::kMillisecond);

}  // namespace
