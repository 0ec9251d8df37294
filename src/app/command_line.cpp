#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/program_version.h"

namespace kd52l {

namespace {

// QCommandLineParser's option from a declaration: the names without dashes.
QCommandLineOption ParserOption(const OptionDecl& decl) {
  QStringList names;
  for (const QString& name : decl.names) {
    QString bare = name;
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    names << bare;
  }
  return decl.IsFlag() ? QCommandLineOption(names, decl.help)
                       : QCommandLineOption(names, decl.help, decl.value);
}

// The options and arguments the programs know; everything else belongs to
// the toolkit.
struct ProgramOptions {
  ProgramOptions() {
    const ProgramCommandLine& line = DesktopCommandLine();
    // "-platform offscreen" is one of the toolkit's options, not eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(line.fileName, line.fileHelp, line.fileSyntax);
  }
  QCommandLineParser parser;
  const QCommandLineOption help{ParserOption(DesktopCommandLine().options.at(0))};
  const QCommandLineOption version{ParserOption(DesktopCommandLine().options.at(1))};
};

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

const ProgramCommandLine& DesktopCommandLine() {
  static const ProgramCommandLine line{
      .options = {{.names = {QStringLiteral("-h"), QStringLiteral("--help")},
                   .help = QStringLiteral("Show this help and exit.")},
                  {.names = {QStringLiteral("-v"), QStringLiteral("--version")},
                   .help = QStringLiteral("Show the version and exit.")}},
      .fileName = QStringLiteral("file"),
      .fileSyntax = QStringLiteral("[file]"),
      .fileHelp = QStringLiteral("A data file (*.dat) to open at start."),
  };
  return line;
}

QString ProgramDescription(const EditionProfile& profile) {
  return QStringLiteral(
             "%1 programming software, edition %2: reads the memory of a %3 "
             "radio through the serial programming cable, edits the channels and "
             "settings, keeps them in data files and writes them back to the "
             "radio.")
      .arg(FromView(profile.programTitle), QString(QLatin1Char(profile.edition)),
           FromView(profile.modelString));
}

QString ProgramFilesNote() {
  return QStringLiteral(
      "The language files and the settings file (language/mysetup.ini) are kept in\n"
      "the program folder: $KD52L_HOME when it is set; else the program's own\n"
      "folder when it holds language/ (a build or a portable copy); else the\n"
      "per-user folder ~/.local/share/KD52L/, made on the first start from the\n"
      "installed defaults.\n");
}

QString VersionText(const QString& programName) {
  return programName + QLatin1Char(' ') + ProgramVersion();
}

std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   const EditionProfile& profile) {
  ProgramOptions options;
  QCommandLineParser& parser = options.parser;
  const QCommandLineOption& help = options.help;
  const QCommandLineOption& version = options.version;
  // Unknown options are the toolkit's own: they are not an error here.
  parser.parse(arguments);

  const QString program =
      arguments.isEmpty() ? QStringLiteral("kd52l") : QFileInfo(arguments.constFirst()).fileName();
  if (parser.isSet(help)) {
    parser.setApplicationDescription(ProgramDescription(profile));
    // The usage line names the program as it was called (the parser would
    // take it from an application object, which does not exist yet).
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                 QStringLiteral("Usage: ") + program);
    text += QStringLiteral("\nFiles:\n");
    for (const QString& line : ProgramFilesNote().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      text += QStringLiteral("  ") + line + QLatin1Char('\n');
    return CommandLineAnswer{text, 0};
  }
  if (parser.isSet(version)) return CommandLineAnswer{VersionText(program) + QLatin1Char('\n'), 0};
  return std::nullopt;
}

QString DataFileArgument(const QStringList& arguments) {
  ProgramOptions options;
  options.parser.parse(arguments);
  const QStringList files = options.parser.positionalArguments();
  return files.isEmpty() ? QString() : files.constFirst();
}

}  // namespace kd52l
