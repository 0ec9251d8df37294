#include "cli/cli_options.h"

#include "core/programming_password.h"

#include <charconv>
#include <string>

namespace kd52l::cli {

namespace {

constexpr const char* kOverview = R"(Usage: kd52l-cli COMMAND [options]

Programs the radio from the command line with the same transfer, checks and
data files as the KD52L program: batches of radios from one data file, and a
raw backup of a radio before it is written.

Commands:
  read     read the radio into a data file (and its raw memory image)
  write    write a data file to the radio (optionally backing up first and
           verifying afterwards)
  info     show the radio's model information
  encode   turn a data file into the memory image a write would send
  decode   turn a memory image into the data file a read would give
  export   write the channel list of a data file as CSV
  import   make a data file from a CSV channel list
  ports    list the serial ports with their COM numbers and devices
  print    write the printout of a data file as a PDF file
  batch write, batch read
           program or read many radios at once, one per port (--wait:
           each radio as it is connected, until Ctrl+C)

Every command takes --edition a|b (default a) and --help.
"kd52l-cli COMMAND --help" describes one command.
--edition, --retries and --password may also come before the command
(kd52l-cli --edition b read ...). kd52l-cli --version prints the version.

PORT is a device path (/dev/ttyUSB0, ttyUSB0, a pseudo-terminal) or COM<n>,
numbered as the KD52L program numbers its ports (its port map included);
"kd52l-cli ports" lists them.
Image files are raw memory images of 16384 bytes.

Messages go to standard error; exit status 0 on success, 1 when the radio or
the transfer failed, 2 for a usage mistake or a file that cannot be used.
)";

constexpr const char* kRadioOptions = R"(
  --edition a|b       the program edition whose radios this is  [a]
  --password PW       the radio's programming password (up to 4 characters);
                      a wrong one ends the transfer, nothing is asked unless
                      standard input is a terminal and --password is missing
  --retries N         when the radio stops answering, retry N times in all
                      before giving up  [0]
  --help              show this text
)";

constexpr const char* kReadHelp =
    R"(Usage: kd52l-cli read --port PORT -o FILE.dat [--image FILE.img]
                      [--password PW] [--retries N] [--edition a|b]

Reads the radio as the program's Read command does: handshake, password
check, the channel bitmaps, then the options, the VFO and every channel in
use. The radio's band variant is taken over and the data are written to
FILE.dat as "Save As" writes them.

Options:
  --port PORT         the radio's serial port
  -o FILE.dat         the data file to write
  --image FILE.img    also save the memory image the read filled (16384 bytes;
                      blocks a read does not fetch are 0))";

constexpr const char* kWriteHelp =
    R"(Usage: kd52l-cli write --port PORT FILE.dat [--backup FILE.img] [--verify]
                       [--password PW] [--retries N] [--edition a|b]

Writes FILE.dat to the radio as the program's Write command does: the data
are encoded into a cleared image and the blocks the encoders marked are sent.
The radio must report the data file's band variant.

Options:
  --port PORT         the radio's serial port
  --backup FILE.img   first read the radio's whole memory (all 1024 blocks,
                      the channel bitmaps first) and save it; nothing is
                      written when that read fails
  --verify            afterwards read back every block that was written and
                      compare it byte for byte; any difference exits 1)";

constexpr const char* kInfoHelp =
    R"(Usage: kd52l-cli info --port PORT [--password PW] [--retries N] [--edition a|b]

Reads the radio's model information block and prints it on standard output,
one "Caption: value" line per field, with the captions of the program's
Embedded Message window.

Options:
  --port PORT         the radio's serial port)";

constexpr const char* kEncodeHelp =
    R"(Usage: kd52l-cli encode FILE.dat -o FILE.img [--blocks] [--edition a|b]

Encodes a data file into a cleared memory image exactly as a write does
(in edition A the 149 MHz band variant forces narrow, low-power simplex
channels first) and saves the image.

Options:
  -o FILE.img         the image to write (16384 bytes)
  --blocks            print the addresses of the blocks a write would send,
                      one hexadecimal address per line, in the order sent
  --edition a|b       the program edition whose data file this is  [a]
  --help              show this text
)";

constexpr const char* kDecodeHelp =
    R"(Usage: kd52l-cli decode FILE.img --band N -o FILE.dat [--edition a|b]

Decodes a memory image exactly as the end of a read does, for a radio that
reports band variant N, and writes the data file as "Save As" writes it.

