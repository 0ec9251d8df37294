#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "core/settings_file.h"
#include "link/port_list.h"

namespace kd52l::cli {

namespace {

int RunPorts(const CliOptions&, CliUi& ui, const CliEnvironment& env) {
  const QList<ComPort> ports = PortList(SettingsFilePath(env.programFolder)).Ports();
  if (ports.isEmpty()) {
    ui.Note(
        QStringLiteral("no serial ports found; a USB programming cable appears here once "
                       "plugged in"));
    return kExitOk;
  }
  QByteArray text;
  for (const ComPort& port : ports) {
    QString line = port.Text() + QLatin1Char('\t') + port.devicePath;
    if (!port.description.isEmpty()) line += QLatin1Char('\t') + port.description;
    text += line.toUtf8() + '\n';
  }
  if (env.out) env.out(text);
  return kExitOk;
}

}  // namespace

const CliCommand& PortsCommand() {
  static const CliCommand command{
      .name = QStringLiteral("ports"),
      .summary = QStringLiteral("list the serial ports with their COM numbers and devices"),
      .description = QStringLiteral(
          "Lists the serial ports present now, one per line: the COM number the program\n"
          "gives the port, its device and what the driver calls it. The port map of the\n"
          "settings file (language/mysetup.ini, section [ports]) is applied, as in the\n"
          "program's port dialog. Any of the COM numbers or devices can be given to\n"
          "--port."),
      .options = {EditionOption(
          QStringLiteral("taken as by every command; both editions number the\nports alike"))},
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli ports\n"
                                 ""),
      .run = RunPorts,
  };
  return command;
}

}  // namespace kd52l::cli
