// radio-sim: a radio of either edition behind its programming cable, on a
// pseudo-terminal. It prints the terminal's device path on the first line of
// its output; the program (or anything else that talks the radio's protocol)
// opens that path as its serial port. Runs until interrupted.

#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/option_table.h"
#include "core/settings_file.h"
#include "core/settings_keys.h"
#include "demo_memory.h"
#include "link/port_list.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"

using namespace kd52l;

namespace {

constexpr const char* kHelpHead = R"(Usage: radio-sim [options]

A simulated radio behind its programming cable, on a pseudo-terminal. The
first line of output is the terminal's device path (for example /dev/pts/4);
open that path as the serial port. The radio echoes every byte like the cable
and answers the programming protocol from a 16 KiB memory image. Stop it with
Ctrl+C (or SIGTERM).
)";

constexpr int kHelpColumn = 25;

std::function<std::optional<QString>(QString&)> AtMost(int characters, const char* option) {
  return [characters, option](QString& value) -> std::optional<QString> {
    if (value.size() <= characters) return std::nullopt;
    return QStringLiteral("%1 has at most %2 characters")
        .arg(QLatin1String(option))
        .arg(characters);
  };
}

std::function<std::optional<QString>(QString&)> Count(const char* option, int low, int high) {
  return NumberCheck(low, high,
                     QStringLiteral("%1 needs a number from %2 to %3")
                         .arg(QLatin1String(option))
                         .arg(low)
                         .arg(high));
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

struct OptionSection {
  const char* heading;
  QList<OptionDecl> options;
};

// Every option of the simulated radio, by the help's sections.
const QList<OptionSection>& Sections() {
  static const QList<OptionSection> sections{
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

QString HelpText() {
  QString text = QString::fromLatin1(kHelpHead);
  for (const OptionSection& section : Sections()) {
    text += QLatin1Char('\n') + QLatin1String(section.heading) + QStringLiteral(":\n") +
            OptionLines(section.options, kHelpColumn);
  }
  return text + OptionLines({Flag("--help", "show this text")}, kHelpColumn);
}

struct Settings {
  char edition = 'A';
  std::optional<std::string> model, version, maker, password;
  std::optional<int> band;
  std::string imageFile, saveFile;
  bool demo = false;
  bool timing = true;
  int baud = 9600;
  bool silent = false, noEndAck = false, log = false, alwaysResend = false;
  bool noEcho = false, garbageEcho = false;
  int latencyMs = 0;
  int dropReplies = 0, badChecksums = 0, resendRequests = 0, ignoreWriteBlocks = 0;
  std::string portMapFile;
  int portMapNumber = 99;
  bool selectPort = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "radio-sim: " << problem << "\n(radio-sim --help lists the options)\n";
  std::exit(2);
}

Settings Parse(int argc, char** argv) {
  QList<OptionDecl> options;
  for (const OptionSection& section : Sections()) options += section.options;
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  const ParsedOptions parsed = ParseOptions(words, options, QStringLiteral("radio-sim"));
  if (parsed.help) {
    std::cout << HelpText().toStdString();
    std::exit(0);
  }
  if (!parsed.ok()) Usage(parsed.error.toStdString());
  const CommandLineValues& v = parsed.values;
  auto text = [&v](const char* name) { return v.Text(QLatin1String(name)).toStdString(); };
  auto given = [&v](const char* name) -> std::optional<std::string> {
    if (!v.Has(QLatin1String(name))) return std::nullopt;
    return v.Text(QLatin1String(name)).toStdString();
  };
  Settings s;
  s.edition = text("--edition") == "b" ? 'B' : 'A';
  s.model = given("--model");
  if (v.Has(QStringLiteral("--band"))) s.band = v.Number(QStringLiteral("--band"), 0);
  s.version = given("--version");
  s.maker = given("--maker");
  s.password = given("--password");
  s.imageFile = text("--image");
  s.saveFile = text("--save");
  s.demo = v.Flag(QStringLiteral("--demo-channels"));
  s.timing = !v.Flag(QStringLiteral("--no-timing"));
  s.baud = v.Number(QStringLiteral("--baud"), s.baud);
  s.silent = v.Flag(QStringLiteral("--silent"));
  s.noEcho = v.Flag(QStringLiteral("--no-echo"));
  s.garbageEcho = v.Flag(QStringLiteral("--garbage-echo"));
  s.latencyMs = v.Number(QStringLiteral("--latency"), 0);
  if (s.noEcho && s.garbageEcho) Usage("--no-echo and --garbage-echo exclude each other");
  s.dropReplies = v.Number(QStringLiteral("--drop-replies"), 0);
  s.badChecksums = v.Number(QStringLiteral("--bad-checksums"), 0);
  s.resendRequests = v.Number(QStringLiteral("--resend-requests"), 0);
  s.noEndAck = v.Flag(QStringLiteral("--no-end-ack"));
  s.alwaysResend = v.Flag(QStringLiteral("--always-resend"));
  s.ignoreWriteBlocks = v.Number(QStringLiteral("--ignore-write-blocks"), 0);
  s.portMapFile = text("--add-to-port-map");
  s.selectPort = v.Flag(QStringLiteral("--select-port"));
  s.log = v.Flag(QStringLiteral("--log"));
  // The one word that is no option: the COM number of --add-to-port-map.
  for (const QString& word : parsed.files) {
    if (s.portMapFile.empty() || !word.startsWith(QLatin1String("COM"))) {
      Usage("unknown option " + word.toStdString());
    }
    QString number = word.mid(3);
    if (Count("--add-to-port-map", 1, 32767)(number)) {
      Usage("--add-to-port-map needs a number from 1 to 32767");
    }
    s.portMapNumber = number.toInt();
  }
  if (s.selectPort && s.portMapFile.empty()) Usage("--select-port needs --add-to-port-map");
  return s;
}

bool LoadImage(const std::string& file, RadioImage& memory) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != memory.bytes.size()) {
    std::cerr << "radio-sim: " << file << " holds " << bytes.size() << " bytes, not "
              << memory.bytes.size() << "\n";
    return false;
  }
  std::memcpy(memory.bytes.data(), bytes.data(), bytes.size());
  return true;
}

// Written beside the target and renamed over it, so a crash never leaves half
// an image behind.
bool SaveImage(const std::string& file, const RadioImage& memory) {
  const std::string temp = file + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(memory.bytes.data()),
              static_cast<std::streamsize>(memory.bytes.size()));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), file.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = Parse(argc, argv);

  SimulatedRadioOptions options;
  options.model = s.edition == 'B' ? "MR-412K" : "KD52L";
  options.bandVariant = s.edition == 'B' ? 1 : 0;
  if (s.model) options.model = *s.model;
  if (s.band) options.bandVariant = static_cast<uint8_t>(*s.band);
  if (s.version) options.version = *s.version;
  if (s.maker) options.makerCode = *s.maker;
  options.silent = s.silent;
  options.noEcho = s.noEcho;
  options.garbageEcho = s.garbageEcho;
  options.dropReplies = s.dropReplies;
  options.badChecksums = s.badChecksums;
  options.resendRequests = s.resendRequests;
  options.alwaysResend = s.alwaysResend;
  options.answerEnd = !s.noEndAck;
  options.ignoreWriteBlocks = s.ignoreWriteBlocks;

  SimulatedRadio radio(options);
  if (!s.imageFile.empty() && !LoadImage(s.imageFile, radio.memory())) {
    std::cerr << "radio-sim: cannot load the memory image " << s.imageFile << "\n";
    return 1;
  }
  if (s.demo) FillDemoMemory(radio.memory(), s.edition, options.model.c_str(), options.bandVariant);
  if (s.password) radio.SetPassword(*s.password);

  // Signals are taken by sigwait below; the serving thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  size_t logged = 0;
  bool wrote = false;
  auto afterFrames = [&] {
    const auto& log = radio.log();
    for (; logged < log.size(); ++logged) {
      const std::string& frame = log[logged];
      if (s.log) std::cerr << frame << "\n";
      if (frame.rfind("W ", 0) == 0) wrote = true;
      if (frame == "END" && wrote && !s.saveFile.empty()) {
        if (!SaveImage(s.saveFile, radio.memory()))
          std::cerr << "radio-sim: cannot save the memory image to " << s.saveFile << "\n";
        wrote = false;
      }
    }
  };

  PtyEndpointOptions lineOptions;
  lineOptions.lineTiming = s.timing;
  lineOptions.baudRate = s.baud;
  lineOptions.latencyMs = s.latencyMs;
  PtyEndpoint endpoint(
      [&](uint8_t byte) {
        const RadioOutput out = radio.Respond(std::span<const uint8_t>(&byte, 1));
        afterFrames();
        return PtyAnswer{out.echo, out.reply};
      },
      lineOptions, [&] { radio.DropPartialFrame(); });

  std::string error;
  if (!endpoint.Start(&error)) {
    std::cerr << "radio-sim: no pseudo-terminal: " << error << "\n";
    return 1;
  }
  const std::string device = endpoint.DevicePath();

  // The port map is written before the device path is printed: whoever waits
  // for that line may start the program at once.
  const QString portMapFile = QString::fromLocal8Bit(s.portMapFile.c_str());
  if (!s.portMapFile.empty()) {
    if (!WritePortMapEntry(portMapFile, s.portMapNumber, QString::fromLocal8Bit(device.c_str()))) {
      std::cerr << "radio-sim: cannot write the port map of " << s.portMapFile << "\n";
    } else if (s.selectPort && !WriteSetting(portMapFile, settings::kSection, settings::kComPort,
                                             QString::number(s.portMapNumber))) {
      std::cerr << "radio-sim: cannot set the port in " << s.portMapFile << "\n";
    }
  }
  std::cout << device << std::endl;
  std::cerr << "radio-sim: " << options.model << " (band variant " << int(options.bandVariant)
            << ") on " << device;
  if (!s.portMapFile.empty()) std::cerr << " as COM" << s.portMapNumber;
  std::cerr << (s.timing ? ", " + std::to_string(s.baud) + " baud" : ", no line timing")
            << "; Ctrl+C stops it\n";

  int received = 0;
  sigwait(&stopSignals, &received);

  endpoint.Stop();
  if (!s.saveFile.empty() && !SaveImage(s.saveFile, radio.memory())) {
    std::cerr << "radio-sim: cannot save the memory image to " << s.saveFile << "\n";
  }
  if (!s.portMapFile.empty()) {
    RemovePortMapEntry(portMapFile, s.portMapNumber, QString::fromLocal8Bit(device.c_str()));
  }
  return 0;
}
