// The command line of kd52l-cli: what each command accepts, what it refuses
// (exit status 2 before anything happens), the help of every command, and
// how a port is named.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "cli/cli_options.h"
#include "cli/cli_process.h"
#include "cli/cli_ui.h"

#include <algorithm>
#include "cli/commands/commands.h"
#include "cli/radio_session.h"
#include "core/settings_file.h"
#include "link/port_list.h"

namespace kd52l::cli::test {
namespace {

QStringList Words(const char* line) {
  return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(CliOptions, CommandsTakeTheirOptions) {
  ParseResult r = ParseCommandLine(
      Words("read --port /dev/ttyUSB0 -o radio.dat --image radio.img --password 12 --retries 3"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("read"));
  EXPECT_EQ(r.options.edition(), 'A');
  EXPECT_EQ(r.options.port(), "/dev/ttyUSB0");
  EXPECT_EQ(r.options.output(), "radio.dat");
  EXPECT_EQ(r.options.Text("--image"), "radio.img");
  EXPECT_EQ(r.options.password(), QString("12"));
  EXPECT_EQ(r.options.retries(), 3);

  r = ParseCommandLine(
      Words("write fleet.dat --edition=B --port=COM33 --backup b.img --verify --password="));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("write"));
  EXPECT_EQ(r.options.edition(), 'B');
  EXPECT_EQ(r.options.input, "fleet.dat");
  EXPECT_EQ(r.options.port(), "COM33");
  EXPECT_EQ(r.options.Text("--backup"), "b.img");
  EXPECT_TRUE(r.options.Flag("--verify"));
  EXPECT_EQ(r.options.password(), QString());  // given, and empty

  r = ParseCommandLine(Words("encode fleet.dat -o fleet.img --blocks"));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.Flag("--blocks"));
  EXPECT_FALSE(r.options.password().has_value());

  r = ParseCommandLine(Words("decode radio.img --band 2 -o radio.dat --edition b"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.values.Number("--band", -1), 2);
  EXPECT_EQ(r.options.input, "radio.img");

  r = ParseCommandLine(Words("print fleet.dat -o fleet.pdf --language Chinese --edition b"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("print"));
  EXPECT_EQ(r.options.input, "fleet.dat");
  EXPECT_EQ(r.options.output(), "fleet.pdf");
  EXPECT_EQ(r.options.Text("--language"), "chinese");
  EXPECT_EQ(r.options.edition(), 'B');
  EXPECT_EQ(ParseCommandLine(Words("print a.dat -o a.pdf")).options.Text("--language"), "english");

  r = ParseCommandLine(Words("info --port ttyUSB0 --help"));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.help);
}

struct Refused {
  const char* line;
  const char* error;
};

// Every refused command line of every command, with its reason.
TEST(CliOptions, MistakesAreRefusedWithAReason) {
  const Refused cases[] = {
      {"", "a command is missing"},
      {"erase --port x", "unknown command \"erase\""},
      {"read -o a.dat", "--port is missing"},
      {"read --port x", "-o is missing"},
      {"read --port x -o a.dat extra", "read takes no file arguments, not \"extra\""},
      {"write --port x", "the data file is missing"},
      {"write --port x a.dat b.dat", "write takes one file argument, not \"b.dat\""},
      {"write --port x a.dat --image a.img", "write does not take --image"},
      {"write --port x a.dat --verify=yes", "--verify takes no value"},
      {"info --port x --backup b.img", "info does not take --backup"},
      {"encode a.dat", "-o is missing"},
      {"encode a.dat -o a.img --port x", "encode does not take --port"},
      {"decode a.img -o a.dat", "--band is missing"},
      {"decode a.img -o a.dat --band 256", "--band needs a band variant from 0 to 255"},
      {"decode a.img -o a.dat --band -1", "--band needs a band variant from 0 to 255"},
      {"decode a.img -o a.dat --band 1x", "--band needs a band variant from 0 to 255"},
      {"read --port x -o a.dat --retries many", "--retries needs a number from 0 to 1000"},
      {"read --port x -o a.dat --password 12345", "--password has at most 4 characters"},
      // The radio stores one byte per character: such a password could never match.
      {"read --port x -o a.dat --password 密码",
       "--password may hold only characters the radio can store (Latin-1)"},
      {"info --port x --password 1€",
       "--password may hold only characters the radio can store "
       "(Latin-1)"},
      {"ports --port x", "ports does not take --port"},
      {"ports a.dat", "ports takes no file arguments, not \"a.dat\""},
      {"read --port x -o a.dat --edition c", "--edition is a or b"},
      {"read --port x -o", "-o needs a value"},
      {"read --port x -o a.dat --fast", "unknown option --fast"},
      {"print -o a.pdf", "the data file is missing"},
      {"print a.dat", "-o is missing"},
      {"print a.dat -o a.pdf --language german", "--language is english or chinese"},
      {"print a.dat -o a.pdf --port x", "print does not take --port"},
      {"read --port x -o a.dat --language chinese", "read does not take --language"},
      // Options before the command, and the batch commands.
      {"--verify write a.dat --port x",
       "--verify goes after the command (only --edition, --retries and --password may come "
       "before it)"},
      {"--edition", "--edition needs a value"},
      {"--edition b", "a command is missing"},
      {"--edition c read --port x -o a.dat", "--edition is a or b"},
      {"--password 12 encode a.dat -o a.img", "encode does not take --password"},
      {"--retries 2 decode a.img --band 0 -o a.dat", "decode does not take --retries"},
      {"batch", "batch needs write or read or verify"},
      {"batch erase", "batch needs write or read or verify, not \"erase\""},
      {"batch write a.dat", "--port or --all-ports is missing"},
      {"batch write --port x", "the data file is missing"},
      {"batch read --port x", "-o is missing"},
      {"batch write a.dat --port x --report r.txt",
       "--report needs a file ending in .csv or .json"},
      {"batch write a.dat --port x --image a.img", "batch write does not take --image"},
      {"batch read --port x -o d --no-verify", "batch read does not take --no-verify"},
      {"batch read --port x -o d --backup-dir b", "batch read does not take --backup-dir"},
      {"write a.dat --port x --wait", "write does not take --wait"},
      {"write a.dat --port x --json", "write does not take --json"},
      {"read --port x -o a.dat --all-ports", "read does not take --all-ports"},
  };
  for (const Refused& c : cases) {
    const ParseResult r = ParseCommandLine(Words(c.line));
    EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.line;
  }
}

TEST(CliProgram, UsageMistakesExitWithTwoAndHelpWithZero) {
  CliRun run = RunCli({"read", "--port", "x"});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_EQ(run.err, "kd52l-cli: -o is missing\n(kd52l-cli read --help describes the usage)\n");
  EXPECT_TRUE(run.out.isEmpty());

  run = RunCli({});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);

  // Each command's --help: EveryCommandIsDescribedFromItsDeclaration.
  run = RunCli({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, HelpText(nullptr));
}

// Every command from its declaration: its help through the program, every
// option it takes in that help, in the manual page and in the completion,
// and an option it does not take refused by name.
TEST(CliProgram, EveryCommandIsDescribedFromItsDeclaration) {
  const QString man =
      QString::fromUtf8(ReadBytes(QStringLiteral(KD52L_BIN_DIR "/../man/kd52l-cli.1")));
  const QString completion =
      QString::fromUtf8(ReadBytes(QStringLiteral(KD52L_BIN_DIR "/../completion/kd52l-cli")));
  ASSERT_FALSE(man.isEmpty());
  ASSERT_FALSE(completion.isEmpty());
  EXPECT_FALSE(man.contains(QLatin1Char('@'))) << "a placeholder of the template is left";
  for (const CliCommand* c : AllCommands()) {
    SCOPED_TRACE(c->name.toStdString());
    const CliRun run = RunCli(c->name.split(' ') << QStringLiteral("--help"));
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out, HelpText(c));
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: kd52l-cli ") + c->name));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Example")));
    EXPECT_TRUE(HelpText(nullptr).contains(QStringLiteral("  ") + c->name));
    EXPECT_TRUE(man.contains(QStringLiteral(".B ") + QString(c->name).replace('-', "\\-")));
    QString branch =
        completion.mid(completion.indexOf(QLatin1Char('"') + c->name + QLatin1Char('"')));
    branch = branch.left(branch.indexOf(QStringLiteral(";;\n        \"")));
    // The usage line names every option, as the declaration gives it.
    const QString usage = run.out.left(run.out.indexOf(QStringLiteral("\n\n")));
    for (const OptionDecl& o : c->options) {
      EXPECT_TRUE(usage.contains(OptionSynopsis(o))) << o.Name().toStdString() << "\n"
                                                     << usage.toStdString();
      EXPECT_TRUE(run.out.contains(QStringLiteral("  ") + o.Name() + QLatin1Char(' ')))
          << o.Name().toStdString();
      EXPECT_TRUE(man.contains(QString(o.Name()).replace('-', "\\-"))) << o.Name().toStdString();
      EXPECT_TRUE(branch.contains(o.Name())) << o.Name().toStdString();
    }
    // An option of another command is refused by name, with exit status 2.
    QString foreign;
    for (const CliCommand* other : AllCommands())
      for (const OptionDecl& o : other->options)
        if (foreign.isEmpty() &&
            std::none_of(c->options.begin(), c->options.end(),
                         [&](const OptionDecl& mine) { return mine.Name() == o.Name(); }))
          foreign = o.Name();
    if (foreign.isEmpty()) continue;
    const CliRun refused = RunCli(c->name.split(' ') << foreign << QStringLiteral("value"));
    EXPECT_EQ(refused.exitCode, 2) << Describe(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("%1 does not take %2").arg(c->name, foreign)))
        << Describe(refused);
  }
}

