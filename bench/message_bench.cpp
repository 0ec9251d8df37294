// Look-ups in the language file: a full grid's worth of texts (headers and the
// value lists of 200 rows) must stay cheap although every look-up sees an
// edited file at once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/message_table.h"

namespace {

void BM_MessageLookup(benchmark::State& state) {
  kd52l::MessageTable table(QStringLiteral(KD52L_BIN_DIR), static_cast<int>(state.range(0)));
  const int numbers[] = {1101, 1103, 1105, 1106, 1107, 1109, 1111, 1112, 1113, 1114, 1140, 1207,
                         1725, 1745, 1204, 1205, 1208, 1209, 1221, 1222, 1223, 1755, 1784, 1785};
  for (auto _ : state) {
    for (int n : numbers) benchmark::DoNotOptimize(table.Message(n));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(numbers)));
}
BENCHMARK(BM_MessageLookup)->Arg(1)->Arg(2);

// A whole grid refresh asks for about 14 texts per row for 200 rows.
void BM_GridWorthOfLookups(benchmark::State& state) {
  kd52l::MessageTable table(QStringLiteral(KD52L_BIN_DIR), 1);
  for (auto _ : state) {
    for (int row = 0; row < 200; ++row) {
      for (int col = 0; col < 14; ++col) benchmark::DoNotOptimize(table.Message(1204 + col % 6));
    }
  }
}
BENCHMARK(BM_GridWorthOfLookups)->Unit(benchmark::kMillisecond);

}  // namespace
