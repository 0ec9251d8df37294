#pragma once
// A program's radio side (document, scripted Ui, transfer engine, radio
// commands) wired to a simulated radio through the in-memory link, for the
// protocol tests. No windows: a Read or Write runs in an event loop of its own
// where the programs show the progress window, and the password step asks
// `passwordPrompt` where they open the password dialog (none: it fails, as
// after a wrong answer). The same transfers with the program's windows:
// tests/support/transfer_windows_fixture.h.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "radio-sim/simulated_radio.h"
#include "support/driven_clock.h"
#include "support/driven_link.h"
#include "support/memory_link.h"
#include "support/scripted_ui.h"

namespace kd52l::test {

// The texts the tests expect for the link's messages.
inline const char* const kLanguageFile =
    "[OTHER]\n"
    "101=OK\n"
    "102=Cancel\n"
    "2002=The serial port cannot be opened.\n"
    "2003=The radio does not answer.\n"
    "2004=Read finished.\n"
    "2005=Write finished.\n"
    "2006=Read failed.\n"
    "2007=Write failed.\n"
    "2008=Information read failed.\n"
    "3100=Radio password\n"
    "3101=Password:\n"
    "6716=VFO\n"
    "6717=Channels\n"
    "6718=Function settings\n"
    "6719=Power-on text\n"
    "6720=Scan settings\n"
    "7755=The radio kept asking for block 0x%1.\n"
    "7756=The radio holds part of each: write again.\n"
    "7757=These blocks hold: %1.\n"
    "7758=in-use list\n"
    "7759=scan list\n"
    "7760=other memory\n"
    "7761=Write again.\n";

inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// Fills the radio's memory as a radio holding these channels (besides the VFO
// and channel 1) would, and every byte no encoder writes with 0xA5, so that a
// block read by mistake, or one left out, shows in the image. Returns the
// blocks that hold data (the ones a full read must fetch).
inline std::vector<int> LoadRadio(SimulatedRadio& radio, const EditionProfile& profile,
                                  int16_t band,
                                  const std::vector<std::pair<int, double>>& channels) {
  RadioData source(profile);
  SetBand(source, band);
  DefaultChannelTable(source);
  for (const auto& [n, fre] : channels) SetChannelDefaults(source, n, fre);
  source.transferMode = kTransferWrite;
  source.blocks.ResetBlockMap(kTransferWrite);
  ClearCommData(source);
  EXPECT_TRUE(SetCommData(source).ok);
  radio.memory() = source.image;
  std::vector<int> blocks;
  for (int k = 0; k < kBlockCount; ++k) {
    if (source.blocks.marks[static_cast<size_t>(k)] == 1) {
      blocks.push_back(k * kBlockSize);
    } else {
      for (int i = 0; i < kBlockSize; ++i) radio.memory()[k * kBlockSize + i] = 0xA5;
    }
  }
  radio.SetPassword("");
  return blocks;
}

// The programs' own WaitTimer period.
inline constexpr int kRigWaitMs = 300;
// For tests that compare whole request logs: no time-out may ever strike.
inline constexpr int kPatientWaitMs = 3000;

// How the rig's time passes. Driven (the default): the rig's DrivenClock
// moves the link's delays and the engine's time-outs, so a time-out strikes
// only when nothing else can come first, however loaded the machine is.
// Real: the engine's WaitTimer and the link's delays run on the real clock.
enum class RigClock { Driven, Real };

struct EngineRig {
  explicit EngineRig(const EditionProfile& profile = kEditionA, int waitPeriodMs = kRigWaitMs,
                     RigClock clockKind = RigClock::Driven)
      : radio(SimulatedRadio::OptionsFor(profile)), link(radio) {
    QDir(dir.path()).mkpath("language");
    QFile file(dir.filePath("language/english.ini"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLanguageFile);
    file.close();
    app = std::make_unique<AppContext>(profile, dir.path(), ui);
    ui.ConfirmTransfers(app->messages);
    app->comPort = 3;
    const bool driven = clockKind == RigClock::Driven;
    engine = std::make_unique<TransferEngine>(
        *app, link,
        [](int port) { return port > 0 ? QStringLiteral("mem%1").arg(port) : QString(); },
        driven ? kDrivenTimerPeriodMs : waitPeriodMs);
    if (driven) {
      clock.Drive(*engine, waitPeriodMs);
      link.UseClock(&clock);
    }
    engine->SetPasswordPrompt([this] { return passwordPrompt ? passwordPrompt() : false; });
    // The shown progress, as the progress window's bar takes it: while the
    // transfer runs, each change, the bar of each transfer starting empty.
    QObject::connect(engine.get(), &TransferEngine::ProgressChanged, [this](int p) {
      if (!inTransfer_ || p == shownProgress_) return;
      shownProgress_ = p;
      progressValues.push_back(p);
    });
    commands = std::make_unique<RadioCommands>(*app, *engine, [this] { RunTransfer(); });
    WatchCommands();
    // A transfer that never ends would leave the test hanging: give up loudly instead.
    watchdog.setSingleShot(true);
    watchdog.setInterval(30000);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the transfer did not end";
      if (transferLoop_) transferLoop_->quit();
    });
    watchdog.start();
  }

