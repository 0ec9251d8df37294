#include "cli/cli_options.h"

#include "core/programming_password.h"
#include "model/edition_profile.h"

namespace kd52l::cli {

namespace {

constexpr const char* kOverviewHead = R"(Usage: kd52l-cli COMMAND [options]

Programs the radio from the command line with the same transfer, checks and
data files as the KD52L program: batches of radios from one data file, and a
raw backup of a radio before it is written. A write reads the blocks it wrote
back and compares them (write --no-verify leaves that out after a clean write).

Commands:
)";

constexpr const char* kOverviewTail = R"(
Every command takes --edition a|b (default a) and --help.
"kd52l-cli COMMAND --help" describes one command.
%1 may also come before the command
(kd52l-cli --edition b read ...). kd52l-cli --version prints the version.
-o may also be written --output.

PORT is a device path (/dev/ttyUSB0, ttyUSB0, a pseudo-terminal) or COM<n>,
numbered as the KD52L program numbers its ports (its port map included);
"kd52l-cli ports" lists them.
Image files are raw memory images of 16384 bytes.

Messages go to standard error; exit status 0 on success, 1 when the radio or
the transfer failed, 2 for a usage mistake or a file that cannot be used.
)";

constexpr const char* kUsualExitStatus =
    "Exit status: 0 done, 1 the radio or the transfer failed, 2 a usage mistake or a file\n"
    "that cannot be used.\n";

std::optional<QString> CheckPassword(QString& value) {
  // The radio keeps four characters; a longer password could never match.
  if (value.size() > 4) return QStringLiteral("--password has at most 4 characters");
  // Nor could one with a character the radio cannot store.
  if (!FitsRadioPassword(value))
    return QStringLiteral("--password may hold only characters the radio can store (Latin-1)");
  return std::nullopt;
}

const CliCommand* CommandOfWords(const QStringList& words, qsizetype at, qsizetype* used) {
  *used = 1;
  if (at >= words.size()) return nullptr;
  if (const CliCommand* one = FindCommand(words.at(at))) return one;
  if (at + 1 < words.size()) {
    *used = 2;
    return FindCommand(words.at(at) + QLatin1Char(' ') + words.at(at + 1));
  }
  return nullptr;
}

// The first words of commands named by two ("batch"), with their second words.
QStringList SecondWords(const QString& first) {
  QStringList seconds;
  for (const CliCommand* c : AllCommands()) {
    if (c->name.section(QLatin1Char(' '), 0, 0) == first && c->name.contains(QLatin1Char(' ')))
      seconds << c->name.section(QLatin1Char(' '), 1);
  }
  return seconds;
}

QString GlobalNames() {
  QStringList names;
  for (const OptionDecl& o : RadioOptions())
    if (o.global) names << o.Name();
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool IsGlobalOption(const QString& word) {
  const QString name = word.section(QLatin1Char('='), 0, 0);
  for (const OptionDecl& o : RadioOptions())
    if (o.global && o.Has(name)) return true;
  return false;
}

}  // namespace

QList<OptionDecl> RadioOptions() {
  return {
      {.names = {QStringLiteral("--edition")},
       .value = QStringLiteral("a|b"),
       .help = QStringLiteral("the program edition whose radios this is  [a]"),
       .global = true,
       .check = WordCheck({QStringLiteral("a"), QStringLiteral("b")},
                          QStringLiteral("--edition is a or b")),
       .completion = QStringLiteral("words:a b")},
      {.names = {QStringLiteral("--retries")},
       .value = QStringLiteral("N"),
       .help = QStringLiteral("when the radio stops answering, retry N times in all\n"
                              "before giving up  [0]"),
       .global = true,
       .check = NumberCheck(0, 1000, QStringLiteral("--retries needs a number from 0 to 1000"))},
      {.names = {QStringLiteral("--password")},
       .value = QStringLiteral("PW"),
       .help = QStringLiteral("the radio's programming password (up to 4 characters);\n"
                              "a wrong one ends the transfer, nothing is asked unless\n"
                              "standard input is a terminal and --password is missing"),
       .global = true,
       .check = CheckPassword},
      {.names = {QStringLiteral("--quiet")},
       .help = QStringLiteral("print no progress, only messages and results")},
      {.names = {QStringLiteral("--trace")},
       .value = QStringLiteral("FILE"),
       .help = QStringLiteral("write a log of the exchange with the radio to FILE: each\n"
                              "byte both ways in hex and as text with its time in ms,\n"
                              "time-outs, resends and questions (the password's bytes\n"
                              "are masked); a batch writes one file in which every line\n"
                              "starts with its port in brackets"),
       .file = FileUse::Output,
       .completion = QStringLiteral("files:log|txt")},
  };
}

