// A full read and a full write of a radio with all 199 channels in use,
// through the program's own transfer path (QSerialPort, the transfer engine,
// the radio commands) and a simulated radio on a pseudo-terminal.
//
// With the line timing of a 9600-baud cable the figure that matters is
// wire_ratio: the wall time divided by the time the bytes on the program's
// receive line (the cable's echo and the radio's replies) need at 10 bits a
// byte. 1.00 would be a program that never keeps the radio waiting. Without
// line timing the figure is blocks per second: the program's own cost.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "../tests/support/e2e_radio_memory.h"
#include "core/app_context.h"
#include "core/settings_file.h"
#include "core/ui.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_progress.h"
#include "dialogs/transfer_windows.h"
#include "link/port_list.h"
#include "link/qt_serial_link.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "model/comm_data.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/bench_ui.h"

namespace kd52l {
namespace {

// The radio on its pseudo-terminal and the program on the other end.
class Rig {
 public:
  explicit Rig(bool lineTiming)
      : memory_(e2e::FullEditionBMemory()),
        radio_(SimulatedRadio::OptionsFor(kEditionB)),
        endpoint_(
            [this](uint8_t byte) {
              const RadioOutput out = radio_.Respond(std::span<const uint8_t>(&byte, 1));
              return PtyAnswer{out.echo, out.reply};
            },
            PtyEndpointOptions{lineTiming, 9600, 100}, [this] { radio_.DropPartialFrame(); }) {
    radio_.memory() = memory_;
    std::string error;
    started_ = endpoint_.Start(&error);
    QDir().mkpath(dir_.filePath("language"));
    const QString settings = SettingsFilePath(dir_.path());
    WritePortMapEntry(settings, 99, QString::fromStdString(endpoint_.DevicePath()));
    app_ = std::make_unique<AppContext>(kEditionB, dir_.path(), ui_);
    app_->comPort = 99;
    engine_ = std::make_unique<TransferEngine>(
        *app_, link_, [settings](int n) { return DevicePathForPort(n, settings); }, 300);
    commands_ = MakeRadioCommandsWithWindows(*app_, *engine_, nullptr);
    QObject::connect(engine_.get(), &TransferEngine::TransferFinished,
                     [this](int, bool success) { succeeded_ = success; });
  }

  bool Started() const { return started_; }
  // The write reads its blocks back (and the read reads twice) before it reports.
  void SetVerify(bool on) {
    commands_->SetVerifyAfterWrite(on);
    commands_->SetVerifyAfterRead(on);
  }
  uint64_t ReceiveLineBytes() const { return endpoint_.BytesToProgram(); }
  const RadioImage& Memory() const { return memory_; }

  bool Read() {
    succeeded_ = false;
    commands_->mnuProRead_Click();
    return succeeded_ && app_->data.image.bytes == ImageARead();
  }

  // The program's records hold the radio's data, as after a read.
  void LoadRecords() {
    app_->data.image = memory_;
    GetCommData(app_->data);
  }

  bool Write() {
    succeeded_ = false;
    {
      const auto lock = endpoint_.Lock();
      radio_.memory() = RadioImage{};
      for (int a = 0x3D00; a < 0x3E00; ++a) radio_.memory()[a] = memory_[a];
    }
    commands_->MnuProWrite_Click();
    const auto lock = endpoint_.Lock();
    for (int address : e2e::BlocksAWrite(memory_)) {
      for (int i = 0; i < kBlockSize; ++i) {
        if (radio_.memory()[address + i] != memory_[address + i]) return false;
      }
    }
    return succeeded_;
  }

 private:
  std::array<uint8_t, kImageSize> ImageARead() const {
    RadioImage expected;
    for (int address : e2e::BlocksARead(memory_)) {
      for (int i = 0; i < kBlockSize; ++i) expected[address + i] = memory_[address + i];
    }
    return expected.bytes;
  }