  // Records the commands' hooks and the boxes shown in `calls`.
  void WatchCommands() {
    commands->hooks.takeSnapshot = [this] { calls.push_back("takeSnapshot"); };
    commands->hooks.showListByData = [this] { calls.push_back("showListByData"); };
    commands->hooks.showModelInfo = [this] { calls.push_back("showModelInfo"); };
    commands->hooks.saveOldGridData = [this] { calls.push_back("saveOldGridData"); };
    commands->hooks.askUnsavedChanges = [this] { calls.push_back("askUnsavedChanges"); };
    ui.onShow = [this](const ShownBox& box) {
      calls.push_back("box:" + box.text.toStdString());
      portOpenAtBox.push_back(link.IsOpen());
      if (onBox) onBox(box);
    };
  }

  // Where the programs run a Read or Write behind the progress window: starts
  // it from the event loop and returns when it has ended.
  void RunTransfer() {
    ++progressWatcher.shown;
    QEventLoop loop;
    QObject::connect(engine.get(), &TransferEngine::TransferEnding, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, engine.get(), [this] { engine->SendProgram(); });
    inTransfer_ = true;
    shownProgress_ = -1;
    transferLoop_ = &loop;
    loop.exec();
    transferLoop_ = nullptr;
    inTransfer_ = false;
  }

  // Radio requests, in the radio's own log form.
  std::vector<std::string> Log() const { return radio.log(); }
  int Count(const std::string& frame) const {
    int n = 0;
    for (const auto& f : radio.log()) n += (f == frame);
    return n;
  }
  QStringList Texts() const { return ui.Texts(); }
  QString Msg(int n) const { return app->messages.Message(n); }
  RadioData& data() { return app->data; }

  // Runs the model-information read and waits for it to end.
  bool ReadInfo() {
    finished = 0;
    QSignalSpy spy(engine.get(), &TransferEngine::TransferFinished);
    commands->ReadRMGDataFromRadio();
    if (spy.isEmpty() && !spy.wait(20000)) return false;
    finished = spy.takeFirst().at(1).toBool() ? 1 : -1;
    return true;
  }

  // Runs the command of a transfer mode (1 Read, 2 Write, 3 the information
  // read) until the transfer has ended.
  void Run(int mode) {
    if (mode == kTransferRead) commands->mnuProRead_Click();
    if (mode == kTransferWrite) commands->MnuProWrite_Click();
    if (mode == kTransferInfo) {
      EXPECT_TRUE(ReadInfo());
    }
  }

  QTemporaryDir dir;
  ScriptedUi ui;
  std::unique_ptr<AppContext> app;
  SimulatedRadio radio;
  DrivenClock clock;  // declared before the link and engine that use it
  MemoryLink link;
  std::unique_ptr<TransferEngine> engine;
  std::unique_ptr<RadioCommands> commands;
  // How many transfers ran where the programs show the progress window.
  struct {
    int shown = 0;
  } progressWatcher;
  std::function<bool()> passwordPrompt;  // the password dialog's part
  QTimer watchdog;

  std::vector<std::string> calls;  // hooks and boxes, in the order they happened
  std::vector<bool> portOpenAtBox;
  std::vector<int> progressValues;
  std::function<void(const ShownBox&)> onBox;
  int finished = 0;

 private:
  bool inTransfer_ = false;
  int shownProgress_ = -1;
  QEventLoop* transferLoop_ = nullptr;
};

// Plan helpers for MemoryLink: the radio-log name of a frame the program sent.
inline std::string FrameName(const QByteArray& sent) {
  if (sent == "PROGRAM") return "PROGRAM";
  if (sent == "END") return "END";
  if (sent.size() == 1 && sent.at(0) == 0x02) return "ID";
  if (sent.size() >= 4 && (sent.at(0) == 'R' || sent.at(0) == 'W')) {
    const int address = static_cast<uint8_t>(sent.at(1)) << 8 | static_cast<uint8_t>(sent.at(2));
    return std::string(1, sent.at(0)) + " " +
           QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper().toStdString();
  }
  return "?";
}

// A delivery plan that withholds the radio's reply to the first `times` sends
// of each named frame (the echo still arrives), as a radio that missed them would.
inline MemoryLink::DeliveryPlan DropReplies(std::map<std::string, int> times) {
  auto left = std::make_shared<std::map<std::string, int>>(std::move(times));
  return [left](const QByteArray& sent, const QByteArray& echo, const QByteArray& reply) {
    auto it = left->find(FrameName(sent));
    if (it != left->end() && it->second > 0) {
      --it->second;
      return QList<MemoryLink::Chunk>{{echo, 0}};
    }
    return QList<MemoryLink::Chunk>{{echo + reply, 0}};
  };
}

}  // namespace kd52l::test
