#pragma once
// --trace FILE: the log of every exchange with the radio that one command
// makes, for a bug report or for finding out why a radio does not answer.
// The transfers are kept in memory while the command runs (the last
// kTraceTransfers of them, each bounded) and the file is written once at the
// end through the program's safe save, so it appears whole or not at all. A
// trace that cannot be written is said plainly and leaves the command's own
// result as it was.

#include <QString>
#include <functional>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "link/transfer_trace.h"

namespace kd52l::cli {

class CliUi;

inline constexpr int kTraceTransfers = 32;

// Runs `run` with every transfer of the command reported to the trace when
// the options ask for one, then writes the trace. Returns `run`'s result.
int RunTraced(const CliOptions& options, CliUi& ui, const CliEnvironment& env,
              const std::function<int(const CliEnvironment&)>& run);

}  // namespace kd52l::cli
