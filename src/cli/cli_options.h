#pragma once
// The command line of kd52l-cli: one command (read, write, info, encode,
// decode, ports, print, export, import, batch write, batch read) and its
// options. The options every radio command shares (--edition, --retries,
// --password) may also stand before the command, the way a user sets them once
// for a whole script line. Parsing never touches the radio or a file, so a
// mistake on the command line is found before anything happens.

#include <QString>
#include <QStringList>
#include <optional>

namespace kd52l::cli {

enum class CliCommand {
  None, Read, Write, Info, Encode, Decode, Ports, Print, Export, Import, BatchWrite, BatchRead };

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRadio = 1;  // the radio or the transfer failed
inline constexpr int kExitRefused = 1;  // import: rows of the file were refused
inline constexpr int kExitUsage = 2;  // a usage mistake or a file that cannot be used

struct CliOptions {
  CliCommand command = CliCommand::None;
  bool help = false;     // --help: the command's help (the overview without a command)
  bool version = false;  // --version
  char edition = 'A';  // --edition a|b
  QString port;        // --port
  QString input;       // the data file or image the command takes
  QString output;      // -o
  QString image;       // read --image
  QString backup;      // write --backup
  std::optional<QString> password;
  int retries = 0;  // --retries: automatic answers "Retry" to the radio-silent question
  bool verify = false;
  bool blocks = false;
  int band = -1;  // decode --band, import --band
  bool json = false;  // info, read: the result as JSON on standard output
  // batch write / batch read
  QStringList ports;  // every --port, in order; a port may be a pattern (/dev/ttyUSB*)
  bool allPorts = false;
  QString backupDir;  // --backup-dir
  QString report;     // --report FILE.csv|FILE.json
  bool wait = false;  // --wait: program radios as they are connected, until Ctrl+C
  QString language = QStringLiteral("english");  // print --language english|chinese
  // import: the data file the channels go into (otherwise new data), fill
  // the free channels instead of the file's locations, write even when rows
  // were refused.
  QString into;
  bool append = false;
  bool keepGoing = false;
};

struct ParseResult {
  CliOptions options;
  QString error;  // empty when the command line is usable
  bool ok() const { return error.isEmpty(); }
};

// Parses the arguments after the program name.
ParseResult ParseCommandLine(const QStringList& arguments);

// The help of one command, or the overview for CliCommand::None.
QString HelpText(CliCommand command);

// The program's version, as --version prints it.
QString VersionText();

// The command's name as typed ("read", "batch write", ...); empty for None.
QString CommandName(CliCommand command);

}  // namespace kd52l::cli
