/*
 * Implements the "info" command. RunInfo checks the port, runs a radio session that reads the
 * model information block, and prints the decoded record either as JSON or as one caption/value
 * line per field. InfoCommand describes the command, declares its options and names RunInfo as its
 * run function.
 */
#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "link/port_list.h"

namespace kd52l::cli {

namespace {

int RunInfo(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  PasswordSource password = PasswordOf(o, env);
  // The port name is checked before any session is built, so an unusable name ends with the usage
  // status rather than the radio status.
  if (!PortNameUsable(o.port(), env, ui)) return kExitUsage;
  RadioSession session(ProfileOf(o), env.messagesFolder, ui,
                       DeviceForPort(o.port(), env.programFolder), password);
  // Any outcome other than Done returns kExitRadio, so session.data() is read only after a
  // completed transfer.
  if (session.Run(kTransferInfo, QString()) != RadioSession::Outcome::Done) return kExitRadio;
  // The session decoded the block into the model information record.
  if (o.Flag(QStringLiteral("--json"))) {
    PrintJson(env, ModelInfoJson(session.data()));
    return kExitOk;
  }
  const QStringList lines = ModelInfoLines(session.data(), session.app().messages);
  // When env.out is empty nothing is printed, yet the status is still kExitOk. The lines are
  // joined with newlines and one more is added, so "A" and "B" print as "A\nB\n".
  if (env.out) env.out((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return kExitOk;
}

}  // namespace

const CliCommand& InfoCommand() {
  // Built once on the first call and returned by reference from then on. The port option and
  // --json come first, followed by the shared radio options.
  static const CliCommand command{
      .name = QStringLiteral("info"),
      .summary = QStringLiteral("show the radio's model information"),
      .description = QStringLiteral(
          "Reads the radio's model information block and prints it on standard output,\n"
          "one \"Caption: value\" line per field, with the captions of the program's\n"
          "Embedded Message window."),
      .options =
          [] {
            QList<OptionDecl> options{
                PortOption(QStringLiteral("the radio's serial port")),
                {.names = {QStringLiteral("--json")},
                 .help = QStringLiteral("print the fields as JSON instead, under names a script\n"
                                        "can use")}};
            return options + RadioOptions();
          }(),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli info --port /dev/ttyUSB0\n"
                                 ""),
      .run = RunInfo,
  };
  return command;
}

}  // namespace kd52l::cli