Options:
  --band N            the band variant the radio reports (0..255)
  -o FILE.dat         the data file to write
  --edition a|b       the program edition whose radio this is  [a]
  --help              show this text
)";

constexpr const char* kExportHelp =
    R"(Usage: kd52l-cli export FILE.dat -o FILE.csv [--edition a|b]

Writes the memory channels in use of a data file as a CSV channel list in the
layout other radio programs share (Location, Name, Frequency, Duplex, ...),
followed by columns of this program's own (Bandwidth, BusyLock, Reverse, Net,
SqlMode, TxShift) so that an import gives back the same channels.

Options:
  -o FILE.csv         the CSV file to write
  --edition a|b       the program edition whose data file this is  [a]
  --help              show this text
)";

constexpr const char* kBatchWriteHelp =
    R"(Usage: kd52l-cli batch write FILE.dat --port PORT [--port PORT ...] [--all-ports]
                             [--verify] [--backup-dir DIR] [--report FILE.csv|FILE.json]
                             [--wait] [--password PW] [--retries N] [--edition a|b]

Writes FILE.dat into every radio on the ports given, all at the same time:
each radio is checked (model, version, band, password) and written exactly
as the write command does it, and a radio that fails does not stop the
others. On a terminal every port has a status line; otherwise each port's
lines start with the port. At the end a table shows each radio's port,
model, band, result, blocks, seconds and the reason of a failure.

Options:
  --port PORT         a radio's serial port; give it once per radio. A pattern
                      such as '/dev/ttyUSB*' (quoted) stands for every device
                      it matches
  --all-ports         every serial port the port list finds
  --verify            read back each radio's written blocks and compare them
  --backup-dir DIR    first save each radio's whole memory as DIR/PORT.img
                      (PORT-N.img with --wait); nothing is written to a radio
                      whose backup fails
  --report FILE       also write the results as CSV or JSON (by the ending)
  --wait              keep watching the ports and program every radio as it
                      is connected (the port appears or the radio starts to
                      answer), one result line per radio, until Ctrl+C; a
                      radio is never written unless its model, version and
                      band match; --report is written at the end)";

constexpr const char* kBatchReadHelp =
    R"(Usage: kd52l-cli batch read --port PORT [--port PORT ...] [--all-ports] -o DIR
                            [--report FILE.csv|FILE.json] [--wait]
                            [--password PW] [--retries N] [--edition a|b]

Reads every radio on the ports given, all at the same time, as the read
command does, into DIR/PORT.dat (PORT-N.dat with --wait): /dev/ttyUSB0 gives
ttyUSB0.dat, /dev/pts/3 pts-3.dat. A summary table follows as for batch write.

Options:
  --port PORT         a radio's serial port, once per radio, or a pattern
  --all-ports         every serial port the port list finds
  -o DIR              the folder for the data files (it must exist)
  --report FILE       also write the results as CSV or JSON (by the ending)
  --wait              read each radio as it is connected, until Ctrl+C)";

constexpr const char* kPortsHelp =
    R"(Usage: kd52l-cli ports

Lists the serial ports present now, one per line: the COM number the program
gives the port, its device and what the driver calls it. The port map of the
settings file (language/mysetup.ini, section [ports]) is applied, as in the
program's port dialog. Any of the COM numbers or devices can be given to
--port.

Options:
  --edition a|b       taken as by every command; both editions number the
                      ports alike
  --help              show this text

Example:
  kd52l-cli ports
)";

constexpr const char* kPrintHelp =
    R"(Usage: kd52l-cli print FILE.dat -o FILE.pdf [--language english|chinese]
                       [--edition a|b]

Writes the printout of FILE.dat as the program's "Export as PDF..." writes it:
a heading (edition, model, band, file, date), the channels in use with the
grid's columns and texts, the function options and the scan settings, on
landscape A4 pages numbered "page N of M". The PDF is made by kd52l-pdf,
which must lie beside kd52l-cli; it needs no display.

Options:
  -o FILE.pdf         the PDF file to write
  --language L        english or chinese: the language of the printout  [english]
  --edition a|b       the program edition whose data file this is  [a]
  --help              show this text
)";

constexpr const char* kImportHelp =
    R"(Usage: kd52l-cli import FILE.csv -o FILE.dat [--into BASE.dat | --band N]
                        [--append] [--keep-going] [--edition a|b]

Reads a CSV channel list by its column names and writes a data file. Every
value passes the same rules as typing it into the channel grid (band limits,
channel raster, name characters and length); adjusted values and refused rows
are reported on standard error as "line N: reason".

