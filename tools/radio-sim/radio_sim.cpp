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
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_file.h"
#include "demo_memory.h"
#include "link/port_list.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"

using namespace kd52l;

namespace {

constexpr const char* kHelp = R"(Usage: radio-sim [options]

A simulated radio behind its programming cable, on a pseudo-terminal. The
first line of output is the terminal's device path (for example /dev/pts/4);
open that path as the serial port. The radio echoes every byte like the cable
and answers the programming protocol from a 16 KiB memory image. Stop it with
Ctrl+C (or SIGTERM).

Radio:
  --edition a|b            a radio for edition A ("KD52L", band variant 0) or
                           edition B ("MR-412K", band variant 1)  [a]
  --model TEXT             model it reports (up to 7 characters)
  --band N                 band variant it reports (0..255)
  --version TEXT           version it reports (4 characters)  [V100]
  --maker XX               two letters before the acknowledge of "PROGRAM"  [KD]
  --password TEXT          programming password kept in the radio (up to 4
                           characters; default: the image's, else none)

Memory:
  --image FILE             load the memory image (16384 bytes) from FILE
  --save FILE              save the memory image to FILE after every transfer
                           that wrote to the radio, and at exit
  --demo-channels          put a few channels, options and dealer texts into
                           the memory (after --image)

Line:
  --no-timing              answer at once instead of at the line's speed
  --baud N                 line speed for the byte timing, 10 bits a byte  [9600]

Faults:
  --silent                 echo, but never answer
  --drop-replies N         do not send the next N replies
  --bad-checksums N        send the next N block replies with a wrong checksum
  --resend-requests N      answer the next N write blocks with 0x0A (send again)
  --no-end-ack             do not acknowledge "END"
  --ignore-write-blocks N  acknowledge the next N write blocks without storing them

Port map:
  --add-to-port-map SETTINGS [COMn]
                           enter the terminal into the port map (section
                           "ports") of the program's settings file
                           (program folder/language/mysetup.ini) as COMn
                           [COM99]; the entry is removed again at exit
  --select-port            with --add-to-port-map: also make it the program's
                           chosen port ("comPort")

Other:
  --log                    print every frame the radio understood on stderr
  --help                   show this text
)";

struct Settings {
  char edition = 'A';
  std::optional<std::string> model, version, maker, password;
  std::optional<int> band;
  std::string imageFile, saveFile;
  bool demo = false;
  bool timing = true;
  int baud = 9600;
  bool silent = false, noEndAck = false, log = false;
  int dropReplies = 0, badChecksums = 0, resendRequests = 0, ignoreWriteBlocks = 0;
  std::string portMapFile;
  int portMapNumber = 99;
  bool selectPort = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "radio-sim: " << problem << "\n(radio-sim --help lists the options)\n";
  std::exit(2);
}

int Number(const std::string& option, const char* text, int low, int high) {
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || p != end || value < low || value > high)
    Usage(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

Settings Parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      std::exit(0);
    } else if (a == "--edition") {
      const std::string e = value();
      if (e != "a" && e != "b" && e != "A" && e != "B") Usage("--edition is a or b");
      s.edition = static_cast<char>(std::toupper(static_cast<unsigned char>(e[0])));
    } else if (a == "--model") {
      s.model = value();
      if (s.model->size() > 7) Usage("--model has at most 7 characters");
    } else if (a == "--band") {
      s.band = Number(a, value(), 0, 255);
    } else if (a == "--version") {
      s.version = value();
      if (s.version->size() > 4) Usage("--version has at most 4 characters");
    } else if (a == "--maker") {
      s.maker = value();
      if (s.maker->size() != 2) Usage("--maker is two letters");
    } else if (a == "--password") {
      s.password = value();
      if (s.password->size() > 4) Usage("--password has at most 4 characters");
    } else if (a == "--image") {
      s.imageFile = value();
    } else if (a == "--save") {
      s.saveFile = value();
    } else if (a == "--demo-channels") {
      s.demo = true;
    } else if (a == "--no-timing") {
      s.timing = false;
    } else if (a == "--baud") {
      s.baud = Number(a, value(), 50, 4000000);
    } else if (a == "--silent") {
      s.silent = true;
    } else if (a == "--drop-replies") {
      s.dropReplies = Number(a, value(), 0, 1000000);
    } else if (a == "--bad-checksums") {
      s.badChecksums = Number(a, value(), 0, 1000000);
    } else if (a == "--resend-requests") {
      s.resendRequests = Number(a, value(), 0, 1000000);
    } else if (a == "--no-end-ack") {
      s.noEndAck = true;
    } else if (a == "--ignore-write-blocks") {
      s.ignoreWriteBlocks = Number(a, value(), 0, 1000000);
    } else if (a == "--add-to-port-map") {
      s.portMapFile = value();
      if (i + 1 < argc && std::strncmp(argv[i + 1], "COM", 3) == 0) {
        s.portMapNumber = Number(a, argv[i + 1] + 3, 1, 32767);
        ++i;
      }
    } else if (a == "--select-port") {
      s.selectPort = true;
    } else if (a == "--log") {
      s.log = true;
    } else {
      Usage("unknown option " + a);
    }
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
  options.dropReplies = s.dropReplies;
  options.badChecksums = s.badChecksums;
  options.resendRequests = s.resendRequests;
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
    } else if (s.selectPort && !WriteSetting(portMapFile, "language", "comPort",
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
