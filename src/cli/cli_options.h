#pragma once
// The command line of kd52l-cli. Each command is one declaration (its own
// file in cli/commands/): name, usage, what it does, its options and the
// function that runs it. Parsing, each command's help, the overview, the
// manual page's lists and the shell completion are made from those
// declarations, so a command or an option is added in one place.
//
// The options every radio command shares (--edition, --retries, --password)
// may also stand before the command, the way a user sets them once for a
// whole script line. Parsing never touches the radio or a file, so a mistake
// on the command line is found before anything happens.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/option_table.h"

namespace kd52l {
struct EditionProfile;
}

namespace kd52l::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRadio = 1;      // the radio or the transfer failed
inline constexpr int kExitRefused = 1;    // import: rows of the file were refused
inline constexpr int kExitDifferent = 1;  // diff, write --plan: the data differ
inline constexpr int kExitUsage = 2;      // a usage mistake or a file that cannot be used

class CliUi;
struct CliEnvironment;
struct CliOptions;

struct CliCommand {
  QString name{};     // as typed: "read", "batch write"
  QString summary{};  // the overview's line(s); "\n" continues
  QString description{};
  QList<OptionDecl> options{};  // in the order the help lists them
  // The file argument ("FILE.dat"), with what is said when it is missing; a
  // command without one takes no file arguments.
  QString file{};
  QString fileMissing{};
  // A second file argument ("B.dat") for a command that takes two, with what
  // is said when it is missing.
  QString secondFile{};
  QString secondFileMissing{};
  FileUse fileUse = FileUse::Input;
  QString examples{};    // "Example:\n  kd52l-cli ..." lines
  QString exitStatus{};  // empty: the usual text
  // Groups of options (OptionDecl::oneOf) of which one must be given; the
  // usage shows such a group in parentheses.
  QStringList oneRequired{};
  // Rules between options, checked after the file argument and the required
  // options; returns what is wrong.
  std::function<std::optional<QString>(const CliOptions&)> check{};
  std::function<int(const CliOptions&, CliUi&, const CliEnvironment&)> run{};
};

// Every command, in the overview's order.
const QList<const CliCommand*>& AllCommands();
// The command called `name` ("batch write"); nullptr when there is none.
const CliCommand* FindCommand(const QString& name);

// The options every radio command takes (and that may stand before the
// command), and the --edition of the file commands with its own help.
QList<OptionDecl> RadioOptions();
OptionDecl EditionOption(const QString& help);
OptionDecl OutputOption(const QString& value, const QString& help, FileUse use = FileUse::Output);
OptionDecl PortOption(const QString& help);

struct CliOptions {
  const CliCommand* command = nullptr;
  bool help = false;         // --help: the command's help (the overview without a command)
  bool version = false;      // --version
  QString input;             // the file argument
  QString secondInput;       // the second file argument of a command that takes two
  CommandLineValues values;  // every option given, by its first name

  // An option the command never declared cannot be given, so reading one is
  // a mistake in the program: with KD52L_STRICT_OPTIONS set (the tests) it
  // stops the program; otherwise it reads as not given.
  bool Flag(const QString& name) const { return Declared(name) && values.Flag(name); }
  QString Text(const QString& name) const { return Declared(name) ? values.Text(name) : QString(); }
  QStringList Texts(const QString& name) const {
    return Declared(name) ? values.Texts(name) : QStringList();
  }
  bool Declared(const QString& name) const;
  // For code several commands share, of which only some take `name`: whether
  // this one does, and its value when it does (never a stop).
  bool Takes(const QString& name) const;
  bool FlagIfTaken(const QString& name) const { return Takes(name) && values.Flag(name); }
  QString TextIfTaken(const QString& name) const {
    return Takes(name) ? values.Text(name) : QString();
  }
  // The shared options.
  char edition() const;  // 'A' or 'B'
  int retries() const;
  std::optional<QString> password() const;
  QString port() const { return Text(QStringLiteral("--port")); }
  QString output() const { return Text(QStringLiteral("-o")); }
  bool Is(const QString& name) const;
};

struct ParseResult {
  CliOptions options;
  QString error;  // empty when the command line is usable
  bool ok() const { return error.isEmpty(); }
};

// Parses the arguments after the program name.
ParseResult ParseCommandLine(const QStringList& arguments);

// The help of one command, or the overview for nullptr.
QString HelpText(const CliCommand* command);
// The command's usage line as its help starts with, made from its
// declaration: the files, the required options, then the others in brackets,
// wrapped under the command's name.
QString UsageText(const CliCommand& command);

// The program's version, as --version prints it.
QString VersionText();

// The files a command line names, for the rule that no output is an input or
// another output.
QList<NamedFile> FilesOf(const CliOptions& options);

const EditionProfile& ProfileOf(const CliOptions& options);

}  // namespace kd52l::cli
