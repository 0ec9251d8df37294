// Export and import of a full channel list (199 channels in use) as CSV: the
// text, the row rules through the grid's edits, and the plan applied.

#include <benchmark/benchmark.h>

#include "files/channel_csv.h"
#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

RadioData FullList() {
  RadioData data(kEditionB);
  SetBand(data, 1);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SetReceiveFrequency(data, ch, PlainNumberText(136 + ch * 0.1875));
    if (ch % 3 == 0) SetTransmitFrequency(data, ch, PlainNumberText(136 + ch * 0.1875 - 0.6));
    SetName(data, ch, "CH-" + std::to_string(ch));
    SetToneType(data, ch, ToneSide::Tx, ch % 3);
    SetToneType(data, ch, ToneSide::Rx, (ch / 3) % 3);
    SetCtcssTone(data, ch, ToneSide::Tx, ch % kCtcssCount);
    SetDcsTone(data, ch, ToneSide::Rx, ch * 5 % 1024);
    SetListField(data, ch, ChannelField::Power, ch % 3);
  }
  return data;
}

void BM_ExportFullList(benchmark::State& state) {
  const RadioData data = FullList();
  for (auto _ : state) {
    std::string csv = ExportChannelCsv(data);
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(BM_ExportFullList)->Unit(benchmark::kMicrosecond);

void BM_ImportFullList(benchmark::State& state) {
  const RadioData source = FullList();
  const std::string csv = ExportChannelCsv(source);
  RadioData target(kEditionB);
  SetBand(target, 1);
  for (auto _ : state) {
    const ChannelCsvImport import = ReadChannelCsv(csv, target);
    if (import.rows.size() != 199) state.SkipWithError("rows were refused");
    const ChannelImportPlan plan = PlanChannelImport(target, import, ImportPlacement::WholeList);
    ApplyChannelImport(target, plan);
    benchmark::DoNotOptimize(target.channels[199].RxFre);
  }
}
BENCHMARK(BM_ImportFullList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd52l

BENCHMARK_MAIN();
