// kd52l-cli batch write of a full 199-channel data file into four simulated
// radios at once (and batch verify of the same file against them), each on its own pseudo-terminal
// with the line timing of a 9600-baud cable, through the batch's own code (one transfer engine per
// port in one event loop).
//
// The figure that matters is wire_ratio: the wall time divided by the time
// the bytes on ONE radio's receive line (the cable's echo and the radio's
// replies) need at 10 bits a byte. 1.00 is four radios in exactly the time
// the wire needs for one; the single-radio run beside it shows the same
// figure for one radio alone.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <clocale>
#include <memory>
#include <vector>

#include "../tests/support/e2e_radio_memory.h"
#include "cli/batch.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "files/data_file.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"

namespace kd52l {
namespace {

// One radio behind its cable.
class Radio {
 public:
  explicit Radio(const RadioImage& infoFrom)
      : radio_(SimulatedRadio::OptionsFor(kEditionB)),
        endpoint_(
            [this](uint8_t byte) {
              const RadioOutput out = radio_.Respond(std::span<const uint8_t>(&byte, 1));
              return PtyAnswer{out.echo, out.reply};
            },
            PtyEndpointOptions{true, 9600, 100}, [this] { radio_.DropPartialFrame(); }),
        infoFrom_(infoFrom) {
    std::string error;
    started_ = endpoint_.Start(&error);
  }

  bool Started() const { return started_; }
  QString Device() const { return QString::fromStdString(endpoint_.DevicePath()); }
  uint64_t ReceiveLineBytes() const { return endpoint_.BytesToProgram(); }

  // A radio fresh from the box: blank but for its model information.
  void Blank() {
    const auto lock = endpoint_.Lock();
    radio_.memory() = RadioImage{};
    for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; ++a)
      radio_.memory()[a] = infoFrom_[a];
  }
  // A radio that was given the fleet's data.
  void Load(const RadioImage& memory) {
    const auto lock = endpoint_.Lock();
    radio_.memory() = memory;
  }
  bool Holds(const RadioImage& memory, const std::vector<int>& blocks) {
    const auto lock = endpoint_.Lock();
    for (int address : blocks) {
      for (int i = 0; i < kBlockSize; ++i) {
        if (radio_.memory()[address + i] != memory[address + i]) return false;
      }
    }
    return true;
  }

 private:
  SimulatedRadio radio_;
  PtyEndpoint endpoint_;
  RadioImage infoFrom_;
  bool started_ = false;
};

// The fleet's data file from `memory` at `path`, and `count` radios on their
// pseudo-terminals; false (the benchmark skipped with the reason) when
// either cannot be made.
bool SetUpFleet(benchmark::State& state, const RadioImage& memory, int count, const QString& path,
                std::vector<std::unique_ptr<Radio>>& radios) {
  RadioData records(kEditionB);
  records.image = memory;
  SetBand(records, 1);
  GetCommData(records);
  records.dataFileName = path.toStdString();
  if (WriteDataFile(records) != DataFileResult::Ok) {
    state.SkipWithError("cannot write the data file");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    radios.push_back(std::make_unique<Radio>(memory));
    if (!radios.back()->Started()) {
      state.SkipWithError("no pseudo-terminal");
      return false;
    }
  }
  return true;
}

void BM_BatchWrite(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const RadioImage memory = e2e::FullEditionBMemory();
  const std::vector<int> written = e2e::BlocksAWrite(memory);
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  std::vector<std::unique_ptr<Radio>> radios;
  if (!SetUpFleet(state, memory, count, data, radios)) return;
  QStringList words{QStringLiteral("batch"), QStringLiteral("write"), data,
                    QStringLiteral("--edition"), QStringLiteral("b")};
  for (const auto& radio : radios) words << QStringLiteral("--port") << radio->Device();
  const cli::CliOptions options = cli::ParseCommandLine(words).options;
  cli::CliEnvironment env;
  env.programFolder = env.messagesFolder = env.dataFolder = QStringLiteral(KD52L_BIN_DIR);
  cli::BatchOutput output;
  output.err = [](const QByteArray&) {};
  output.out = [](const QByteArray&) {};

  for (auto _ : state) {
    std::vector<uint64_t> before;
    for (const auto& radio : radios) {
      radio->Blank();
      before.push_back(radio->ReceiveLineBytes());
    }
    QElapsedTimer clock;
    clock.start();
    const int status = cli::RunBatch(options, env, output);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (status != cli::kExitOk) {
      state.SkipWithError("the batch did not succeed");
      return;
    }
    // The bound: the busiest radio's receive line alone.
    uint64_t lineBytes = 0;
    for (size_t i = 0; i < radios.size(); ++i) {
      if (!radios[i]->Holds(memory, written)) {
        state.SkipWithError("a radio does not hold the data");
        return;
      }
      lineBytes = std::max(lineBytes, radios[i]->ReceiveLineBytes() - before[i]);
    }
    const double wireSeconds = static_cast<double>(lineBytes) * 10.0 / 9600.0;
    state.counters["radios"] = count;
    state.counters["blocks_per_radio"] = static_cast<double>(written.size());
    state.counters["wire_s"] = wireSeconds;
    state.counters["wire_ratio"] = seconds / wireSeconds;
  }
}

// kd52l-cli batch verify of the same file against radios that all hold it:
// each radio is read as Read reads it and compared. wire_ratio is the wall
// time over the read wire time of the busiest radio (the target for four
// radios: at most 1.10, i.e. the reads overlap completely).
void BM_BatchVerify(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const RadioImage memory = e2e::FullEditionBMemory();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  std::vector<std::unique_ptr<Radio>> radios;
  if (!SetUpFleet(state, memory, count, data, radios)) return;
  for (auto& radio : radios) radio->Load(memory);
  QStringList words{QStringLiteral("batch"), QStringLiteral("verify"), data,
                    QStringLiteral("--edition"), QStringLiteral("b")};
  for (const auto& radio : radios) words << QStringLiteral("--port") << radio->Device();
  const cli::CliOptions options = cli::ParseCommandLine(words).options;
  cli::CliEnvironment env;
  env.programFolder = env.messagesFolder = env.dataFolder = QStringLiteral(KD52L_BIN_DIR);
  cli::BatchOutput output;
  QByteArray said;
  output.err = [&said](const QByteArray& text) { said += text; };
  output.out = [&said](const QByteArray& text) { said += text; };

  for (auto _ : state) {
    std::vector<uint64_t> before;
    for (const auto& radio : radios) before.push_back(radio->ReceiveLineBytes());
    said.clear();
    QElapsedTimer clock;
    clock.start();
    const int status = cli::RunBatch(options, env, output);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    if (status != cli::kExitOk) {
      state.SkipWithError(("not every radio matched: " + said.toStdString()).c_str());
      return;
    }
    uint64_t lineBytes = 0;
    for (size_t i = 0; i < radios.size(); ++i)
      lineBytes = std::max(lineBytes, radios[i]->ReceiveLineBytes() - before[i]);
    const double wireSeconds = static_cast<double>(lineBytes) * 10.0 / 9600.0;
    state.counters["radios"] = count;
    state.counters["read_wire_s"] = wireSeconds;
    state.counters["wall_s"] = seconds;
    state.counters["wire_ratio"] = seconds / wireSeconds;
  }
}

// Argument: the number of radios; one run each (about ten seconds of wire).
BENCHMARK(BM_BatchWrite)
    ->ArgName("radios")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchVerify)
    ->ArgName("radios")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd52l
