// Encode a table with every memory channel in use into a cleared image, as a
// write does, and decode it back, as a read does.

#include <benchmark/benchmark.h>

#include "model/comm_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

void FillTable(RadioData& data) {
  for (int i = 1; i < kChannelCount; ++i) {
    SetChannelDefaults(data, i, static_cast<double>(13600000 + i * 18125) * 0.00001);
    ChannelRecord& r = data.channels[i];
    r.OffsetFre = 0.6;
    r.ShiftDir = static_cast<int16_t>(i % 3);
    r.RxCodeType = static_cast<int16_t>(i % 3);
    r.TxDcs = static_cast<int16_t>(i * 2 % 512);
    r.Name = PadRight("CH-" + std::to_string(i), kNameLength);
  }
}

void BM_EncodeDecodeFullTable(benchmark::State& state) {
  RadioData data(kEditionB);
  FillTable(data);
  for (auto _ : state) {
    ClearCommData(data);
    data.blocks.ResetBlockMap(kTransferWrite);
    const EncodeResult result = SetCommData(data);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    GetCommData(data);
    benchmark::DoNotOptimize(data.channels[199].RxFre);
  }
}
BENCHMARK(BM_EncodeDecodeFullTable)->Unit(benchmark::kMicrosecond);

void BM_ParseAndFormatFrequency(benchmark::State& state) {
  const RadioData data(kEditionB);
  for (auto _ : state) {
    const FreResult f = ParseRxFre("145.1234", data.band);
    benchmark::DoNotOptimize(FormatRxFre(f.value));
  }
}
BENCHMARK(BM_ParseAndFormatFrequency);

}  // namespace
}  // namespace kd52l

BENCHMARK_MAIN();