OptionDecl EditionOption(const QString& help) {
  OptionDecl edition = RadioOptions().constFirst();
  edition.help = help;
  return edition;
}

OptionDecl OutputOption(const QString& value, const QString& help, FileUse use) {
  QString completion = QStringLiteral("folders");
  if (value.contains(QLatin1Char('.')))
    completion = QStringLiteral("files:") + value.section(QLatin1Char('.'), -1);
  return {.names = {QStringLiteral("-o"), QStringLiteral("--output")},
          .value = value,
          .help = help,
          .file = use,
          .required = true,
          .completion = completion};
}

OptionDecl PortOption(const QString& help) {
  return {.names = {QStringLiteral("--port")},
          .value = QStringLiteral("PORT"),
          .help = help,
          .required = true,
          .completion = QStringLiteral("ports")};
}

const CliCommand* FindCommand(const QString& name) {
  for (const CliCommand* c : AllCommands())
    if (c->name == name) return c;
  return nullptr;
}

char CliOptions::edition() const {
  // Every command that touches data of an edition declares --edition; the
  // others (ports, the overview) are edition A's.
  return values.Text(QStringLiteral("--edition")) == QLatin1String("b") ? 'B' : 'A';
}

int CliOptions::retries() const {
  return values.Number(QStringLiteral("--retries"), 0);
}

std::optional<QString> CliOptions::password() const {
  if (!values.Has(QStringLiteral("--password"))) return std::nullopt;
  return Text(QStringLiteral("--password"));
}

bool CliOptions::Takes(const QString& name) const {
  if (!command) return false;
  for (const OptionDecl& o : command->options)
    if (o.Name() == name) return true;
  return false;
}

bool CliOptions::Declared(const QString& name) const {
  if (!command || Takes(name)) return true;
  if (qEnvironmentVariableIsSet("KD52L_STRICT_OPTIONS")) {
    qFatal("kd52l-cli %s does not declare %s but reads it", qPrintable(command->name),
           qPrintable(name));
  }
  return false;
}

QString UsageText(const CliCommand& command) {
  // Words in the order the usage names them; a group of options that exclude
  // each other is one word.
  QStringList words{command.name};
  if (!command.file.isEmpty()) words << command.file;
  if (!command.secondFile.isEmpty()) words << command.secondFile;
  QStringList optional;
  QStringList groupsDone;
  for (const OptionDecl& o : command.options) {
    if (!o.oneOf.isEmpty()) {
      if (groupsDone.contains(o.oneOf)) continue;
      groupsDone << o.oneOf;
      QStringList members;
      for (const OptionDecl& m : command.options)
        if (m.oneOf == o.oneOf) members << OptionSynopsis(m);
      const QString group = members.join(QStringLiteral(" | "));
      if (command.oneRequired.contains(o.oneOf))
        words << QStringLiteral("(") + group + QStringLiteral(")");
      else
        optional << QStringLiteral("[") + group + QStringLiteral("]");
    } else if (o.required) {
      words << OptionSynopsis(o);
    } else {
      optional << QStringLiteral("[") + OptionSynopsis(o) + QStringLiteral("]");
    }
  }
  words << optional;
  // Wrapped at 79 columns, continuation lines under the first option.
  constexpr int kWidth = 79;
  const int head = static_cast<int>(QStringLiteral("Usage: kd52l-cli ").size());
  const QString indent(head + static_cast<int>(command.name.size()) + 1, QLatin1Char(' '));
  QString text = words.takeFirst();
  int column = head + static_cast<int>(text.size());
  for (const QString& word : words) {
    if (column + 1 + word.size() > kWidth && column > static_cast<int>(indent.size())) {
      text += QLatin1Char('\n') + indent + word;
      column = static_cast<int>(indent.size() + word.size());
    } else {
      text += QLatin1Char(' ') + word;
      column += static_cast<int>(1 + word.size());
    }
  }
  return text;
}

bool CliOptions::Is(const QString& name) const {
  return command && command->name == name;
}

const EditionProfile& ProfileOf(const CliOptions& o) {
  return o.edition() == 'B' ? kEditionB : kEditionA;
}

QString VersionText() {
  return QStringLiteral("kd52l-cli " KD52L_VERSION "\n");
}

