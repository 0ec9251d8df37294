// The connection check, step by step: the system's side from folders built
// here (a copy of the parts of /sys, /proc, /run and the lock folder the check
// reads), the line's side against the simulated radio on a real
// pseudo-terminal, in both languages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/app_context.h"
#include "core/message_table.h"
#include "link/connection_check.h"
#include "link/link_messages.h"
#include "link/qt_serial_link.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "model/edition_profile.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/scripted_ui.h"
#include "support/terminal_holder.h"

namespace kd52l {
namespace {

// The program folder of the build: the shipped language files.
QString ProgramFolder() {
  return QStringLiteral(KD52L_BIN_DIR);
}

// A system's folders, built file by file.
class FakeSystem {
 public:
  FakeSystem() { EXPECT_TRUE(dir_.isValid()); }
  QString Root() const { return dir_.path(); }
  QString P(const QString& absolute) const { return dir_.path() + absolute; }

  void Write(const QString& absolute, const QByteArray& text) {
    QDir().mkpath(QFileInfo(P(absolute)).path());
    QFile f(P(absolute));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void Link(const QString& absolute, const QString& target) {
    QDir().mkpath(QFileInfo(P(absolute)).path());
    ASSERT_TRUE(QFile::link(target, P(absolute))) << absolute.toStdString();
  }
  // /dev/<tty> as a terminal device everybody may use.
  void Device(const QString& tty) {
    Link(QStringLiteral("/dev/") + tty, QStringLiteral("/dev/null"));
  }

  // A USB serial adapter with its port `tty`, as sysfs lays it out.
  void Adapter(const QString& tty, const char* vendor, const char* product, const char* driver,
               const char* productText, int latencyMs = -1) {
    const QString usb = QStringLiteral("/sys/devices/pci0000:00/usb1/1-1");
    Write(usb + "/idVendor", vendor);
    Write(usb + "/idProduct", product);
    Write(usb + "/product", productText);
    const QString port = usb + "/1-1:1.0/" + tty;
    QDir().mkpath(P(port));
    QDir().mkpath(P(QStringLiteral("/sys/bus/usb-serial/drivers/") + driver));
    Link(port + "/driver", P(QStringLiteral("/sys/bus/usb-serial/drivers/") + driver));
    Link(usb + "/1-1:1.0/driver", P(QStringLiteral("/sys/bus/usb/drivers/") + driver));
    if (latencyMs >= 0) Write(port + "/latency_timer", QByteArray::number(latencyMs) + "\n");
    Write("/sys/class/tty/" + tty + "/dev", "188:0\n");
    Link("/sys/class/tty/" + tty + "/device", P(port));
    Device(tty);
  }
  // A USB adapter plugged in that no driver took.
  void UnboundAdapter(const char* vendor, const char* product, const char* productText) {
    const QString usb = QStringLiteral("/sys/devices/pci0000:00/usb1/1-2");
    Write(usb + "/idVendor", vendor);
    Write(usb + "/idProduct", product);
    Write(usb + "/product", productText);
    QDir().mkpath(P(usb + "/1-2:1.0"));
    Link("/sys/bus/usb/devices/1-2", P(usb));
  }
  void Process(qint64 pid, const char* program) {
    Write(QStringLiteral("/proc/%1/comm").arg(pid), QByteArray(program) + "\n");
    Write(QStringLiteral("/proc/%1/cmdline").arg(pid), QByteArray(program) + '\0');
  }

 private:
  QTemporaryDir dir_;
};

// Runs a check to its end (bounded) and returns it.
std::unique_ptr<ConnectionCheck> RunCheck(const MessageTable& messages, SerialLink& link,
                                          ConnectionCheckSetup setup) {
  auto check = std::make_unique<ConnectionCheck>(messages, link, std::move(setup));
  QSignalSpy finished(check.get(), &ConnectionCheck::Finished);
  check->Start();
  if (check->Running()) {
    EXPECT_TRUE(finished.wait(10000));
  }
  EXPECT_FALSE(check->Running());
  EXPECT_EQ(finished.count(), 1);
  return check;
}

// True when `text` is `message` with its placeholders filled in.
bool FromMessage(const QString& text, const QString& message) {
  static const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
  QString pattern;
  const QStringList pieces = message.split(placeholder);
  for (int i = 0; i < pieces.size(); ++i) {
    if (i > 0) pattern += QStringLiteral("(.*)");
    pattern += QRegularExpression::escape(pieces[i]);
  }
  return !message.isEmpty() && QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                                  QRegularExpression::DotMatchesEverythingOption)
                                   .match(text)
                                   .hasMatch();
}

const CheckStep& StepOf(const ConnectionCheck& check, CheckStepId id) {
  return check.Steps()[static_cast<int>(id)];
}

TEST(ConnectionCheck, SystemStepsNameWhatTheyFind) {
  struct Case {
    const char* name;
    std::function<void(FakeSystem&)> build;
    const char* device;
    CheckStepId step;
    CheckState state;
    QStringList found;   // pieces of the "found" line
    QStringList advice;  // pieces of the "what to do" line
  };
  const auto ftdi = [](FakeSystem& s) {
    s.Adapter("ttyUSB0", "0403", "6001", "ftdi_sio", "FT232R USB UART", 1);
  };
  const QList<Case> cases = {
      {"a good adapter",
       ftdi,
       "/dev/ttyUSB0",
       CheckStepId::Port,
       CheckState::Passed,
       {"COM33 (/dev/ttyUSB0) is there", "0403:6001", "ftdi_sio", "\"FT232R USB UART\""},
       {}},
      {"its latency is fine",
       ftdi,
       "/dev/ttyUSB0",
       CheckStepId::Adapter,
       CheckState::Passed,
       {"0403:6001", "no known fault"},
       {}},
      {"no one holds it",
       ftdi,
       "/dev/ttyUSB0",
       CheckStepId::Holder,
       CheckState::Passed,
       {"/dev/ttyUSB0"},
       {}},
      {"the port is gone",
       [](FakeSystem&) {},
       "/dev/ttyUSB0",
       CheckStepId::Port,
       CheckState::Failed,
       {"COM33 (/dev/ttyUSB0) is not there"},
       {"Plug the cable in"}},
      {"no driver took the chip",
       [](FakeSystem& s) { s.UnboundAdapter("0403", "0000", "FT232R USB UART"); },
       "/dev/ttyUSB0",
       CheckStepId::Port,
       CheckState::Failed,
       {"is not there"},
       {"0403:0000", "no driver took it"}},
      {"a file, not a device",
       [](FakeSystem& s) { s.Write("/dev/ttyUSB0", "x"); },
       "/dev/ttyUSB0",
       CheckStepId::Port,
       CheckState::Failed,
       {"not a serial port device"},
       {"Choose the port"}},
      {"steps after a missing port are skipped",
       [](FakeSystem&) {},
       "/dev/ttyUSB0",
       CheckStepId::Radio,
       CheckState::Skipped,
       {"Skipped", "\"The port exists\""},
       {}},
      {"a lock held by another program",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Process(4321, "minicom");
         s.Write("/var/lock/LCK..ttyUSB0", "      4321\n");
       },
       "/dev/ttyUSB0",
       CheckStepId::Holder,
       CheckState::Failed,
       {"/dev/ttyUSB0 is in use: minicom (process 4321)"},
       {"Close that program"}},
      {"a stale lock does not count",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Write("/var/lock/LCK..ttyUSB0", "4321\n");
       },
       "/dev/ttyUSB0",
       CheckStepId::Holder,
       CheckState::Passed,
       {},
       {}},
      {"the line is not tried while another program holds the port",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Process(4321, "minicom");
         s.Write("/var/lock/LCK..ttyUSB0", "4321\n");
       },
       "/dev/ttyUSB0",
       CheckStepId::Echo,
       CheckState::Skipped,
       {"\"No other program holds it\""},
       {}},
      {"a program that reads the port without a lock",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Process(4321, "cat");
         s.Link("/proc/4321/fd/3", s.P("/dev/ttyUSB0"));
         s.Process(4400, "bash");
         s.Link("/proc/4400/fd/0", s.P("/dev/pts/9"));
       },
       "/dev/ttyUSB0",
       CheckStepId::Holder,
       CheckState::Failed,
       {"/dev/ttyUSB0 is open in another program", ": cat (process 4321)."},
       {"Close that program"}},
      {"a modem manager that probes the adapter",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Process(77, "ModemManager");
       },
       "/dev/ttyUSB0",
       CheckStepId::OtherPrograms,
       CheckState::Failed,
       {"ModemManager, process 77"},
       {"60-kd52l-cable.rules", "sudo systemctl stop ModemManager"}},
      {"a modem manager told to leave it alone",
       [&](FakeSystem& s) {
         ftdi(s);
         s.Process(77, "ModemManager");
         s.Write("/run/udev/data/c188:0", "S:serial/by-id/x\nE:ID_MM_DEVICE_IGNORE=1\n");
       },
       "/dev/ttyUSB0",
       CheckStepId::OtherPrograms,
       CheckState::Passed,
       {},
       {}},
      {"a braille daemon that claims this adapter type",
       [](FakeSystem& s) {
         s.Adapter("ttyUSB0", "1a86", "7523", "ch341", "USB Serial");
         s.Process(88, "brltty");
       },
       "/dev/ttyUSB0",
       CheckStepId::OtherPrograms,
       CheckState::Failed,
       {"brltty, process 88", "1a86:7523"},
       {"sudo systemctl mask brltty-udev.service"}},
      {"a braille daemon and an adapter it leaves alone",
       [](FakeSystem& s) {
         s.Adapter("ttyUSB0", "067b", "2303", "pl2303", "USB-Serial Controller");
         s.Process(88, "brltty");
       },
       "/dev/ttyUSB0",
       CheckStepId::OtherPrograms,
       CheckState::Passed,
       {},
       {}},
      {"a slow latency timer",
       [](FakeSystem& s) { s.Adapter("ttyUSB0", "0403", "6001", "ftdi_sio", "FT232R", 16); },
       "/dev/ttyUSB0",
       CheckStepId::Adapter,
       CheckState::Failed,
       {"latency timer is 16 ms", "s longer"},
       {"echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"}},
      {"a counterfeit chip",
       [](FakeSystem& s) { s.Adapter("ttyUSB0", "0403", "0000", "ftdi_sio", "FT232R", 1); },
       "/dev/ttyUSB0",
       CheckStepId::Adapter,
       CheckState::Failed,
       {"0403:0000", "counterfeit"},
       {"another programming cable"}},
      {"no port chosen",
       [](FakeSystem&) {},
       "",
       CheckStepId::Port,
       CheckState::Failed,
       {"No port is chosen"},
       {"Choose the port"}},
  };
  const MessageTable messages(ProgramFolder(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    c.build(system);
    QtSerialLink link;
    ConnectionCheckSetup setup;
    setup.port = {static_cast<int16_t>(QString(c.device).isEmpty() ? 0 : 33), c.device, {}};
    setup.profile = &kEditionA;
    setup.probe = SystemProbe(system.Root());
    const auto check = RunCheck(messages, link, setup);
    const CheckStep& step = StepOf(*check, c.step);
    EXPECT_EQ(CheckStateWord(step.state).toStdString(), CheckStateWord(c.state).toStdString());
    for (const QString& piece : c.found)
      EXPECT_TRUE(step.found.contains(piece)) << step.found.toStdString();
    for (const QString& piece : c.advice)
      EXPECT_TRUE(step.advice.contains(piece)) << step.advice.toStdString();
    EXPECT_FALSE(check->AllPassed());  // /dev/null is no cable
  }
}

