/*
 * Implements encode. It loads a data file, checks the output path and that the data are usable,
 * and encodes them into data.image as a write does. It then saves that image and, with --blocks,
 * prints the block addresses a write would send. Every failure exits with the usage status, and
 * nothing is saved once encoding fails.
 */
#include "cli/commands/commands.h"

#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "core/address_text.h"
#include "model/comm_data.h"

namespace kd52l::cli {

namespace {

int RunEncode(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  // Loading comes first, then the output place and then the data checks; each one returns the
  // usage status on its own failure.
  if (!LoadDataFile(data, o.input, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output(), ui)) return kExitUsage;
  if (!DataUsable(data, o.input, env, ui)) return kExitUsage;
  const EncodeResult encoded = EncodeForWrite(data);
  // When encoding fails, its cause is reported first and then a note names the input file.
  if (!encoded.ok) {
    ReportEncodeFailure(encoded, env, ui);
    ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(o.input));
    return kExitUsage;
  }
  // The image is saved only after a successful encoding, so a failed encode leaves the output
  // untouched.
  if (!SaveImage(data.image, o.output(), env, ui)) return kExitUsage;
  // The block list is printed only after the image has been saved, and only when an output sink
  // exists.
  if (o.Flag(QStringLiteral("--blocks")) && env.out) {
    QByteArray text;
    // Each address in WriteOrder is formatted by Hex with width 4, one per line, in the order a
    // write sends them.
    for (int address : WriteOrder(data)) text += Hex(address, 4).toLatin1() + '\n';
    env.out(text);
  }
  return kExitOk;
}

}  // namespace

const CliCommand& EncodeCommand() {
  static const CliCommand command{
      .name = QStringLiteral("encode"),
      .summary = QStringLiteral("turn a data file into the memory image a write would send"),
      .description =
          QStringLiteral("Encodes a data file into a cleared memory image exactly as a write does\n"
                         "(in edition A the 149 MHz band variant forces narrow, low-power simplex\n"
                         "channels first) and saves the image."),
      .options = {OutputOption(QStringLiteral("FILE.img"),
                               QStringLiteral("the image to write (16384 bytes)")),
                  {.names = {QStringLiteral("--blocks")},
                   .help = QStringLiteral("print the addresses of the blocks a write would send,\n"
                                          "one hexadecimal address per line, in the order sent")},
                  EditionOption(
                      QStringLiteral("the program edition whose data file this is  [a]"))},
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli encode fleet.dat -o fleet.img --blocks\n"
                                 ""),
      .run = RunEncode,
  };
  return command;
}

}  // namespace kd52l::cli