// An option a command never declared cannot have been given: reading one is
// the program's mistake, and the tests stop on it instead of reading "not given".
TEST(CliOptionsDeathTest, ReadingAnUndeclaredOptionStopsTheProgram) {
  const ParseResult parsed = ParseCommandLine({"export", "a.dat", "-o", "a.csv"});
  ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
  EXPECT_EQ(parsed.options.Text(QStringLiteral("-o")), QStringLiteral("a.csv"));
  EXPECT_DEATH(parsed.options.Flag(QStringLiteral("--verify")), "does not declare --verify");
  EXPECT_DEATH(parsed.options.Text(QStringLiteral("--port")), "does not declare --port");
}

// --quiet: the progress lines go, the messages and results stay.
TEST(CliProgram, QuietLeavesOutTheProgress) {
  ParseResult r = ParseCommandLine(Words("read --port x -o a.dat --quiet"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_TRUE(r.options.Flag("--quiet"));
  EXPECT_EQ(ParseCommandLine(Words("encode a.dat -o a.img --quiet")).error,
            QStringLiteral("encode does not take --quiet"));
  QByteArray errors;
  CliUi ui(false, 0, [&](const QByteArray& bytes) { errors += bytes; });
  ui.SetQuiet(true);
  ui.BeginProgress(QStringLiteral("Read"));
  for (int percent = 0; percent <= 100; percent += 5) ui.Progress(percent);
  ui.EndProgress();
  ui.Note(QStringLiteral("done"));
  EXPECT_EQ(errors, "kd52l-cli: done\n");
}

}  // namespace
}  // namespace kd52l::cli::test

namespace kd52l::cli::test {
namespace {

TEST(CliPorts, PortsAreNamedAsInTheProgram) {
  QTemporaryDir home;
  ASSERT_TRUE(QDir().mkpath(home.filePath("language")));
  ASSERT_TRUE(WritePortMapEntry(SettingsFilePath(home.path()), 5, "/dev/null"));
  const struct {
    const char* port;
    const char* device;
  } cases[] = {
      {"/dev/pts/3", "/dev/pts/3"},
      {"ttyUSB0", "/dev/ttyUSB0"},
      {"./cable", "./cable"},
      {"COM5", "/dev/null"},  // the port map
      {"com5", "/dev/null"},
      {"COM33", "/dev/ttyUSB0"},  // the fixed numbering, whether or
                                  // not the cable is in
      {"COM1", "/dev/ttyS0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceForPort(QString::fromLatin1(c.port), home.path()),
              QString::fromLatin1(c.device))
        << c.port;
  }
}

}  // namespace
}  // namespace kd52l::cli::test
