// Command-line conventions of kd52l-cli: the shared options before the
// command, --version, the batch commands' options, and the JSON of info and
// read.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_options.h"
#include "cli/cli_process.h"
#include "cli/commands/commands.h"

namespace kd52l::cli::test {
namespace {

using e2e::BlocksARead;
using e2e::EditionAMemory;
using e2e::FullEditionBMemory;

// Words splits on single spaces and drops empty pieces, so a doubled space gives no empty
// argument; it does no quoting, so no argument in these test lines may hold a space.
QStringList Words(const char* line) {
  return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// ParseCommandLine is called directly instead of running the program, so this test checks only how
// the words are sorted into a command and its settings, not what any command then does.
TEST(CliConventions, SharedOptionsMayComeBeforeTheCommand) {
  // "--edition b" stands before "read" and still sets the edition; edition() hands back the
  // upper-case letter, so the lowercase b reads back as 'B'.
  ParseResult r = ParseCommandLine(Words("--edition b read --port x -o a.dat"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("read"));
  EXPECT_EQ(r.options.edition(), 'B');

  // Both the "=" form (--retries=2) and the separate-word form (--password 12) are taken before
  // the command, and the bare a.dat after "write" lands in options.input.
  r = ParseCommandLine(Words("--retries=2 --password 12 write a.dat --port x"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("write"));
  EXPECT_EQ(r.options.retries(), 2);
  EXPECT_EQ(r.options.password(), QString("12"));
  EXPECT_EQ(r.options.input, "a.dat");

  // After the command, the same option counts last.
  r = ParseCommandLine(Words("--edition b info --port x --edition a"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  // The edition is given twice, b before the command and a after it; the later one wins, so
  // edition() gives 'A'.
  EXPECT_EQ(r.options.edition(), 'A');

  // "batch write" is a two-word command; --port may be repeated, and /dev/ttyUSB* reaches the
  // parser unexpanded because no shell stands between the test and ParseCommandLine.
  r = ParseCommandLine(
      Words("--edition b batch write a.dat --port p1 --port /dev/ttyUSB* --all-ports --verify "
            "--backup-dir before --report r.json --wait --password 1234 --retries 1"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("batch write"));
  EXPECT_EQ(r.options.edition(), 'B');
  // Texts gives every value of a repeated option, in the order they were typed.
  EXPECT_EQ(r.options.Texts("--port"), (QStringList{"p1", "/dev/ttyUSB*"}));
  EXPECT_TRUE(r.options.Flag("--all-ports") && r.options.Flag("--verify") &&
              r.options.Flag("--wait"));
  EXPECT_EQ(r.options.Text("--backup-dir"), "before");
  EXPECT_EQ(r.options.Text("--report"), "r.json");

  // No shared option comes first here; the command is found from the first word and -o is read
  // back through output().
  r = ParseCommandLine(Words("batch read --all-ports -o radios"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.options.command->name, QStringLiteral("batch read"));
  EXPECT_EQ(r.options.output(), "radios");

  // --version after a shared option parses without any command and only sets options.version.
  r = ParseCommandLine(Words("--edition b --version"));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.version);
  // --json after the command is read back with Flag, like the batch flags above.
  r = ParseCommandLine(Words("info --port x --json"));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.Flag("--json"));
}

// From here on the built program is run, so exit statuses and standard output are seen as a shell
// script would see them.
TEST(CliConventions, VersionAndOptionsBeforeTheCommand) {
  CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  // The pattern allows exactly one line: the program name, a three-part dotted version and one
  // newline, with nothing else on standard output.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^kd52l-cli \\d+\\.\\d+\\.\\d+\\n$"))
                  .match(run.out)
                  .hasMatch())
      << Describe(run);
  // Shared options before --version do not change what it prints.
  EXPECT_EQ(RunCli({"--edition", "b", "--version"}).out, run.out);

  // Each command's --help: EveryCommandIsDescribedFromItsDeclaration.
  run = RunCli({"--verify", "write"});
  // "--verify" is one of batch write's options; placed before "write" it ends the program with
  // exit status 2.
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
}

// The shared options before the command reach the transfer: an edition B
// radio with a password answers only an edition B read that gives it.
TEST(CliConventions, OptionsBeforeTheCommandApplyToTheTransfer) {
  // The simulated radio is set to edition B with a password, so the info below succeeds only if
  // both options given before "info" reach the transfer.
  RadioSim sim(FullEditionBMemory(), {"--edition", "b", "--password", "4321"});
  ASSERT_TRUE(sim.ok());
  const CliRun run =
      RunCli({"--edition", "b", "--password", "4321", "info", "--port", sim.Device()});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  // Edition B's window has no mode row.
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("Radio Type: "))) << Describe(run);
  // The absence of a Mode line shows the edition B window was used, not the edition A one.
  EXPECT_FALSE(run.out.contains(QStringLiteral("Mode:"))) << Describe(run);
}

// info runs twice against the same simulated radio, once as text lines and once with --json, and
// every text line must be rebuilt from the JSON.
TEST(CliJson, InfoGivesTheFieldsOfItsLines) {
  RadioSim sim(EditionAMemory(), {});
  ASSERT_TRUE(sim.ok());
  const CliRun lines = RunCli({"info", "--port", sim.Device()});
  ASSERT_EQ(lines.exitCode, 0) << Describe(lines);
  const CliRun json = RunCli({"info", "--port", sim.Device(), "--json"});
  ASSERT_EQ(json.exitCode, 0) << Describe(json);
  QJsonParseError error;
  // A parse failure would leave an empty object; the assertion on error stops the test before the
  // field checks run on it.
  const QJsonObject info = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << Describe(json);

  // Every "Caption: value" line has its value under a name.
  const struct {
    const char* caption;
    const char* key;
  } fields[] = {
      {"Radio Type", "radioType"},
      {"Frequency", "frequency"},
      {"Mode", "mode"},
      {"Area Code", "areaCode"},
      {"Serial Number", "serialNumber"},
      {"Manufacture Code", "manufactureCode"},
      {"User Code", "userCode"},
      {"Producted Date", "productDate"},
      {"Maintained Date", "maintainedDate"},
      {"Maintained Description", "maintainedDescription"},
      {"MCU Version", "mcuVersion"},
      {"FW Version", "fwVersion"},
      {"Dealer Code", "dealerCode"},
      {"Stock Date", "stockDate"},
      {"Sell Date", "sellDate"},
      {"Seller", "seller"},
  };
  // Splitting with SkipEmptyParts ignores the trailing newline; the line count must equal the 16
  // table entries, so an extra or missing text line fails here.
  const QStringList shown = lines.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(shown.size(), static_cast<qsizetype>(std::size(fields))) << Describe(lines);
  // The JSON must hold exactly the 16 keys as well, so it may not carry a field the text lacks.
  EXPECT_EQ(info.size(), static_cast<qsizetype>(std::size(fields)));
  for (const auto& f : fields) {
    // A missing key gives an empty string, so the rebuilt line "Caption: " would match only an
    // empty text line.
    const QString line = QString::fromUtf8(f.caption) + ": " + info[f.key].toString();
    EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << Describe(lines);
  }
  EXPECT_EQ(info["radioType"].toString(), "KD52L");
}

TEST(CliJson, ReadTellsTheResultTheRadioAndItsChannels) {
  const RadioImage memory = EditionAMemory();
  RadioSim sim(memory, {});
  ASSERT_TRUE(sim.ok());
  QTemporaryDir dir;
  const QString file = dir.filePath("a.dat");
  const CliRun run = RunCli({"read", "--port", sim.Device(), "-o", file, "--json"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  // With no error check, a malformed reply parses to an empty object and each check below fails on
  // its own.
  const QJsonObject read = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(read["result"].toString(), "ok") << Describe(run);
  EXPECT_EQ(read["port"].toString(), sim.Device());
  EXPECT_EQ(read["model"].toString(), "KD52L");
  EXPECT_EQ(read["version"].toString(), "V100");
  EXPECT_EQ(read["band"].toInt(), 0);
  EXPECT_EQ(read["file"].toString(), file);
  // The reported block count must equal the number of blocks an edition A read asks for with this
  // memory.
  EXPECT_EQ(read["blocks"].toInt(), static_cast<int>(BlocksARead(memory).size()));

  // The channels in use, as the data file holds them.
  RadioData data(kEditionA);
  ASSERT_EQ(OpenDataFile(data, file.toStdString()), DataFileResult::Ok);
  const QJsonArray channels = read["channels"].toArray();
  int inUse = 0;
  // Only channels whose Valid is 1 are counted, from channel 1 upward; the JSON array must list
  // them in ascending channel order with no others between them.
  for (int n = 1; n < kChannelCount; ++n) {
    const ChannelRecord& c = data.channels[n];
    if (c.Valid != 1) continue;
    ASSERT_LT(inUse, channels.size());
    const QJsonObject channel = channels[inUse++].toObject();
    EXPECT_EQ(channel["channel"].toInt(), n);
    // Receive frequencies are text with five decimals, so 146.52 is expected as "146.52000".
    EXPECT_EQ(channel["receive"].toString(), QString::number(c.RxFre, 'f', 5));
  }
  EXPECT_EQ(channels.size(), inUse);
  // Stops the check from passing with nothing compared, if the memory held no channels in use.
  EXPECT_GT(inUse, 0);

  // A failed read says so as well, with its reason.
  RadioSim silent(memory, {"--silent"});
  ASSERT_TRUE(silent.ok());
  const CliRun failed = RunCli({"read", "--port", silent.Device(), "-o", file, "--json"});
  // A radio that does not answer ends with status 1; unusable input ends with 2 in the other
  // tests.
  EXPECT_EQ(failed.exitCode, 1) << Describe(failed);
  const QJsonObject result = QJsonDocument::fromJson(failed.out.toUtf8()).object();
  EXPECT_EQ(result["result"].toString(), "failed") << Describe(failed);
  EXPECT_EQ(result["reason"].toString(), "the radio does not answer");
  // A failed read leaves out the radio's fields instead of printing them empty.
  EXPECT_FALSE(result.contains("model")) << Describe(failed);
}

}  // namespace
}  // namespace kd52l::cli::test

namespace kd52l::cli::test {
namespace {

// The bash completion file as an installed one is used: sourced by bash,
// asked for the words of a partly typed line.
TEST(CliCompletion, CompletesCommandsOptionsEditionsAndFiles) {
  // The folder becomes bash's working directory, so file completion can offer only the "radios"
  // folder and the three empty files.
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("radios"));
  for (const char* name : {"fleet.dat", "before.img", "fleet.csv"}) {
    ASSERT_TRUE(WriteBytes(dir.filePath(name), QByteArray()));
  }
  // The file cases show completion filtered by what each command reads or writes: write offers
  // .dat files, decode .img, import and --report .csv, and batch read -o only folders; "radios"
  // appears in each of them.
  const struct {
    const char* line;  // the words typed; the last one is being completed
    const char* words;
  } cases[] = {
      {"kd52l-cli |",
       "read write info encode decode export import ports print batch diff check near help"},
      {"kd52l-cli --edition b --password 1234 |",
       "read write info encode decode export import ports print batch diff check near help"},
      {"kd52l-cli --v", "--version"},
      {"kd52l-cli --edition |", "a b"},
      {"kd52l-cli batch |", "write read verify"},
      {"kd52l-cli write fleet.dat --p", "--port --password --plan"},
      {"kd52l-cli batch write fleet.dat --w", "--wait"},
      {"kd52l-cli batch read --a", "--all-ports"},
      {"kd52l-cli --edition b info --j", "--json"},
      {"kd52l-cli write |", "radios fleet.dat"},
      {"kd52l-cli decode |", "radios before.img"},
      {"kd52l-cli batch write fleet.dat --report |", "radios fleet.csv"},
      {"kd52l-cli batch read -o |", "radios"},
      {"kd52l-cli import |", "radios fleet.csv"},
      {"kd52l-cli import fleet.csv --into |", "radios fleet.dat"},
      {"kd52l-cli export fleet.dat -o |", "radios fleet.csv"},
      {"kd52l-cli print fleet.dat --language |", "english chinese"},
      {"kd52l-cli near fleet.csv --names |", "call town"},
  };
  for (const auto& c : cases) {
    QStringList words = QString::fromUtf8(c.line).split(' ');
    // A trailing "|" stands for the cursor after a space: it becomes an empty last word, so a new
    // word is completed; otherwise the last word is the partly typed one.
    if (words.last() == QLatin1String("|")) words.last().clear();
    QStringList quoted;
    // Single quotes keep an empty word as its own element of COMP_WORDS; no case holds a word with
    // a quote in it.
    for (const QString& w : words) quoted << QLatin1Char('\'') + w + QLatin1Char('\'');
    // The script sources the completion file beside the build's bin folder, sets COMP_WORDS and
    // COMP_CWORD as bash would, calls _kd52l_cli and prints COMPREPLY sorted on one line; for
    // "kd52l-cli batch |" the words are kd52l-cli, batch and "" and COMP_CWORD is 2.
    const QString script =
        QStringLiteral("source '" KD52L_BIN_DIR
                       "/../completion/kd52l-cli'\n"
                       "COMP_WORDS=(%1); COMP_CWORD=%2\n"
                       "_kd52l_cli; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '\n")
            .arg(quoted.join(' '))
            .arg(words.size() - 1);
    QProcess bash;
    bash.setWorkingDirectory(dir.path());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(bash.waitForFinished(kGenerousMs));
    QStringList expected = QString::fromUtf8(c.words).split(' ');
    expected.sort();
    // trimmed drops the space tr leaves at the end; the expected words are sorted too, so the
    // order they are listed in above does not matter.
    EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()).trimmed(), expected.join(' '))
        << c.line << "\n"
        << bash.readAllStandardError().toStdString();
  }
}

}  // namespace
}  // namespace kd52l::cli::test