// The line's side against the simulated radio on a real pseudo-terminal.
struct LineCase {
  const char* name;
  void (*set)(SimulatedRadioOptions&);
  std::optional<int> band;            // the band of the data held
  std::optional<CheckStepId> failed;  // the step that fails; none for a good radio
  int foundMessage;                   // the message the failed step's "found" line starts from
  int adviceMessage;
};

class ConnectionCheckLine : public ::testing::TestWithParam<int> {};

TEST_P(ConnectionCheckLine, TheRightStepFailsWithTheRightAdvice) {
  const int language = GetParam();
  const QList<LineCase> cases = {
      {"a good radio", [](SimulatedRadioOptions&) {}, std::nullopt, std::nullopt,
       kMsgCheckRadioFound, kMsgCheckReadTime},
      {"nothing comes back", [](SimulatedRadioOptions& o) { o.noEcho = true; }, std::nullopt,
       CheckStepId::Echo, kMsgCheckNothingBack, kMsgCheckNothingBackAdvice},
      {"echo only", [](SimulatedRadioOptions& o) { o.silent = true; }, std::nullopt,
       CheckStepId::Radio, kMsgCheckRadioSilent, kMsgCheckRadioSilentAdvice},
      {"a loose plug", [](SimulatedRadioOptions& o) { o.garbageEcho = true; }, std::nullopt,
       CheckStepId::Echo, kMsgCheckEchoGarbled, kMsgCheckEchoGarbledAdvice},
      {"a band the edition does not know", [](SimulatedRadioOptions& o) { o.bandVariant = 9; },
       std::nullopt, CheckStepId::Radio, kMsgCheckWrongBand, kMsgCheckWrongBandAdvice},
      {"another band than the data's", [](SimulatedRadioOptions& o) { o.bandVariant = 2; }, 0,
       CheckStepId::Radio, kMsgCheckWrongBand, kMsgCheckWrongBandAdvice},
      {"the other edition's radio", [](SimulatedRadioOptions& o) { o.model = "MR-412K"; },
       std::nullopt, CheckStepId::Radio, kMsgCheckWrongModel, kMsgCheckWrongModelAdvice},
      {"another version", [](SimulatedRadioOptions& o) { o.version = "V200"; }, std::nullopt,
       CheckStepId::Radio, kMsgCheckWrongVersion, kMsgCheckWrongVersionAdvice},
      // Every block reply fails its checksum: a noisy line or a wrong speed,
      // never a radio that passes with an unknown password.
      {"every block reply damaged", [](SimulatedRadioOptions& o) { o.badChecksums = 1000; },
       std::nullopt, CheckStepId::Radio, kMsgCheckBlocksDamaged, kMsgCheckBlocksDamagedAdvice},
  };
  const MessageTable messages(ProgramFolder(), language);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedRadio radio(SimulatedRadio::OptionsFor(kEditionA));
    c.set(radio.options());
    radio.SetPassword("12");
    const RadioImage before = radio.memory();
    PtyEndpoint endpoint([&radio](uint8_t byte) {
      const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
      return PtyAnswer{out.echo, out.reply};
    });
    std::string error;
    ASSERT_TRUE(endpoint.Start(&error)) << error;
    QtSerialLink link;
    ConnectionCheckSetup setup;
    setup.port = {0, QString::fromStdString(endpoint.DevicePath()), {}};
    setup.profile = &kEditionA;
    setup.band = c.band;
    const auto check = RunCheck(messages, link, setup);
    endpoint.Stop();

    for (const CheckStep& step : check->Steps()) {
      SCOPED_TRACE(CheckStepName(step.id).toStdString());
      const CheckState expected = !c.failed || step.id < *c.failed ? CheckState::Passed
                                  : step.id == *c.failed           ? CheckState::Failed
                                                                   : CheckState::Skipped;
      EXPECT_EQ(CheckStateWord(step.state).toStdString(), CheckStateWord(expected).toStdString())
          << step.found.toStdString();
      EXPECT_FALSE(step.found.isEmpty());
    }
    const CheckStep& decisive = StepOf(*check, c.failed.value_or(CheckStepId::Radio));
    EXPECT_TRUE(FromMessage(decisive.found, messages.Message(c.foundMessage)))
        << decisive.found.toStdString();
    EXPECT_TRUE(FromMessage(decisive.advice, messages.Message(c.adviceMessage)))
        << decisive.advice.toStdString();
    EXPECT_EQ(check->AllPassed(), !c.failed);

    // The check only ever reads, and a radio it woke is left as a finished
    // transfer leaves it.
    EXPECT_EQ(radio.memory().bytes, before.bytes);
    for (const std::string& frame : radio.log()) EXPECT_NE(frame.rfind("W ", 0), 0u) << frame;
    if (check->radio().answered) {
      EXPECT_FALSE(radio.InProgrammingMode());
    }
    if (!c.failed) {
      EXPECT_EQ(check->radio().model, "KD52L");
      EXPECT_TRUE(check->radio().hasPassword.value_or(false));
      EXPECT_GT(check->radio().roundTripMs, 0.0);
      EXPECT_NEAR(check->radio().wireMs, 17 * 10 * 1000.0 / 9600, 0.01);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ConnectionCheckLine, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("English") : std::string("Chinese");
                         });

