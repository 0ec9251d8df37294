/*
 * Implements the check command, which runs a ConnectionCheck against one serial port and prints
 * its steps. RunCheck validates any port name given, works out the port with PortToCheck and fills
 * a ConnectionCheckSetup. It then starts the check and runs a local event loop until the check's
 * Finished signal, and prints either JSON from CheckJson or text from CheckText. The exit status
 * depends only on whether every step passed.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/commands/commands.h"
#include "cli/radio_session.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "link/connection_check.h"
#include "link/port_list.h"
#include "link/qt_serial_link.h"

namespace kd52l::cli {

namespace {

// The port to check: the one given, else the program's chosen port. The COM
// number is the port list's for that device, so the user sees the number the
// program's port window shows.
ComPort PortToCheck(const CliOptions& o, const CliEnvironment& env) {
  // The port list is built from the same settings file that holds the chosen port, so the number
  // and the device path agree with each other.
  const QString settings = SettingsFilePath(env.programFolder);
  const PortList list(settings);
  ComPort port;
  // Without --port, the COM number stored under "language"/"comPort" is used. For example, a
  // stored 3 gives number 3 and the list's device for port 3. A value of zero or below, including
  // text that toInt turns into 0, returns an empty ComPort.
  if (o.port().isEmpty()) {
    const int chosen = ReadSetting(settings, "language", "comPort").toInt();
    if (chosen <= 0) return port;
    port.number = static_cast<int16_t>(chosen);
    port.devicePath = list.DevicePathForPort(chosen);
    return port;
  }
  // A given port always takes its device from DeviceForPort. "com5" is uppercased to "COM5", and
  // mid(3) gives "5", so the number is 5. "COMX" would give 0.
  port.devicePath = DeviceForPort(o.port(), env.programFolder);
  const QString given = o.port().toUpper();
  if (given.startsWith(QLatin1String("COM"))) {
    port.number = static_cast<int16_t>(given.mid(3).toInt());
    return port;
  }
  // For any other name, the number is taken from the listed port with the same device path. When
  // several match, the last one wins; when none match, the number keeps its default.
  for (const ComPort& listed : list.Ports()) {
    if (listed.devicePath == port.devicePath) port.number = listed.number;
  }
  return port;
}

// Builds one JSON object per step, plus the port, device and overall result. The radio object is
// added only when the radio was identified.
QJsonObject CheckJson(const ConnectionCheck& check, const ComPort& port) {
  QJsonArray steps;
  for (const CheckStep& s : check.Steps()) {
    steps.append(QJsonObject{{QStringLiteral("step"), CheckStepName(s.id)},
                             {QStringLiteral("title"), s.title},
                             {QStringLiteral("state"), CheckStateWord(s.state)},
                             {QStringLiteral("found"), s.found},
                             {QStringLiteral("advice"), s.advice}});
  }
  // The port text is empty when the number is not positive, so a device with no COM number in the
  // list gives "port": "".
  QJsonObject json{{QStringLiteral("port"), port.number > 0 ? port.Text() : QString()},
                   {QStringLiteral("device"), port.devicePath},
                   {QStringLiteral("passed"), check.AllPassed()},
                   {QStringLiteral("steps"), steps}};
  const CheckedRadio& r = check.radio();
  if (r.identified) {
    QJsonObject radio{
        {QStringLiteral("model"), r.model},
        {QStringLiteral("version"), r.version},
        {QStringLiteral("band"), r.bandVariant},
        {QStringLiteral("bandString"), r.bandName},
        {QStringLiteral("roundTripMs"), r.roundTripMs},
        {QStringLiteral("wireMs"), r.wireMs},
        {QStringLiteral("fullReadSeconds"), ConnectionCheck::PredictFullReadSeconds(r.overheadMs)}};
    // "passwordSet" appears only when the check learned whether a password is set; when it is
    // unknown, the key is left out instead of being false.
    if (r.hasPassword) radio.insert(QStringLiteral("passwordSet"), *r.hasPassword);
    json.insert(QStringLiteral("radio"), radio);
  }
  return json;
}

// Each step gives one line of its mark and title. Then what was found and the advice follow on
// lines indented by four spaces, each only when it is not empty.
QString CheckText(const ConnectionCheck& check) {
  QString text;
  for (const CheckStep& s : check.Steps()) {
    text += CheckMark(s.state) + QLatin1Char(' ') + s.title + QLatin1Char('\n');
    if (!s.found.isEmpty()) text += QStringLiteral("    ") + s.found + QLatin1Char('\n');
    if (!s.advice.isEmpty()) text += QStringLiteral("    ") + s.advice + QLatin1Char('\n');
  }
  return text;
}

int RunCheck(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  // A port name is validated only when one was given; a bad one is a usage mistake, and no check
  // is run.
  if (!o.port().isEmpty() && !PortNameUsable(o.port(), env, ui)) return kExitUsage;
  MessageTable messages(env.messagesFolder, 1);
  QtSerialLink link;
  ConnectionCheckSetup setup;
  setup.port = PortToCheck(o, env);
  setup.choosePort = QStringLiteral("--port PORT (kd52l-cli ports lists them)");
  setup.otherEdition = QStringLiteral("--edition %1");
  setup.profile = &ProfileOf(o);
  setup.observer = ui.trace;  // --trace
  ConnectionCheck check(messages, link, setup);
  QEventLoop loop;
  // Connected before Start, so that a Finished emitted while the check runs ends the loop.
  QObject::connect(&check, &ConnectionCheck::Finished, &loop, &QEventLoop::quit);
  check.Start();
  // Start may already have finished the check; entering the loop then would wait for a Finished
  // that was already emitted, so the loop runs only while the check is still running.
  if (check.Running()) loop.exec();
  // With --json, the JSON goes out through PrintJson; otherwise the text is written only when an
  // output sink exists.
  if (o.Flag(QStringLiteral("--json"))) {
    PrintJson(env, CheckJson(check, setup.port));
  } else if (env.out) {
    env.out(CheckText(check).toUtf8());
  }
  // Any step that did not pass gives kExitRadio. The usage status comes only from the port name
  // check above.
  return check.AllPassed() ? kExitOk : kExitRadio;
}

}  // namespace

const CliCommand& CheckCommand() {
  static const CliCommand command{
      .name = QStringLiteral("check"),
      .summary = QStringLiteral("check the connection to the radio step by step"),
      .description = QStringLiteral(
          "Checks the chain from this computer to the radio, one step after the other:\n"
          "the port exists, this user may open it, no other program holds it, nothing\n"
          "else on the system talks to it, the adapter, the cable's echo, and the\n"
          "radio's answer to \"PROGRAM\" (model, version, band, whether a password is\n"
          "set, and the time one exchange takes). Each step is passed, failed or\n"
          "skipped, with what was found and what to do. The radio's memory is only\n"
          "read, never written. Without --port the program's chosen port is checked."),
      .options =
          [] {
            // The shared port option is made optional, because without it the program's chosen
            // port is checked.
            OptionDecl port =
                PortOption(QStringLiteral("the port to check  [the program's chosen port]"));
            port.required = false;
            QList<OptionDecl> options{
                port,
                {.names = {QStringLiteral("--json")},
                 .help = QStringLiteral("print the steps as JSON instead, under names a script\n"
                                        "can use")}};
            return options + RadioOptions();
          }(),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli check --port /dev/ttyUSB0\n"),
      .exitStatus = QStringLiteral("0 every step passed, 1 a step failed, 2 a usage mistake."),
      .run = RunCheck,
  };
  return command;
}

}  // namespace kd52l::cli