  RadioImage memory_;
  SimulatedRadio radio_;
  PtyEndpoint endpoint_;
  bool started_ = false;
  bool succeeded_ = false;
  QTemporaryDir dir_;
  AgreeingUi ui_;
  QtSerialLink link_;
  std::unique_ptr<AppContext> app_;
  std::unique_ptr<TransferEngine> engine_;
  std::unique_ptr<RadioCommands> commands_;
};

void Report(benchmark::State& state, double seconds, uint64_t lineBytes, size_t blocks,
            bool lineTiming) {
  const double wireSeconds = static_cast<double>(lineBytes) * 10.0 / 9600.0;
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["rx_bytes"] = static_cast<double>(lineBytes);
  state.counters["blocks_per_s"] = static_cast<double>(blocks) / seconds;
  if (lineTiming) {
    state.counters["wire_s"] = wireSeconds;
    state.counters["wire_ratio"] = seconds / wireSeconds;
  }
}

void BM_FullRead(benchmark::State& state) {
  const bool lineTiming = state.range(0) != 0;
  Rig rig(lineTiming);
  if (!rig.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const size_t blocks = e2e::BlocksARead(rig.Memory()).size();
  for (auto _ : state) {
    const uint64_t before = rig.ReceiveLineBytes();
    QElapsedTimer clock;
    clock.start();
    const bool ok = rig.Read();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (!ok) {
      state.SkipWithError("the read did not bring the radio's data");
      return;
    }
    Report(state, seconds, rig.ReceiveLineBytes() - before, blocks, lineTiming);
  }
}

void BM_FullWrite(benchmark::State& state) {
  const bool lineTiming = state.range(0) != 0;
  Rig rig(lineTiming);
  if (!rig.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  rig.LoadRecords();
  const size_t blocks = e2e::BlocksAWrite(rig.Memory()).size();
  for (auto _ : state) {
    const uint64_t before = rig.ReceiveLineBytes();
    QElapsedTimer clock;
    clock.start();
    const bool ok = rig.Write();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (!ok) {
      state.SkipWithError("the write did not give the radio the data");
      return;
    }
    Report(state, seconds, rig.ReceiveLineBytes() - before, blocks, lineTiming);
  }
}

// A full write with its read-back, and a read read twice: wire_ratio is the
// wall time over the wire time of everything both transfers move (the
// target: at most 1.03).
void BM_FullWriteVerified(benchmark::State& state) {
  const bool lineTiming = state.range(0) != 0;
  Rig rig(lineTiming);
  if (!rig.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  rig.LoadRecords();
  rig.SetVerify(true);
  const size_t blocks = 2 * e2e::BlocksAWrite(rig.Memory()).size();
  for (auto _ : state) {
    const uint64_t before = rig.ReceiveLineBytes();
    QElapsedTimer clock;
    clock.start();
    const bool ok = rig.Write();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (!ok) {
      state.SkipWithError("the verified write did not give the radio the data");
      return;
    }
    Report(state, seconds, rig.ReceiveLineBytes() - before, blocks, lineTiming);
  }
}

void BM_FullReadVerified(benchmark::State& state) {
  const bool lineTiming = state.range(0) != 0;
  Rig rig(lineTiming);
  if (!rig.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  rig.SetVerify(true);
  const size_t blocks = 2 * e2e::BlocksARead(rig.Memory()).size();
  for (auto _ : state) {
    const uint64_t before = rig.ReceiveLineBytes();
    QElapsedTimer clock;
    clock.start();
    const bool ok = rig.Read();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (!ok) {
      state.SkipWithError("the verified read did not bring the radio's data");
      return;
    }
    Report(state, seconds, rig.ReceiveLineBytes() - before, blocks, lineTiming);
  }
}

// Argument: 1 with 9600-baud line timing (one run: about ten seconds each),
// 0 without.
BENCHMARK(BM_FullRead)
    ->ArgName("timing")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRead)
    ->ArgName("timing")
    ->Arg(0)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWrite)
    ->ArgName("timing")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWrite)
    ->ArgName("timing")
    ->Arg(0)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FullWriteVerified)
    ->ArgName("timing")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWriteVerified)
    ->ArgName("timing")
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReadVerified)
    ->ArgName("timing")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd52l