// A simulated radio on a real pseudo-terminal of this process.
class SimulatedPort {
 public:
  SimulatedPort()
      : radio_(SimulatedRadio::OptionsFor(kEditionA)), endpoint_([this](uint8_t byte) {
          const RadioOutput out = radio_.Respond(std::span<const uint8_t>(&byte, 1));
          return PtyAnswer{out.echo, out.reply};
        }) {
    std::string error;
    started = endpoint_.Start(&error);
    EXPECT_TRUE(started) << error;
  }
  QString Device() const { return QString::fromStdString(endpoint_.DevicePath()); }
  bool started = false;

 private:
  SimulatedRadio radio_;
  PtyEndpoint endpoint_;
};

// A program reading the port without a lock takes the radio's replies: the
// check names it (not the radio's own end of the terminal) and does not try
// the line, in both languages.
TEST(ConnectionCheck, AProgramThatHasThePortOpenIsNamedAndTheLineIsNotTried) {
  SimulatedPort port;
  ASSERT_TRUE(port.started);
  test::TerminalHolder holder(port.Device());
  ASSERT_TRUE(holder.ok);
  const QList<ProcessEntry> holders = OtherHoldersOf(port.Device());
  ASSERT_EQ(holders.size(), 1);
  EXPECT_EQ(holders.first().pid, holder.Pid());
  EXPECT_EQ(holders.first().program, QStringLiteral("sleep"));
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    const MessageTable messages(ProgramFolder(), language);
    QtSerialLink link;
    ConnectionCheckSetup setup;
    setup.port = {0, port.Device(), {}};
    setup.profile = &kEditionA;
    const auto check = RunCheck(messages, link, setup);
    const CheckStep& step = StepOf(*check, CheckStepId::Holder);
    EXPECT_EQ(step.state, CheckState::Failed);
    EXPECT_EQ(
        step.found,
        messages.Message(kMsgCheckOpenElsewhere)
            .arg(port.Device(), messages.Message(kMsgCheckProcess).arg("sleep").arg(holder.Pid())));
    EXPECT_EQ(step.advice, messages.Message(kMsgCheckCloseHolder));
    EXPECT_EQ(StepOf(*check, CheckStepId::Echo).state, CheckState::Skipped);
  }
}