QString HelpText(const CliCommand* command) {
  if (!command) {
    QString text = QString::fromLatin1(kOverviewHead);
    for (const CliCommand* c : AllCommands()) {
      const QStringList lines = c->summary.split(QLatin1Char('\n'));
      QString entry = QStringLiteral("  ") + c->name;
      if (c->name.size() < 8) {
        entry += QString(9 - c->name.size(), QLatin1Char(' ')) + lines.constFirst();
      } else {
        entry += QStringLiteral("\n           ") + lines.constFirst();
      }
      text += entry + QLatin1Char('\n');
      for (qsizetype i = 1; i < lines.size(); ++i)
        text += QStringLiteral("           ") + lines.at(i) + QLatin1Char('\n');
    }
    return text + QString::fromLatin1(kOverviewTail).arg(GlobalNames());
  }
  QString text =
      QStringLiteral("Usage: kd52l-cli ") + UsageText(*command) + QStringLiteral("\n\n") +
      command->description + QStringLiteral("\n\nOptions:\n") + OptionLines(command->options) +
      OptionLines(
          {{.names = {QStringLiteral("--help")}, .help = QStringLiteral("show this text")}});
  if (!command->examples.isEmpty()) text += QLatin1Char('\n') + command->examples;
  return text + QLatin1Char('\n') +
         (command->exitStatus.isEmpty() ? QString::fromLatin1(kUsualExitStatus)
                                        : command->exitStatus);
}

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
      result.error = QStringLiteral("%1 goes after the command (only %2 may come before it)")
                         .arg(word.section(QLatin1Char('='), 0, 0), GlobalNames());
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
    qsizetype used = 0;
    o.command = CommandOfWords(arguments, at + 1, &used);
    // "help batch": the first command of that name.
    if (!o.command && at + 1 < arguments.size()) {
      const QStringList seconds = SecondWords(arguments.at(at + 1));
      if (!seconds.isEmpty())
        o.command = FindCommand(arguments.at(at + 1) + u' ' + seconds.first());
    }
    return result;
  }
  qsizetype used = 0;
  o.command = CommandOfWords(arguments, at, &used);
  if (!o.command) {
    const QStringList seconds = SecondWords(first);
    if (seconds.isEmpty()) {
      result.error = QStringLiteral("unknown command \"%1\"").arg(first);
      return result;
    }
    const QString what = at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    if (what == QLatin1String("--help") || what == QLatin1String("-h")) {
      o.help = true;
      o.command = FindCommand(first + u' ' + seconds.first());
      return result;
    }
    const QString choices = seconds.join(QStringLiteral(" or "));
    result.error = what.isEmpty()
                       ? QStringLiteral("%1 needs %2").arg(first, choices)
                       : QStringLiteral("%1 needs %2, not \"%3\"").arg(first, choices, what);
    return result;
  }
  const CliCommand& command = *o.command;

  // Options of the other commands are named as such, not as unknown.
  QList<OptionDecl> others = RadioOptions();
  for (const CliCommand* c : AllCommands()) others += c->options;
  const ParsedOptions parsed =
      ParseOptions(globals + arguments.mid(at + used), command.options, command.name, others);
  if (parsed.help) {
    o.help = true;
    return result;
  }
  if (!parsed.ok()) {
    result.error = parsed.error;
    return result;
  }
  o.values = parsed.values;

  const int allowed = command.file.isEmpty() ? 0 : command.secondFile.isEmpty() ? 1 : 2;
  if (parsed.files.size() > allowed) {
    static const QStringList counts = {QStringLiteral("no"), QStringLiteral("one"),
                                       QStringLiteral("two")};
    result.error = QStringLiteral("%1 takes %2 file argument%3, not \"%4\"")
                       .arg(command.name)
                       .arg(counts[allowed])
                       .arg(allowed == 1 ? QString() : QStringLiteral("s"))
                       .arg(parsed.files.at(allowed));
    return result;
  }
  if (allowed >= 1) {
    if (parsed.files.isEmpty()) {
      result.error = command.fileMissing;
      return result;
    }
    o.input = parsed.files.first();
  }
  if (allowed == 2) {
    if (parsed.files.size() < 2) {
      result.error = command.secondFileMissing;
      return result;
    }
    o.secondInput = parsed.files.at(1);
  }
  if (command.check) {
    if (const auto problem = command.check(o)) {
      result.error = *problem;
      return result;
    }
  }
  for (const OptionDecl& option : command.options) {
    if (option.required && !o.values.Has(option.Name())) {
      result.error = option.Name() + QStringLiteral(" is missing");
      return result;
    }
  }
  return result;
}

QList<NamedFile> FilesOf(const CliOptions& options) {
  QList<NamedFile> files;
  if (!options.command) return files;
  if (!options.input.isEmpty())
    files << NamedFile{options.command->file, options.input, options.command->fileUse};
  if (!options.command->secondFile.isEmpty() && !options.secondInput.isEmpty())
    files << NamedFile{options.command->secondFile, options.secondInput, FileUse::Input};
  for (const OptionDecl& option : options.command->options) {
    if (option.file == FileUse::None) continue;
    for (const QString& path : options.Texts(option.Name()))
      files << NamedFile{option.Name(), path, option.file};
  }
  return files;
}

}  // namespace kd52l::cli