Options:
  -o FILE.dat         the data file to write
  --into BASE.dat     put the channels into this data file's channels (its
                      options and band are kept); without it, new data of
                      the edition whose channel list is exactly the file's
  --band N            the band variant of the new data (default: the
                      edition's start band)
  --append            fill the channels not in use in file order instead of
                      the channels the Location column names
  --keep-going        write the data file even when rows were refused
  --edition a|b       the program edition  [a]
  --help              show this text
)";

constexpr const char* kExamples[] = {
    // read
    R"(
Examples:
  kd52l-cli read --port /dev/ttyUSB0 -o radio.dat --image radio.img
  kd52l-cli read --port COM33 --password 1234 -o radio.dat
)",
    // write
    R"(
Examples:
  kd52l-cli write --port ttyUSB0 fleet.dat --backup before.img --verify
  kd52l-cli write --port COM33 --edition b --retries 2 fleet.dat
)",
    // info
    R"(
Example:
  kd52l-cli info --port /dev/ttyUSB0
)",
    // batch write
    R"(
Examples:
  kd52l-cli batch write fleet.dat --port ttyUSB0 --port ttyUSB1 --verify
  kd52l-cli batch write fleet.dat --port '/dev/ttyUSB*' --backup-dir before/ --report fleet.csv
  kd52l-cli batch write fleet.dat --all-ports --wait --verify --report bench.json
)",
    // batch read
    R"(
Example:
  kd52l-cli batch read --all-ports -o radios/
)",
};

struct AcceptedOptions {
  bool port = false, output = false, image = false, backup = false, password = false,
       retries = false, verify = false, blocks = false, band = false, json = false;
  bool batch = false;  // many --port, --all-ports, --report, --wait
  bool backupDir = false;
  int positional = 0;  // number of file arguments
  bool language = false;
  bool into = false, append = false, keepGoing = false;
};

AcceptedOptions AcceptedOptionsOf(CliCommand c) {
  switch (c) {
    case CliCommand::Read:
      return {.port = true, .output = true, .image = true, .password = true, .retries = true,
              .json = true};
    case CliCommand::Write:
      return {.port = true, .backup = true, .password = true, .retries = true, .verify = true,
              .positional = 1};
    case CliCommand::Info:
      return {.port = true, .password = true, .retries = true, .json = true};
    case CliCommand::Encode:
      return {.output = true, .blocks = true, .positional = 1};
    case CliCommand::Decode:
      return {.output = true, .band = true, .positional = 1};
    case CliCommand::BatchWrite:
      return {.port = true, .password = true, .retries = true, .verify = true, .batch = true,
              .backupDir = true, .positional = 1};
    case CliCommand::BatchRead:
      return {.port = true, .output = true, .password = true, .retries = true, .batch = true};
    case CliCommand::Ports:
      return {};
    case CliCommand::Print:
      return {.output = true, .positional = 1, .language = true};
    case CliCommand::Export:
      return {.output = true, .positional = 1};
    case CliCommand::Import:
      return {.output = true, .band = true, .positional = 1, .into = true, .append = true,
              .keepGoing = true};
    case CliCommand::None:
      break;
  }
  return {};
}

// The options that may stand before the command; each takes a value.
bool IsGlobalOption(const QString& option) {
  const QString name = option.section(QLatin1Char('='), 0, 0);
  return name == QLatin1String("--edition") || name == QLatin1String("--retries") ||
         name == QLatin1String("--password");
}

std::optional<int> Number(const QString& text, int low, int high) {
  const std::string s = text.toStdString();
  int value = 0;
  const char* end = s.data() + s.size();
  const auto [p, ec] = std::from_chars(s.data(), end, value);
  if (s.empty() || ec != std::errc() || p != end || value < low || value > high) return {};
  return value;
}

CliCommand CommandOf(const QString& word) {
  if (word == QLatin1String("read")) return CliCommand::Read;
  if (word == QLatin1String("write")) return CliCommand::Write;
  if (word == QLatin1String("info")) return CliCommand::Info;
  if (word == QLatin1String("encode")) return CliCommand::Encode;
  if (word == QLatin1String("decode")) return CliCommand::Decode;
  if (word == QLatin1String("export")) return CliCommand::Export;
  if (word == QLatin1String("import")) return CliCommand::Import;
  if (word == QLatin1String("ports")) return CliCommand::Ports;
  if (word == QLatin1String("print")) return CliCommand::Print;
  return CliCommand::None;
}

