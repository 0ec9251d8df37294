#include "core/option_table.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <charconv>
#include <string>

#include "files/safe_file.h"

namespace kd52l {

std::function<std::optional<QString>(QString&)> NumberCheck(int low, int high, QString message) {
  return [low, high, message](QString& value) -> std::optional<QString> {
    const std::string s = value.toStdString();
    int number = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, number);
    if (s.empty() || ec != std::errc() || p != end || number < low || number > high) return message;
    value = QString::number(number);
    return std::nullopt;
  };
}

std::function<std::optional<QString>(QString&)> WordCheck(QStringList words, QString message) {
  return [words, message](QString& value) -> std::optional<QString> {
    const QString lower = value.toLower();
    if (!words.contains(lower)) return message;
    value = lower;
    return std::nullopt;
  };
}

namespace {

// QCommandLineParser knows options without their dashes.
QString Bare(const QString& typed) {
  qsizetype dashes = 0;
  while (dashes < typed.size() && dashes < 2 && typed.at(dashes) == QLatin1Char('-')) ++dashes;
  return typed.mid(dashes);
}

// The option part of a word as typed: "--port" of "--port=x".
QString TypedName(const QString& word) {
  return word.startsWith(QLatin1String("--")) ? word.section(QLatin1Char('='), 0, 0) : word;
}

}  // namespace

ParsedOptions ParseOptions(const QStringList& words, const QList<OptionDecl>& accepted,
                           const QString& name, const QList<OptionDecl>& others) {
  ParsedOptions result;
  QList<const OptionDecl*> decls;
  QHash<QString, const OptionDecl*> byBare;  // every name without dashes
  QHash<const OptionDecl*, bool> isAccepted;
  auto add = [&](const OptionDecl& decl, bool accept) {
    if (byBare.contains(Bare(decl.Name()))) return;  // declared by an earlier table
    decls << &decl;
    isAccepted[&decl] = accept;
    for (const QString& n : decl.names) byBare.insert(Bare(n), &decl);
  };
  for (const OptionDecl& decl : accepted) add(decl, true);
  for (const OptionDecl& decl : others) add(decl, false);

  QCommandLineParser parser;
  // "-o value" and "-image" stay whole words: no bundled single letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOption(helpOption);
  for (const OptionDecl* decl : decls) {
    QStringList bare;
    for (const QString& n : decl->names) bare << Bare(n);
    QCommandLineOption option(bare);
    if (!decl->IsFlag()) option.setValueName(decl->value);
    parser.addOption(option);
  }

  const bool parsed = parser.parse(QStringList{name} + words);
  // The help needs nothing else to be right.
  if (parser.isSet(helpOption)) {
    result.help = true;
    return result;
  }
  if (!parsed) {
    // Name the first word that is wrong, in the program's own words.
    for (qsizetype i = 0; i < words.size(); ++i) {
      const QString& word = words.at(i);
      if (word == QLatin1String("--")) break;
      if (word.size() < 2 || !word.startsWith(QLatin1Char('-'))) continue;
      const QString typed = TypedName(word);
      const OptionDecl* decl = byBare.value(Bare(word.section(QLatin1Char('='), 0, 0)));
      if (!decl) {
        result.error = QStringLiteral("unknown option %1").arg(typed);
        return result;
      }
      const bool attached = word.contains(QLatin1Char('='));
      if (decl->IsFlag() && attached) {
        result.error = typed + QStringLiteral(" takes no value");
        return result;
      }
      if (!decl->IsFlag() && !attached) {
        if (i + 1 >= words.size()) {
          result.error = typed + QStringLiteral(" needs a value");
          return result;
        }
        ++i;
      }
    }
    result.error = parser.errorText();
    return result;
  }

  // Each option in the order given: taken or refused, and its value checked.
  QHash<const OptionDecl*, qsizetype> taken;
  for (const QString& found : parser.optionNames()) {
    const OptionDecl* decl = byBare.value(found);
    if (!decl) continue;
    const QString typed = (found.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + found;
    if (!isAccepted.value(decl)) {
      result.error = QStringLiteral("%1 does not take %2").arg(name, typed);
      return result;
    }
    QString value;
    if (!decl->IsFlag()) {
      value = parser.values(Bare(decl->Name())).value(taken[decl]++);
      if (decl->check) {
        if (const auto problem = decl->check(value)) {
          result.error = *problem;
          return result;
        }
      }
    }
    result.values.Add(decl->Name(), value);
  }
  for (const OptionDecl& decl : accepted) {
    if (!decl.fallback.isEmpty() && !result.values.Has(decl.Name()))
      result.values.Add(decl.Name(), decl.fallback);
  }
  result.files = parser.positionalArguments();
  return result;
}

QString OptionSynopsis(const OptionDecl& option) {
  QString text = option.Name();
  if (!option.IsFlag()) text += QLatin1Char(' ') + option.value;
  if (option.repeatable) text += QStringLiteral(" [") + text + QStringLiteral(" ...]");
  return text;
}

QString OptionLines(const QList<OptionDecl>& options, int width) {
  QString text;
  const QString indent(2 + width, QLatin1Char(' '));
  for (const OptionDecl& option : options) {
    // The help shows the first name; the others are aliases said in the text.
    QString names = option.Name();
    if (!option.IsFlag()) names += QLatin1Char(' ') + option.value;
    QString line = QStringLiteral("  ") + names;
    const QStringList help = option.help.split(QLatin1Char('\n'));
    if (names.size() < width) {
      line += QString(width - names.size(), QLatin1Char(' ')) + help.constFirst();
    } else {
      line += QLatin1Char('\n') + indent + help.constFirst();
    }
    text += line + QLatin1Char('\n');
    for (qsizetype i = 1; i < help.size(); ++i) text += indent + help.at(i) + QLatin1Char('\n');
  }
  return text;
}

bool SameFileOrPlace(const QString& a, const QString& b) {
  return PathsNameSameFile(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString());
}

std::optional<std::pair<NamedFile, NamedFile>> OutputClash(const QList<NamedFile>& files) {
  for (qsizetype i = 0; i < files.size(); ++i) {
    const NamedFile& output = files.at(i);
    if (output.use != FileUse::Output || output.path.isEmpty()) continue;
    for (qsizetype j = 0; j < files.size(); ++j) {
      const NamedFile& other = files.at(j);
      if (j == i || other.use == FileUse::None || other.path.isEmpty()) continue;
      // Each pair of outputs is named once, in the order given.
      if (other.use == FileUse::Output && j < i) continue;
      if (SameFileOrPlace(output.path, other.path)) return std::make_pair(output, other);
    }
  }
  return std::nullopt;
}

}  // namespace kd52l
