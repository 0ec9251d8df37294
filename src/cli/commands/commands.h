#pragma once
// The declarations of kd52l-cli's commands, one file each. A new command is a
// new file here and one line in all_commands.cpp.

#include "cli/cli_options.h"

namespace kd52l::cli {

const CliCommand& ReadCommand();
const CliCommand& WriteCommand();
const CliCommand& InfoCommand();
const CliCommand& EncodeCommand();
const CliCommand& DecodeCommand();
const CliCommand& ExportCommand();
const CliCommand& ImportCommand();
const CliCommand& PortsCommand();
const CliCommand& PrintCommand();
const CliCommand& BatchWriteCommand();
const CliCommand& BatchReadCommand();
const CliCommand& BatchVerifyCommand();
const CliCommand& DiffCommand();
const CliCommand& CheckCommand();
const CliCommand& NearCommand();

}  // namespace kd52l::cli
