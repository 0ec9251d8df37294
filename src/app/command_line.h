#pragma once
// The programs' command line: --help and --version answer in the terminal
// and end the program before any window (or display connection) is made.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/option_table.h"
#include "model/edition_profile.h"

namespace kd52l {

struct CommandLineAnswer {
  QString text;  // for standard output
  int exitCode = 0;
};

// The answer to `arguments` (argv, program name first) when they ask for
// help or the version; nothing when the program should start. Options the
// toolkit understands (-platform, -style, ...) are left to it.
std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   const EditionProfile& profile);

// The data file to open at start: the first argument that is not an option
// (`arguments` as the application object leaves them, its own options
// removed); empty when there is none.
QString DataFileArgument(const QStringList& arguments);

// What the desktop programs take on their command line, declared once: the
// parser, the --help text and the manual pages (tools/make-man-pages) follow
// from it.
struct ProgramCommandLine {
  QList<OptionDecl> options;  // -h/--help, -v/--version
  QString fileName;           // the file argument: "file"
  QString fileSyntax;         // as the usage line shows it: "[file]"
  QString fileHelp;
};
const ProgramCommandLine& DesktopCommandLine();

// The help's first paragraph: what the edition's program does.
QString ProgramDescription(const EditionProfile& profile);

// The help's last paragraph: where the program keeps its files.
QString ProgramFilesNote();

// "kd52l-a 1.0.0": the program's name and the version of this build.
QString VersionText(const QString& programName);

}  // namespace kd52l
