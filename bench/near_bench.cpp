// Repeaters along a route from a large directory: a 10,000-row CSV export
// read, filtered for a route of five places and placed into the channels,
// and the parts of it (read, choose, place; the same directory as JSON).
// The figure that matters is BM_ReadRouteAndPlace (whole job, one run); the
// window's drawing of 500 candidates is BM_Draw500.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "core/repeater_directory_file.h"
#include "dialogs/frm_repeaters_near.h"
#include "files/repeater_directory.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/repeater_choice.h"

namespace kd52l {
namespace {

constexpr int kRows = 10000;

// A directory's wide export over a region of about 450 x 360 km: 2 m and
// 70 cm repeaters, some digital, closed or off the air, as real lists are.
std::string WideCsv() {
  std::string text =
      "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Location,County,Lat,Long,Call,"
      "Use,Op Status,Mode,Digital Access,EchoLink,IRLP,AllStar,Coverage,Status,Last Update\r\n";
  static const char* kTones[] = {"100.0", "D073", "CSQ", "", "162.2", "88.5", "123.0"};
  static const char* kModes[] = {"Analog/analog", "FM", "DMR", "YSF/analog", "DStar"};
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000;
  };
  char line[400];
  for (int i = 0; i < kRows; ++i) {
    const bool uhf = i % 3 == 0;
    const double out = uhf ? 442.0 + (next() % 200) * 0.025 : 145.1 + (next() % 76) * 0.025;
    const double in = uhf ? out + 5 : out - 0.6;
    const double lat = 33.0 + next() / 100000.0 * 4;
    const double lon = -109.0 + next() / 100000.0 * 5;
    std::snprintf(line, sizeof line,
                  "%.4f,%.4f,%s,%s,,Town%d,County%d,%.5f,%.5f,K%dABC,%s,%s,%s,,,,,,,2024-01-01\r\n",
                  out, in, uhf ? "+" : "-", kTones[next() % 7], i % 400, i % 40, lat, lon, i,
                  next() % 10 == 0 ? "CLOSED" : "OPEN", next() % 12 == 0 ? "Off-Air" : "On-Air",
                  kModes[next() % 5]);
    text += line;
  }
  return text;
}

std::string WideJson() {
  const RepeaterDirectory dir = ReadRepeaterCsv(WideCsv());
  std::string text = "{\"count\":\"" + std::to_string(dir.entries.size()) + "\",\"results\":[";
  char row[400];
  for (size_t i = 0; i < dir.entries.size(); ++i) {
    const RepeaterEntry& e = dir.entries[i];
    std::snprintf(row, sizeof row,
                  "%s{\"Frequency\":\"%.5f\",\"Input Freq\":\"%.5f\",\"PL\":\"%s\",\"TSQ\":\"\","
                  "\"Nearest City\":\"%s\",\"State\":\"NM\",\"Lat\":\"%.5f\",\"Long\":\"%.5f\","
                  "\"Callsign\":\"%s\",\"Use\":\"OPEN\",\"Operational Status\":\"On-air\","
                  "\"FM Analog\":\"Yes\"}",
                  i ? "," : "", *e.output, *e.input, e.uplinkTone.c_str(), e.town.c_str(),
                  e.position->lat, e.position->lon, e.call.c_str());
    text += row;
  }
  return text + "]}";
}

// Five places across the region, in order.
RepeaterRequest Route() {
  RepeaterRequest request;
  request.route = {
      {33.3, -108.6}, {34.0, -107.5}, {35.08, -106.65}, {35.69, -105.94}, {36.4, -105.57}};
  request.radiusKm = 30;
  return request;
}

RadioData Data() {
  RadioData data(kEditionB);
  SetBand(data, 1);
  DefaultChannelTable(data);
  return data;
}

void BM_ReadRouteAndPlace(benchmark::State& state) {
  const std::string csv = WideCsv();
  const RadioData data = Data();
  const RepeaterRequest request = Route();
  int placed = 0, usable = 0;
  for (auto _ : state) {
    const RepeaterDirectory dir = ReadRepeaterCsv(csv);
    RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
    const ChannelTable table = PlaceRepeaters(data, dir, choice, request, true);
    benchmark::DoNotOptimize(table.records.data());
    placed = choice.placed;
    usable = choice.usable;
  }
  state.counters["usable"] = usable;
  state.counters["placed"] = placed;
  state.counters["bytes"] = static_cast<double>(csv.size());
}
BENCHMARK(BM_ReadRouteAndPlace)->Unit(benchmark::kMillisecond);

void BM_ReadCsv(benchmark::State& state) {
  const std::string csv = WideCsv();
  for (auto _ : state) {
    const RepeaterDirectory dir = ReadRepeaterCsv(csv);
    benchmark::DoNotOptimize(dir.entries.data());
  }
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_ReadJson(benchmark::State& state) {
  const QByteArray json = QByteArray::fromStdString(WideJson());
  for (auto _ : state) {
    const RepeaterDirectory dir = ReadRepeaterDirectory(json);
    benchmark::DoNotOptimize(dir.entries.data());
  }
}
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond);

void BM_ChooseAlongRoute(benchmark::State& state) {
  const RepeaterDirectory dir = ReadRepeaterCsv(WideCsv());
  const RadioData data = Data();
  const RepeaterRequest request = Route();
  for (auto _ : state) {
    RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
    benchmark::DoNotOptimize(choice.candidates.data());
  }
}
BENCHMARK(BM_ChooseAlongRoute)->Unit(benchmark::kMillisecond);

void BM_Place(benchmark::State& state) {
  const RepeaterDirectory dir = ReadRepeaterCsv(WideCsv());
  const RadioData data = Data();
  const RepeaterRequest request = Route();
  RepeaterChoice choice = ChooseRepeaters(dir, request, data.band, *data.profile);
  for (auto _ : state) {
    const ChannelTable table = PlaceRepeaters(data, dir, choice, request, true);
    benchmark::DoNotOptimize(table.records.data());
  }
}
BENCHMARK(BM_Place)->Unit(benchmark::kMillisecond);

// The window's drawing: 500 candidates around a route of five places,
// painted into an image of the drawing's usual size.
void BM_Draw500(benchmark::State& state) {
  const RepeaterDirectory dir = ReadRepeaterCsv(WideCsv());
  const RepeaterRequest request = Route();
  std::vector<RepeaterDrawing::Point> points;
  for (size_t i = 0; i < 500; ++i) points.push_back({*dir.entries[i].position, i % 3 != 0});
  RepeaterDrawing drawing;
  drawing.resize(360, 420);
  drawing.SetPicture(request.route, 120, points);
  QImage image(drawing.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    drawing.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_Draw500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd52l