CliCommand BatchCommandOf(const QString& word) {
  if (word == QLatin1String("write")) return CliCommand::BatchWrite;
  if (word == QLatin1String("read")) return CliCommand::BatchRead;
  return CliCommand::None;
}

QString CommandHelp(CliCommand command);

}  // namespace

QString CommandName(CliCommand command) {
  switch (command) {
    case CliCommand::Read:
      return QStringLiteral("read");
    case CliCommand::Write:
      return QStringLiteral("write");
    case CliCommand::Info:
      return QStringLiteral("info");
    case CliCommand::Encode:
      return QStringLiteral("encode");
    case CliCommand::Decode:
      return QStringLiteral("decode");
    case CliCommand::Export:
      return QStringLiteral("export");
    case CliCommand::Import:
      return QStringLiteral("import");
    case CliCommand::Ports:
      return QStringLiteral("ports");
    case CliCommand::Print:
      return QStringLiteral("print");
    case CliCommand::BatchWrite:
      return QStringLiteral("batch write");
    case CliCommand::BatchRead:
      return QStringLiteral("batch read");
    case CliCommand::None:
      break;
  }
  return QString();
}

QString VersionText() {
  return QStringLiteral("kd52l-cli " KD52L_VERSION "\n");
}

QString HelpText(CliCommand command) {
  if (command == CliCommand::None) return QString::fromLatin1(kOverview);
  if (command == CliCommand::Import)
    return CommandHelp(command) +
           QStringLiteral(
               "\nExit status: 0 every row imported, 1 rows were refused (nothing written\n"
               "without --keep-going), 2 a usage mistake or a file that cannot be used.\n");
  return CommandHelp(command) +
         QStringLiteral(
             "\nExit status: 0 done, 1 the radio or the transfer failed, 2 a usage "
             "mistake or a file\nthat cannot be used.\n");
}

namespace {

QString CommandHelp(CliCommand command) {
  switch (command) {
    case CliCommand::Read:
      return QString::fromLatin1(kReadHelp) + QString::fromLatin1(kRadioOptions) +
             QString::fromLatin1(kExamples[0]);
    case CliCommand::Write:
      return QString::fromLatin1(kWriteHelp) + QString::fromLatin1(kRadioOptions) +
             QString::fromLatin1(kExamples[1]);
    case CliCommand::Info:
      return QString::fromLatin1(kInfoHelp) + QString::fromLatin1(kRadioOptions) +
             QString::fromLatin1(kExamples[2]);
    case CliCommand::Encode:
      return QString::fromLatin1(kEncodeHelp) +
             QStringLiteral("\nExample:\n  kd52l-cli encode fleet.dat -o fleet.img --blocks\n");
    case CliCommand::Decode:
      return QString::fromLatin1(kDecodeHelp) +
             QStringLiteral("\nExample:\n  kd52l-cli decode backup.img --band 0 -o backup.dat\n");
    case CliCommand::Export:
      return QString::fromLatin1(kExportHelp) +
             QStringLiteral("\nExample:\n  kd52l-cli export fleet.dat -o fleet.csv\n");
    case CliCommand::Import:
      return QString::fromLatin1(kImportHelp) +
             QStringLiteral("\nExample:\n  kd52l-cli import repeaters.csv --into fleet.dat --append -o "
                            "fleet-new.dat\n");
    case CliCommand::Ports:
      return QString::fromLatin1(kPortsHelp);
    case CliCommand::Print:
      return QString::fromLatin1(kPrintHelp) +
             QStringLiteral("\nExample:\n  kd52l-cli print fleet.dat -o fleet.pdf --language chinese\n");
    case CliCommand::BatchWrite:
      return QString::fromLatin1(kBatchWriteHelp) + QString::fromLatin1(kRadioOptions) +
             QString::fromLatin1(kExamples[3]);
    case CliCommand::BatchRead:
      return QString::fromLatin1(kBatchReadHelp) + QString::fromLatin1(kRadioOptions) +
             QString::fromLatin1(kExamples[4]);
    case CliCommand::None:
      break;
  }
  return QString();
}

}  // namespace

