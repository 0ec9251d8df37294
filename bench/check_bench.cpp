// The connection check against the simulated radio on a pseudo-terminal at
// 9600 baud: the time from its start to its report with a good radio (target:
// at most 1.5 s) and with a silent one (at most 2 s: it must not wait through
// a transfer's whole Retry cycle). With an adapter that holds every reply
// back by 16 ms (radio-sim --latency 16, FTDI's default latency timer), the
// time of a full read next to the time the check predicts for it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "../tests/support/e2e_radio_memory.h"
#include "core/app_context.h"
#include "core/settings_file.h"
#include "core/ui.h"
#include "dialogs/transfer_windows.h"
#include "link/connection_check.h"
#include "link/port_list.h"
#include "link/qt_serial_link.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/bench_ui.h"

namespace kd52l {
namespace {

// A radio of edition B with every channel in use, on its pseudo-terminal.
class Radio {
 public:
  Radio(bool silent, int latencyMs)
      : radio_(SimulatedRadio::OptionsFor(kEditionB)),
        endpoint_(
            [this](uint8_t byte) {
              const RadioOutput out = radio_.Respond(std::span<const uint8_t>(&byte, 1));
              return PtyAnswer{out.echo, out.reply};
            },
            PtyEndpointOptions{true, 9600, 100, latencyMs}, [this] { radio_.DropPartialFrame(); }) {
    radio_.memory() = e2e::FullEditionBMemory();
    radio_.options().silent = silent;
    std::string error;
    started_ = endpoint_.Start(&error);
  }
  bool Started() const { return started_; }
  QString Device() const { return QString::fromStdString(endpoint_.DevicePath()); }

 private:
  SimulatedRadio radio_;
  PtyEndpoint endpoint_;
  bool started_ = false;
};

// Runs one check; returns its seconds from start to report.
double RunCheck(const QString& device, CheckedRadio* radio, bool* passed) {
  AgreeingUi ui;
  AppContext app(kEditionB, QStringLiteral(KD52L_BIN_DIR), ui);
  QtSerialLink link;
  ConnectionCheckSetup setup;
  setup.port = {99, device, {}};
  setup.profile = &kEditionB;
  ConnectionCheck check(app.messages, link, setup);
  QEventLoop loop;
  QObject::connect(&check, &ConnectionCheck::Finished, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  check.Start();
  if (check.Running()) loop.exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (radio) *radio = check.radio();
  if (passed) *passed = check.AllPassed();
  return seconds;
}

void BM_CheckReport(benchmark::State& state) {
  const bool silent = state.range(0) != 0;
  Radio radio(silent, 0);
  if (!radio.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  for (auto _ : state) {
    bool passed = false;
    const double seconds = RunCheck(radio.Device(), nullptr, &passed);
    state.SetIterationTime(seconds);
    if (passed == silent) {
      state.SkipWithError(silent ? "the silent radio passed" : "the good radio failed");
      return;
    }
    state.counters["report_s"] = seconds;
    state.counters["target_s"] = silent ? 2.0 : 1.5;
  }
}

// The full read through the program's own transfer path.
double FullReadSeconds(const QString& device, bool* ok) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("language"));
  const QString settings = SettingsFilePath(dir.path());
  WritePortMapEntry(settings, 99, device);
  AgreeingUi ui;
  AppContext app(kEditionB, dir.path(), ui);
  app.comPort = 99;
  QtSerialLink link;
  TransferEngine engine(
      app, link, [settings](int n) { return DevicePathForPort(n, settings); }, 300);
  const auto commands = MakeRadioCommandsWithWindows(app, engine, nullptr);
  bool succeeded = false;
  QObject::connect(&engine, &TransferEngine::TransferFinished,
                   [&succeeded](int, bool success) { succeeded = success; });
  QElapsedTimer clock;
  clock.start();
  commands->mnuProRead_Click();
  *ok = succeeded;
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void BM_FullReadPredicted(benchmark::State& state) {
  const int latencyMs = static_cast<int>(state.range(0));
  Radio radio(false, latencyMs);
  if (!radio.Started()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  for (auto _ : state) {
    CheckedRadio found;
    bool passed = false;
    const double checkSeconds = RunCheck(radio.Device(), &found, &passed);
    const double predicted = ConnectionCheck::PredictFullReadSeconds(found.overheadMs);
    bool ok = false;
    const double seconds = FullReadSeconds(radio.Device(), &ok);
    state.SetIterationTime(seconds);
    if (!passed || !ok) {
      state.SkipWithError("the check or the read failed");
      return;
    }
    state.counters["check_s"] = checkSeconds;
    state.counters["exchange_ms"] = found.roundTripMs;
    state.counters["exchange_wire_ms"] = found.wireMs;
    state.counters["overhead_ms"] = found.overheadMs;
    state.counters["read_s"] = seconds;
    state.counters["predicted_read_s"] = predicted;
    state.counters["predicted_over_read"] = predicted / seconds;
  }
}

// Argument: 0 a good radio, 1 a silent one.
BENCHMARK(BM_CheckReport)
    ->ArgName("silent")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Argument: the adapter's latency in ms.
BENCHMARK(BM_FullReadPredicted)
    ->ArgName("latency_ms")
    ->Arg(16)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd52l
