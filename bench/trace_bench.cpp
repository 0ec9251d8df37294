// What the transfer log costs: one read exchange logged (the 4-byte request,
// then its echo and the 22-byte block reply), against the wire time of that
// exchange at 9600 baud (30 bytes on the receive line, about 31 ms); and the
// text of a logged full read (about 1000 exchanges), as Save Connection Log
// and --trace write it.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include "link/transfer_trace.h"

namespace kd52l {
namespace {

QByteArray Request(int address) {
  QByteArray r(4, '\0');
  r[0] = 'R';
  r[1] = static_cast<char>(address >> 8);
  r[2] = static_cast<char>(address & 0xFF);
  r[3] = 16;
  return r;
}

QByteArray Reply(int address) {
  QByteArray r = Request(address);
  r[0] = 'W';
  r += QByteArray(16, '\x5A');
  r += QByteArray("\x33\x06", 2);
  return r;
}

void BM_LogOneReadExchange(benchmark::State& state) {
  TransferLog log(5);
  log.TransferStarted(QStringLiteral("read"), QStringLiteral("/dev/ttyUSB0"));
  int address = 0;
  for (auto _ : state) {
    const QByteArray request = Request(address);
    log.BytesSent(request);
    log.BytesReceived(request + Reply(address));
    address = (address + 16) & 0x3FFF;
  }
  state.counters["wire_us_per_exchange"] = 30.0 * 10.0 / 9600.0 * 1e6;
}
BENCHMARK(BM_LogOneReadExchange)->Unit(benchmark::kMicrosecond);

void BM_TextOfAFullRead(benchmark::State& state) {
  TransferLog log(5);
  log.TransferStarted(QStringLiteral("read"), QStringLiteral("/dev/ttyUSB0"));
  for (int address = 0; address < 0x4000; address += 16) {
    log.BytesSent(Request(address));
    log.BytesReceived(Request(address) + Reply(address));
  }
  log.TransferEnded(true);
  qsizetype size = 0;
  for (auto _ : state) {
    const QString text = log.Text();
    size = text.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["characters"] = static_cast<double>(size);
}
BENCHMARK(BM_TextOfAFullRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd52l