ParseResult ParseCommandLine(const QStringList& arguments) {
  ParseResult result;
  CliOptions& o = result.options;
  if (arguments.isEmpty()) {
    result.error = QStringLiteral("a command is missing");
    return result;
  }
  // Options before the command: only those every radio command shares. They
  // are read as if they followed the command, so each command still refuses
  // what it does not take.
  QStringList globals;
  qsizetype at = 0;
  for (; at < arguments.size(); ++at) {
    const QString& word = arguments.at(at);
    if (word == QLatin1String("--version")) {
      o.version = true;
      return result;
    }
    if (word == QLatin1String("--help") || word == QLatin1String("-h") ||
        word == QLatin1String("help")) {
      break;
    }
    if (!word.startsWith(QLatin1Char('-'))) break;
    if (!IsGlobalOption(word)) {
      result.error = QStringLiteral(
                         "%1 goes after the command (only --edition, --retries and --password "
                         "may come before it)")
                         .arg(word.section(QLatin1Char('='), 0, 0));
      return result;
    }
    globals << word;
    if (!word.contains(QLatin1Char('='))) {
      if (at + 1 >= arguments.size()) {
        result.error = word + QStringLiteral(" needs a value");
        return result;
      }
      globals << arguments.at(++at);
    }
  }
  if (at >= arguments.size()) {
    result.error = QStringLiteral("a command is missing");
    return result;
  }
  const QString& first = arguments.at(at);
  if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
      first == QLatin1String("help")) {
    o.help = true;
    if (at + 1 < arguments.size()) {
      o.command = CommandOf(arguments.at(at + 1));
      if (arguments.at(at + 1) == QLatin1String("batch")) {
        o.command = at + 2 < arguments.size() ? BatchCommandOf(arguments.at(at + 2))
                                              : CliCommand::BatchWrite;
      }
    }
    return result;
  }
  o.command = CommandOf(first);
  if (first == QLatin1String("batch")) {
    ++at;
    const QString what = at < arguments.size() ? arguments.at(at) : QString();
    o.command = BatchCommandOf(what);
    if (o.command == CliCommand::None) {
      if (what == QLatin1String("--help") || what == QLatin1String("-h")) {
        o.help = true;
        o.command = CliCommand::BatchWrite;
        return result;
      }
      result.error = what.isEmpty()
                         ? QStringLiteral("batch needs write or read")
                         : QStringLiteral("batch needs write or read, not \"%1\"").arg(what);
      return result;
    }
  } else if (o.command == CliCommand::None) {
    result.error = QStringLiteral("unknown command \"%1\"").arg(first);
    return result;
  }
  const AcceptedOptions accepted = AcceptedOptionsOf(o.command);
  const QString name = CommandName(o.command);
  QStringList files;
  bool bandGiven = false;
  const QStringList words = globals + arguments.mid(at + 1);

  for (qsizetype i = 0; i < words.size(); ++i) {
    QString option = words.at(i);
    std::optional<QString> attached;  // "--option=value"
    if (option.startsWith(QLatin1String("--")) && option.contains(QLatin1Char('='))) {
      const qsizetype eq = option.indexOf(QLatin1Char('='));
      attached = option.mid(eq + 1);
      option.truncate(eq);
    }
    auto value = [&]() -> std::optional<QString> {
      if (attached) return attached;
      if (i + 1 >= words.size()) {
        result.error = option + QStringLiteral(" needs a value");
        return std::nullopt;
      }
      return words.at(++i);
    };
    auto refuse = [&] { result.error = QStringLiteral("%1 does not take %2").arg(name, option); };
    auto text = [&](bool allowed, QString& target) {
      if (!allowed) return refuse();
      if (const auto v = value()) target = *v;
    };
    auto flag = [&](bool allowed, bool& target) {
      if (!allowed) return refuse();
      if (attached) {
        result.error = option + QStringLiteral(" takes no value");
        return;
      }
      target = true;
    };

    if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
      o.help = true;
      return result;  // the help needs nothing else to be right
    } else if (option == QLatin1String("--edition")) {
      const auto v = value();
      if (!v) return result;
      const QString e = v->toLower();
      if (e != QLatin1String("a") && e != QLatin1String("b")) {
        result.error = QStringLiteral("--edition is a or b");
        return result;
      }
      o.edition = e == QLatin1String("a") ? 'A' : 'B';
    } else if (option == QLatin1String("--port")) {
      text(accepted.port, o.port);
      if (accepted.batch && result.ok()) o.ports << o.port;
    } else if (option == QLatin1String("--all-ports")) {
      flag(accepted.batch, o.allPorts);
    } else if (option == QLatin1String("--wait")) {
      flag(accepted.batch, o.wait);
    } else if (option == QLatin1String("--json")) {
      flag(accepted.json, o.json);
    } else if (option == QLatin1String("--report")) {
      text(accepted.batch, o.report);
      if (result.ok() && !o.report.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) &&
          !o.report.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        result.error = QStringLiteral("--report needs a file ending in .csv or .json");
      }
    } else if (option == QLatin1String("--backup-dir")) {
      text(accepted.backupDir, o.backupDir);
    } else if (option == QLatin1String("-o") || option == QLatin1String("--output")) {
      text(accepted.output, o.output);
    } else if (option == QLatin1String("--image")) {
      text(accepted.image, o.image);
    } else if (option == QLatin1String("--backup")) {
      text(accepted.backup, o.backup);
    } else if (option == QLatin1String("--password")) {
      if (!accepted.password) {
        refuse();
        return result;
      }
      const auto v = value();
      if (!v) return result;
      // The radio keeps four characters; a longer password could never match.
      if (v->size() > 4) {
        result.error = QStringLiteral("--password has at most 4 characters");
        return result;
      }
      // Nor could one with a character the radio cannot store.
      if (!FitsRadioPassword(*v)) {
        result.error = QStringLiteral(
            "--password may hold only characters the radio can store (Latin-1)");
        return result;
      }
      o.password = *v;
    } else if (option == QLatin1String("--retries")) {
      if (!accepted.retries) {
        refuse();
        return result;
      }
      const auto v = value();
      if (!v) return result;
      const auto n = Number(*v, 0, 1000);
      if (!n) {
        result.error = QStringLiteral("--retries needs a number from 0 to 1000");
        return result;
      }
      o.retries = *n;
    } else if (option == QLatin1String("--band")) {
      if (!accepted.band) {
        refuse();
        return result;
      }
      const auto v = value();
      if (!v) return result;
      const auto n = Number(*v, 0, 255);
      if (!n) {
        result.error = QStringLiteral("--band needs a band variant from 0 to 255");
        return result;
      }
      o.band = *n;
      bandGiven = true;
    } else if (option == QLatin1String("--language")) {
      if (!accepted.language) {
        refuse();
        return result;
      }
      const auto v = value();
      if (!v) return result;
      const QString l = v->toLower();
      if (l != QLatin1String("english") && l != QLatin1String("chinese")) {
        result.error = QStringLiteral("--language is english or chinese");
        return result;
      }
      o.language = l;
    } else if (option == QLatin1String("--verify")) {
      flag(accepted.verify, o.verify);
    } else if (option == QLatin1String("--blocks")) {
      flag(accepted.blocks, o.blocks);
    } else if (option == QLatin1String("--into")) {
      text(accepted.into, o.into);
    } else if (option == QLatin1String("--append")) {
      flag(accepted.append, o.append);
    } else if (option == QLatin1String("--keep-going")) {
      flag(accepted.keepGoing, o.keepGoing);
    } else if (option.startsWith(QLatin1Char('-')) && option.size() > 1) {
      result.error = QStringLiteral("unknown option %1").arg(option);
    } else {
      files << option;
    }
    if (!result.ok()) return result;
  }

  if (files.size() > accepted.positional) {
    result.error = QStringLiteral("%1 takes %2 file argument%3, not \"%4\"")
                       .arg(name)
                       .arg(accepted.positional == 0 ? QStringLiteral("no") : QStringLiteral("one"))
                       .arg(accepted.positional == 0 ? QStringLiteral("s") : QString())
                       .arg(files.at(accepted.positional));
    return result;
  }
  if (accepted.positional == 1) {
    if (files.isEmpty()) {
      result.error = o.command == CliCommand::Decode   ? QStringLiteral("the image file is missing")
                     : o.command == CliCommand::Import ? QStringLiteral("the CSV file is missing")
                                                       : QStringLiteral("the data file is missing");
      return result;
    }
    o.input = files.first();
  }
  if (accepted.batch && o.ports.isEmpty() && !o.allPorts) {
    result.error = QStringLiteral("--port or --all-ports is missing");
  } else if (accepted.port && !accepted.batch && o.port.isEmpty()) {
    result.error = QStringLiteral("--port is missing");
  } else if (accepted.output && o.output.isEmpty()) {
    result.error = QStringLiteral("-o is missing");
  } else if (o.command == CliCommand::Import && bandGiven && !o.into.isEmpty()) {
    result.error = QStringLiteral("--into and --band exclude each other: the base file has its band");
  } else if (accepted.band && !bandGiven && o.command != CliCommand::Import) {
    result.error = QStringLiteral("--band is missing");
  }
  return result;
}

}  // namespace kd52l::cli