// Read and Write show the described port message, with the program that has
// the port open named on the line below it; nothing is sent.
TEST(ConnectionCheck, ReadAndWriteNameTheProgramThatHasThePortOpen) {
  SimulatedPort port;
  ASSERT_TRUE(port.started);
  test::TerminalHolder holder(port.Device());
  ASSERT_TRUE(holder.ok);
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    test::ScriptedUi ui;
    AppContext app(kEditionA, ProgramFolder(), ui);
    app.comPort = 5;
    QtSerialLink link;
    TransferEngine engine(app, link, [&](int) { return port.Device(); });
    RadioCommands commands(app, engine);
    if (write) {
      commands.MnuProWrite_Click();
    } else {
      commands.mnuProRead_Click();
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    const QStringList lines = ui.shown.front().text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], app.messages.Message(kMsgPortCannotOpen));
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral("in use by another program: sleep (process %1)").arg(holder.Pid())))
        << lines[1].toStdString();
    EXPECT_EQ(ui.shown.front().buttons, UiButtons::Ok);
  }
}

// A COM number no port has now is said to be not there, with the way to
// choose another; Check Again looks the port up again and finds the
// simulated radio started since on a new terminal.
TEST(ConnectionCheck, ANumberNoPortHasIsNotThereAndCheckAgainLooksAgain) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    const MessageTable messages(ProgramFolder(), language);
    std::unique_ptr<SimulatedPort> port;
    QtSerialLink link;
    ConnectionCheckSetup setup;
    setup.lookUpPort = [&] {
      return port ? ComPort{99, port->Device(), {}} : ComPort{99, QString(), {}};
    };
    setup.choosePort = QStringLiteral("Setup > Serial Port");
    setup.profile = &kEditionA;
    ConnectionCheck check(messages, link, setup);
    check.Start();
    ASSERT_FALSE(check.Running());
    const CheckStep& missing = StepOf(check, CheckStepId::Port);
    EXPECT_EQ(missing.state, CheckState::Failed);
    EXPECT_EQ(missing.found, messages.Message(kMsgCheckNoSuchPort).arg("COM99"));
    EXPECT_EQ(missing.advice, messages.Message(kMsgCheckChooseThePort).arg("Setup > Serial Port"));
    EXPECT_EQ(CheckedPortName(check.Port()), QStringLiteral("COM99"));

    port = std::make_unique<SimulatedPort>();
    ASSERT_TRUE(port->started);
    QSignalSpy finished(&check, &ConnectionCheck::Finished);
    check.Start();
    if (check.Running()) {
      ASSERT_TRUE(finished.wait(10000));
    }
    EXPECT_TRUE(check.AllPassed()) << StepOf(check, CheckStepId::Port).found.toStdString();
    EXPECT_EQ(CheckedPortName(check.Port()), QStringLiteral("COM99 (%1)").arg(port->Device()));
  }
}

