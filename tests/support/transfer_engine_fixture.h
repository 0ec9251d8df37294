#pragma once
// A program (document, scripted Ui, transfer engine, radio commands) wired to a
// simulated radio through the in-memory link, for the protocol tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_progress.h"
#include "dialogs/transfer_windows.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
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
    "3101=Password:\n";

inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// Calls `onShow` whenever a top-level window with the given object name is
// about to be shown; the tests use it to drive the modal windows the commands open.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(QString objectName) : name_(std::move(objectName)) {
    qApp->installEventFilter(this);
  }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }
  std::function<void(QWidget*)> onShow;
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        watched->objectName() == name_) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) {
        ++shown;
        if (onShow) onShow(w);
      }
    }
    return false;
  }

 private:
  QString name_;
};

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
    commands = MakeRadioCommandsWithWindows(*app, *engine, nullptr);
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
    progressWatcher.onShow = [this](QWidget* w) {
      auto* bar = w->findChild<QProgressBar*>("ProgressBar1");
      QObject::connect(bar, &QProgressBar::valueChanged,
                       [this](int v) { progressValues.push_back(v); });
    };
    // A transfer that never ends would leave the modal progress window open
    // and the test hanging: give up loudly instead.
    watchdog.setSingleShot(true);
    watchdog.setInterval(30000);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      ADD_FAILURE() << "the transfer did not end";
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<FrmProgress*>(w)) p->Unload();
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      }
    });
    watchdog.start();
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
  ShowWatcher progressWatcher{"FrmProgress"};
  QTimer watchdog;

  std::vector<std::string> calls;  // hooks and boxes, in the order they happened
  std::vector<bool> portOpenAtBox;
  std::vector<int> progressValues;
  std::function<void(const ShownBox&)> onBox;
  int finished = 0;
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

// Types `text` into the password dialog and presses OK, or presses Cancel when
// `text` is null, once the dialog's own event loop runs.
inline void AnswerPasswordDialog(QWidget* dialog, std::optional<QString> text) {
  QTimer::singleShot(0, dialog, [dialog, text] {
    auto* edit = dialog->findChild<QLineEdit*>("Text1");
    if (text) {
      edit->clear();
      QTest::keyClicks(edit, *text);
      QTest::mouseClick(dialog->findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
    } else {
      QTest::mouseClick(dialog->findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
    }
  });
}

}  // namespace kd52l::test
