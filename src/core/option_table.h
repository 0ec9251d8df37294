#pragma once
// Command-line options as tables. A program (or each command of one) declares
// its options once — names, value, help, what a value must be, whether it
// names a file read or written — and the parsing, the help's option list, the
// manual page's lists and the shell completion all follow from that one table.
// Parsing is QCommandLineParser's; this adds the program's own wording of
// mistakes, the checks of each value, and the same-file rule for outputs.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kd52l {

// What an option's value names, for the rule that no command writes over a
// file it reads or another file it writes.
enum class FileUse { None, Input, Output };

struct OptionDecl {
  // As typed: "--port", or "-o" and "--output". The first is the option's
  // name in messages and in CommandLineValues.
  QStringList names{};
  QString value{};  // the value's name in the help ("FILE.dat"); empty for a flag
  // The help column; "\n" starts a continuation line.
  QString help{};
  FileUse file = FileUse::None;
  bool required = false;
  // The value when the option is not given; empty: none.
  QString fallback{};
  // May also stand before a command (programs with commands).
  bool global = false;
  // Checks a value and may put it into its usual spelling ("B" -> "b");
  // returns what is wrong with it, or nothing.
  std::function<std::optional<QString>(QString& value)> check{};
  // What the shell offers for the value: "files:img|dat", "folders",
  // "words:a b", "ports"; empty for nothing.
  QString completion{};
  // May be given several times (the usage shows "--port PORT [--port PORT ...]").
  bool repeatable = false;
  // Options with the same group name exclude each other; the usage shows
  // them together as "[--into BASE.dat | --band N]".
  QString oneOf{};

  QString Name() const { return names.value(0); }
  bool IsFlag() const { return value.isEmpty(); }
  bool Has(const QString& typed) const { return names.contains(typed); }
};

// Usual checks.
std::function<std::optional<QString>(QString&)> NumberCheck(int low, int high, QString message);
std::function<std::optional<QString>(QString&)> WordCheck(QStringList words, QString message);

// The options given, in the order given.
class CommandLineValues {
 public:
  bool Has(const QString& name) const { return values_.contains(name); }
  bool Flag(const QString& name) const { return Has(name); }
  // The last value given, empty when the option was not given.
  QString Text(const QString& name) const {
    const auto found = values_.constFind(name);
    return found == values_.constEnd() || found->isEmpty() ? QString() : found->last();
  }
  QStringList Texts(const QString& name) const { return values_.value(name); }
  int Number(const QString& name, int fallback) const {
    return Has(name) ? Text(name).toInt() : fallback;
  }
  void Add(const QString& name, const QString& value) { values_[name].append(value); }
  const QMap<QString, QStringList>& all() const { return values_; }

 private:
  QMap<QString, QStringList> values_;
};

struct ParsedOptions {
  CommandLineValues values;
  QStringList files;  // the arguments that are no options
  bool help = false;  // -h or --help
  QString error;      // the first mistake; empty when usable
  bool ok() const { return error.isEmpty(); }
};

// Parses `words` for a program or command called `name` that accepts
// `accepted`. Options only other commands take (`others`) are refused as
// "NAME does not take OPTION" rather than as unknown.
ParsedOptions ParseOptions(const QStringList& words, const QList<OptionDecl>& accepted,
                           const QString& name, const QList<OptionDecl>& others = {});

// The help's option lines: names and value in a column of `width`, the help
// beside them (below them when they do not fit).
QString OptionLines(const QList<OptionDecl>& options, int width = 20);

// The option as a usage line shows it: "--port PORT", "--port PORT [--port
// PORT ...]" for one that may be repeated, "--quiet" for a flag.
QString OptionSynopsis(const OptionDecl& option);

// A file given to a program, for the same-file rule.
struct NamedFile {
  QString what;  // "-o", "--image", "FILE.dat"
  QString path;
  FileUse use = FileUse::None;
};

// Whether two paths name one file, existing or still to be made
// (`PathsNameSameFile`, the rule the save routine uses).
bool SameFileOrPlace(const QString& a, const QString& b);

// The first output that is an input or another output, as {output, other};
// nothing when every output is a file of its own.
std::optional<std::pair<NamedFile, NamedFile>> OutputClash(const QList<NamedFile>& files);

}  // namespace kd52l
