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

// A national list as published: 2,000 repeaters numbered from 0, the
// 21 shared columns, a few blank rows; the first 199 land in file order.
std::string PublishedList() {
  std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
  for (int i = 0; i < 2000; ++i) {
    if (i % 100 == 99) csv += ",,,,,,,,,,,,,,,,,,,,\r\n";
    const double rx = 144 + (i % 320) * 0.0125;
    csv += std::to_string(i) + ",Repeater " + std::to_string(i) + "," + PlainNumberText(rx) +
           (i % 2 ? ",-,0.600000,Tone,88.5" : ",,0.000000,,88.5") +
           ",88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,Club repeater,,,,\r\n";
  }
  return csv;
}

void BM_ImportPublishedList(benchmark::State& state) {
  const std::string csv = PublishedList();
  RadioData target(kEditionB);
  SetBand(target, 1);
  for (auto _ : state) {
    const ChannelCsvImport import = ReadChannelCsv(csv, target);
    const ChannelImportPlan plan =
        PlanChannelImport(target, import, ImportPlacement::WholeListInOrder);
    if (plan.accepted != 199) state.SkipWithError("the first 199 rows did not land");
    ApplyChannelImport(target, plan);
    benchmark::DoNotOptimize(target.channels[199].RxFre);
  }
  state.counters["rows"] = 2000;
}
BENCHMARK(BM_ImportPublishedList)->Unit(benchmark::kMicrosecond);

// The command line reads the list once per band of the edition to choose one.
void BM_ChooseBandForPublishedList(benchmark::State& state) {
  const std::string csv = PublishedList();
  RadioData target(kEditionB);
  for (auto _ : state) {
    const std::vector<BandFit> fits = RowsPerBand(csv, target);
    benchmark::DoNotOptimize(BestBand(fits, target.band.variant));
  }
}
BENCHMARK(BM_ChooseBandForPublishedList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd52l

BENCHMARK_MAIN();
