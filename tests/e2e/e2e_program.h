#pragma once
// The program's own transfer path for end-to-end runs: the port list and its
// port map, QtSerialLink over a real QSerialPort, the transfer engine and the
// radio commands, with a scripted Ui answering the questions. The radio sits
// on the other end of a pseudo-terminal: a SimulatedRadio served from a
// thread in this process (PtyRadio), or the radio-sim program.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/settings_file.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_progress.h"
#include "dialogs/transfer_windows.h"
#include "link/port_list.h"
#include "link/qt_serial_link.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/scripted_ui.h"

namespace kd52l::e2e {

// Texts the tests look for, one per message.
inline constexpr const char* kLanguageFile =
    "[OTHER]\r\n101=OK\r\n102=Cancel\r\n"
    "2002=PORT CANNOT OPEN\r\n2003=RADIO DOES NOT ANSWER\r\n2004=READ OK\r\n2005=WRITE OK\r\n"
    "2006=READ FAILED\r\n2007=WRITE FAILED\r\n2008=INFO FAILED\r\n"
    "6401=VERIFY\r\n6402=BLOCKS DIFFER:\r\n6403=NOT READ BACK\r\n6404=ALL %1 MATCH\r\n"
    "6716=VFO\r\n6717=CHANNELS\r\n6718=OPTIONS\r\n6719=POWER-ON TEXT\r\n6720=SCAN\r\n"
    "7755=ASKED AGAIN FOR 0x%1\r\n7756=PART NEW, PART OLD: WRITE AGAIN\r\n7757=THEY HOLD: %1\r\n"
    "7758=IN USE\r\n7759=SCANNED\r\n7760=OTHER\r\n7761=WRITE AGAIN\r\n";

inline constexpr int kSimulatorPort = 99;

class ProgramUnderTest {
 public:
  // A program folder of its own whose settings file maps COM99 to `device`
  // (when one is given) and has chosen that port. `waitPeriodMs` is
  // WaitTimer's period.
  ProgramUnderTest(const EditionProfile& profile, const QString& device, int waitPeriodMs = 300) {
    QDir().mkpath(dir_.filePath("language"));
    QFile language(dir_.filePath("language/english.ini"));
    if (language.open(QIODevice::WriteOnly)) language.write(kLanguageFile);
    language.close();
    settings_ = SettingsFilePath(dir_.path());
    WriteSetting(settings_, "language", "IsFirstRun", "0");
    WriteSetting(settings_, "language", "comPort", QString::number(kSimulatorPort));
    if (!device.isEmpty()) WritePortMapEntry(settings_, kSimulatorPort, device);

    app = std::make_unique<AppContext>(profile, dir_.path(), ui);

    ui.ConfirmTransfers(app->messages);
    app->comPort = kSimulatorPort;
    const QString settings = settings_;
    engine = std::make_unique<TransferEngine>(
        *app, link, [settings](int n) { return DevicePathForPort(n, settings); }, waitPeriodMs);
    commands = MakeRadioCommandsWithWindows(*app, *engine, nullptr);
  }

  const QString& SettingsFile() const { return settings_; }

 private:
  QTemporaryDir dir_;
  QString settings_;

 public:
  test::ScriptedUi ui;
  QtSerialLink link;
  std::unique_ptr<AppContext> app;
  std::unique_ptr<TransferEngine> engine;
  std::unique_ptr<RadioCommands> commands;
};

// A SimulatedRadio served on a pseudo-terminal from a thread of this process.
class PtyRadio {
 public:
  explicit PtyRadio(SimulatedRadioOptions options, bool lineTiming = false)
      : radio(std::move(options)),
        endpoint_(
            [this](uint8_t byte) {
              const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
              return PtyAnswer{out.echo, out.reply};
            },
            PtyEndpointOptions{lineTiming, 9600, 100}, [this] { radio.DropPartialFrame(); }) {}

  bool Start(std::string* error) { return endpoint_.Start(error); }
  void Stop() { endpoint_.Stop(); }
  QString Device() const { return QString::fromStdString(endpoint_.DevicePath()); }
  PtyEndpoint& endpoint() { return endpoint_; }
  // Hold while looking at `radio` during a transfer.
  std::unique_lock<std::mutex> Lock() { return endpoint_.Lock(); }

  SimulatedRadio radio;

 private:
  PtyEndpoint endpoint_;
};

}  // namespace kd52l::e2e
