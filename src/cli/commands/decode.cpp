/*
 * Implements decode. It builds RadioData for the chosen edition and starts it as the program does
 * from the data folder. It then loads the image into that data, checks where the output goes,
 * decodes as the end of a read does for the band variant given, and saves the data file. Every
 * failure along the way returns the usage status.
 */
#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"

namespace kd52l::cli {

namespace {

int RunDecode(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  StartAsTheProgram(data, env.dataFolder);
  // The image is loaded into data that StartAsTheProgram has already prepared; a load failure has
  // been reported by LoadImage.
  if (!LoadImage(data.image, o.input, env, ui)) return kExitUsage;
  // The output place is checked before decoding, so a bad path stops the command before any decode
  // work.
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;
  // --band is required and range-checked to 0..255, so the -1 default is not used when the command
  // runs normally, and every accepted value fits in int16_t.
  DecodeAsRead(data, static_cast<int16_t>(o.values.Number(QStringLiteral("--band"), -1)));
  // A failed save also exits with the usage status, not a separate one.
  return SaveDataFile(data, o.output(), env, ui) ? kExitOk : kExitUsage;
}

}  // namespace

const CliCommand& DecodeCommand() {
  static const CliCommand command{
      .name = QStringLiteral("decode"),
      .summary = QStringLiteral("turn a memory image into the data file a read would give"),
      .description = QStringLiteral(
          "Decodes a memory image exactly as the end of a read does, for a radio that\n"
          "reports band variant N, and writes the data file as \"Save As\" writes it."),
      .options = {{.names = {QStringLiteral("--band")},
                   .value = QStringLiteral("N"),
                   .help = QStringLiteral("the band variant the radio reports (0..255)"),
                   .required = true,
                   .check = NumberCheck(
                       0, 255, QStringLiteral("--band needs a band variant from 0 to 255"))},
                  OutputOption(QStringLiteral("FILE.dat"),
                               QStringLiteral("the data file to write")),
                  EditionOption(QStringLiteral("the program edition whose radio this is  [a]"))},
      .file = QStringLiteral("FILE.img"),
      .fileMissing = QStringLiteral("the image file is missing"),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli decode backup.img --band 0 -o backup.dat\n"
                                 ""),
      .run = RunDecode,
  };
  return command;
}

}  // namespace kd52l::cli
