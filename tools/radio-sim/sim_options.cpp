#include "radio-sim/sim_options.h"

namespace kd52l {

namespace {

constexpr int kHelpColumn = 25;

std::function<std::optional<QString>(QString&)> AtMost(int characters, const char* option) {
  return [characters, option](QString& value) -> std::optional<QString> {
    if (value.size() <= characters) return std::nullopt;
    return QStringLiteral("%1 has at most %2 characters")
        .arg(QLatin1String(option))
        .arg(characters);
  };
}

OptionDecl Flag(const char* name, const char* help) {
  return {.names = {QLatin1String(name)}, .help = QString::fromUtf8(help)};
}

OptionDecl Valued(const char* name, const char* value, const char* help,
                  std::function<std::optional<QString>(QString&)> check = {}) {
  return {.names = {QLatin1String(name)},
          .value = QLatin1String(value),
          .help = QString::fromUtf8(help),
          .check = std::move(check)};
}

}  // namespace

std::function<std::optional<QString>(QString&)> Count(const char* option, int low, int high) {
  return NumberCheck(low, high,
                     QStringLiteral("%1 needs a number from %2 to %3")
                         .arg(QLatin1String(option))
                         .arg(low)
                         .arg(high));
}

const QList<SimOptionSection>& SimOptionSections() {
  static const QList<SimOptionSection> sections{
      {"Radio",
       {Valued("--edition", "a|b",
               "a radio for edition A (\"KD52L\", band variant 0) or\n"
               "edition B (\"MR-412K\", band variant 1)  [a]",
               WordCheck({QStringLiteral("a"), QStringLiteral("b")},
                         QStringLiteral("--edition is a or b"))),
        Valued("--model", "TEXT", "model it reports (up to 7 characters)", AtMost(7, "--model")),
        Valued("--band", "N", "band variant it reports (0..255)", Count("--band", 0, 255)),
        Valued("--version", "TEXT", "version it reports (4 characters)  [V100]",
               AtMost(4, "--version")),
        Valued("--maker", "XX", "two letters before the acknowledge of \"PROGRAM\"  [KD]",
               [](QString& value) -> std::optional<QString> {
                 if (value.size() == 2) return std::nullopt;
                 return QStringLiteral("--maker is two letters");
               }),
        Valued("--password", "TEXT",
               "programming password kept in the radio (up to 4\n"
               "characters; default: the image's, else none)",
               AtMost(4, "--password"))}},
      {"Memory",
       {Valued("--image", "FILE", "load the memory image (16384 bytes) from FILE"),
        Valued("--save", "FILE",
               "save the memory image to FILE after every transfer\n"
               "that wrote to the radio, and at exit"),
        Flag("--demo-channels",
             "put a few channels, options and dealer texts into\n"
             "the memory (after --image)")}},
      {"Line",
       {Flag("--no-timing", "answer at once instead of at the line's speed"),
        Valued("--baud", "N", "line speed for the byte timing, 10 bits a byte  [9600]",
               Count("--baud", 50, 4000000))}},
      {"Faults",
       {Flag("--no-echo",
             "nothing comes back at all, not even the cable's echo\n"
             "(the cable is not in the radio, or a dead cable)"),
        Flag("--silent",
             "echo, but never answer (the radio is off, not in its\n"
             "programming state, or the plug is not pushed fully in)"),
        Flag("--garbage-echo",
             "every byte comes back corrupted and the radio never\n"
             "answers (a loose plug)"),
        Valued("--latency", "MS",
               "hold back everything the program reads by MS\n"
               "milliseconds, as a USB adapter's latency timer does\n"
               "(FTDI's default: 16)",
               Count("--latency", 0, 10000)),
        Valued("--drop-replies", "N", "do not send the next N replies",
               Count("--drop-replies", 0, 1000000)),
        Valued("--bad-checksums", "N", "send the next N block replies with a wrong checksum",
               Count("--bad-checksums", 0, 1000000)),
        Valued("--resend-requests", "N", "answer the next N write blocks with 0x0A (send again)",
               Count("--resend-requests", 0, 1000000)),
        Flag("--always-resend", "answer every write block with 0x0A (send again), for ever"),
        Flag("--no-end-ack", "do not acknowledge \"END\""),
        Valued("--ignore-write-blocks", "N",
               "acknowledge the next N write blocks without storing them",
               Count("--ignore-write-blocks", 0, 1000000))}},
      {"Port map",
       {Valued("--add-to-port-map", "SETTINGS [COMn]",
               "enter the terminal into the port map (section\n"
               "\"ports\") of the program's settings file\n"
               "(program folder/language/mysetup.ini) as COMn\n"
               "[COM99]; the entry is removed again at exit"),
        Flag("--select-port",
             "with --add-to-port-map: also make it the program's\n"
             "chosen port (\"comPort\")")}},
      {"Other", {Flag("--log", "print every frame the radio understood on stderr")}},
  };
  return sections;
}

QString SimSummary() {
  return QStringLiteral(
      "A simulated radio behind its programming cable, on a pseudo-terminal. The\n"
      "first line of output is the terminal's device path (for example /dev/pts/4);\n"
      "open that path as the serial port. The radio echoes every byte like the cable\n"
      "and answers the programming protocol from a 16 KiB memory image. Stop it with\n"
      "Ctrl+C (or SIGTERM).\n");
}

const OptionDecl& SimHelpOption() {
  static const OptionDecl help = Flag("--help", "show this text");
  return help;
}

QString SimHelpText() {
  QString text = QStringLiteral("Usage: radio-sim [options]\n\n") + SimSummary();
  for (const SimOptionSection& section : SimOptionSections()) {
    text += QLatin1Char('\n') + QLatin1String(section.heading) + QStringLiteral(":\n") +
            OptionLines(section.options, kHelpColumn);
  }
  return text + OptionLines({SimHelpOption()}, kHelpColumn);
}

}  // namespace kd52l
