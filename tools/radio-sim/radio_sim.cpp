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
#include "radio-sim/sim_options.h"
#include "radio-sim/simulated_radio.h"

using namespace kd52l;

namespace {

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
  for (const SimOptionSection& section : SimOptionSections()) options += section.options;
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  const ParsedOptions parsed = ParseOptions(words, options, QStringLiteral("radio-sim"));
  if (parsed.help) {
    std::cout << SimHelpText().toStdString();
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