TEST(ConnectionCheck, CancelSkipsWhatIsLeftAndClosesThePort) {
  SimulatedRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  radio.options().silent = true;
  PtyEndpoint endpoint([&radio](uint8_t byte) {
    const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
    return PtyAnswer{out.echo, out.reply};
  });
  std::string error;
  ASSERT_TRUE(endpoint.Start(&error)) << error;
  const MessageTable messages(ProgramFolder(), 1);
  QtSerialLink link;
  ConnectionCheckSetup setup;
  setup.port = {0, QString::fromStdString(endpoint.DevicePath()), {}};
  setup.profile = &kEditionA;
  ConnectionCheck check(messages, link, setup);
  QSignalSpy finished(&check, &ConnectionCheck::Finished);
  check.Start();
  ASSERT_TRUE(check.Running());
  EXPECT_TRUE(link.IsOpen());
  check.Cancel();
  EXPECT_FALSE(check.Running());
  EXPECT_FALSE(link.IsOpen());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(StepOf(check, CheckStepId::Radio).found, messages.Message(kMsgCheckCancelled));
  EXPECT_EQ(StepOf(check, CheckStepId::Radio).state, CheckState::Skipped);
}

TEST(ConnectionCheck, PredictsAFullReadFromTheCostOfOneExchange) {
  // A full read: the handshake, the bitmap pass, every channel's two blocks,
  // the VFO, options and the closing frame.
  EXPECT_GT(ConnectionCheck::FullReadExchanges(), 400);
  const double wire = ConnectionCheck::PredictFullReadSeconds(0);
  EXPECT_NEAR(wire, ConnectionCheck::WireMs(ConnectionCheck::FullReadLineBytes()) / 1000, 1e-9);
  EXPECT_NEAR(ConnectionCheck::PredictFullReadSeconds(16) - wire,
              ConnectionCheck::FullReadExchanges() * 0.016, 1e-9);
}

}  // namespace
}  // namespace kd52l
