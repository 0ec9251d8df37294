/*
 * Collects each command's single static description into one list, built once on the first call
 * and returned by reference to every later caller.
 */
#include "cli/commands/commands.h"

namespace kd52l::cli {

const QList<const CliCommand*>& AllCommands() {
  static const QList<const CliCommand*> commands{
      &ReadCommand(),   &WriteCommand(),      &InfoCommand(),      &EncodeCommand(),
      &DecodeCommand(), &ExportCommand(),     &ImportCommand(),    &PortsCommand(),
      &PrintCommand(),  &BatchWriteCommand(), &BatchReadCommand(), &BatchVerifyCommand(),
      &DiffCommand(),   &CheckCommand(),      &NearCommand(),
  };
  return commands;
}

}  // namespace kd52l::cli
