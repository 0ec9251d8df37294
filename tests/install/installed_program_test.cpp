// The installed programs, started as a new user would start them: from a
// temporary prefix, with a fresh home, without KD52L_HOME.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "install_fixture.h"

namespace kd52l::install_test {
namespace {

// Starts an installed window program offscreen, waits until it has said each
// of `lines` and ends it. Returns what it printed (start-up reports where it
// found its files on the "kd52l.startup" logging category). By default it
// waits for the main window and the port check, which may come after it.
QString StartUntilMainWindow(const QString& program, const QString& home,
                             const QString& runtimeFolder, const QStringList& arguments = {},
                             const QStringList& lines = {QStringLiteral("main window shown"),
                                                         QStringLiteral("port checked")}) {
  QProcessEnvironment env = NewUserEnvironment(home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kd52l.startup.info=true"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  QString output;
  const QDeadlineTimer deadline(kGenerousMs);
  if (process.waitForStarted(kGenerousMs)) {
    auto saidAll = [&output, &lines] {
      return std::all_of(lines.begin(), lines.end(),
                         [&output](const QString& line) { return output.contains(line); });
    };
    while (!saidAll() && process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      output += QString::fromUtf8(process.readAll());
    }
  }
  output += QString::fromUtf8(process.readAll());
  if (process.state() != QProcess::Running) output += QStringLiteral("\n[the program ended]");
  process.kill();
  process.waitForFinished(kGenerousMs);
  return output;
}

struct EditionCase {
  const char* program;
  const char* startInitFile;  // initial data file of the edition's start band
};

class InstalledProgram : public ::testing::TestWithParam<EditionCase> {};

TEST_P(InstalledProgram, FirstStartMakesThePerUserFolderAndLaterStartsKeepTheUsersEdits) {
  const Installation& installation = Installation::Get();
  ASSERT_TRUE(installation.Ok()) << installation.Problem();
  const QMap<QString, QString> before = Listing(installation.Prefix());
  ASSERT_FALSE(before.isEmpty());

  QTemporaryDir home, runtime;
  const QString program = installation.Bin(GetParam().program);
  const QString userFolder = home.path() + QStringLiteral("/.local/share/KD52L");
  const QString share = installation.Share() + QStringLiteral("/kd52l");

  // First start: the per-user folder is made from the installed defaults.
  QString output = StartUntilMainWindow(program, home.path(), runtime.path());
  ASSERT_TRUE(output.contains(QLatin1String("main window shown"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("program folder: ") + userFolder + '\n'))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("data folder: ") + share + '\n'))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("language file: ") + userFolder +
                              QStringLiteral("/language/english.ini (first menu: &File)")))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("initial data file: ") + share +
                              QStringLiteral("/Init/") + GetParam().startInitFile))
      << output.toStdString();
  EXPECT_FALSE(output.contains(QLatin1String("missing"))) << output.toStdString();

  const QString english = userFolder + QStringLiteral("/language/english.ini");
  const QString chinese = userFolder + QStringLiteral("/language/chinese.ini");
  EXPECT_EQ(ReadFile(english), ReadFile(share + QStringLiteral("/language/english.ini")));
  EXPECT_EQ(ReadFile(chinese), ReadFile(share + QStringLiteral("/language/chinese.ini")));
  const QByteArray settings = ReadFile(userFolder + QStringLiteral("/language/mysetup.ini"));
  EXPECT_TRUE(settings.contains("[language]") && settings.contains("comPort"))
      << settings.toStdString();

  // The user edits a text and loses the other language file; the next start
  // keeps the edit and brings back only what is missing.
  QByteArray edited = ReadFile(english);
  ASSERT_TRUE(edited.contains("1000=&File"));
  edited.replace("1000=&File", "1000=&Datei");
  ASSERT_TRUE(WriteFile(english, edited));
  ASSERT_TRUE(QFile::remove(chinese));

  output = StartUntilMainWindow(program, home.path(), runtime.path());
  ASSERT_TRUE(output.contains(QLatin1String("main window shown"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("(first menu: &Datei)"))) << output.toStdString();
  EXPECT_TRUE(
      output.contains(QLatin1String("copied from the installed defaults: "
                                    "language/chinese.ini")))
      << output.toStdString();
  EXPECT_FALSE(
      output.contains(QLatin1String("copied from the installed defaults: "
                                    "language/english.ini")))
      << output.toStdString();
  EXPECT_EQ(ReadFile(english), edited);
  EXPECT_TRUE(QFileInfo::exists(chinese));

  // The installation itself was only read.
  EXPECT_EQ(Listing(installation.Prefix()), before);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, InstalledProgram,
                         ::testing::Values(EditionCase{"kd52l-a", "KD52L_0.dat"},
                                           EditionCase{"kd52l-b", "MR-412K_1.dat"}),
                         [](const auto& info) {
                           return std::string(info.param.program[6] == 'a' ? "A" : "B");
                         });

// The menu entry passes a file chosen in the file manager ("Open with").
TEST(InstalledProgram, OpensTheDataFileGivenOnItsCommandLine) {
  const Installation& installation = Installation::Get();
  ASSERT_TRUE(installation.Ok()) << installation.Problem();
  QTemporaryDir home, runtime, work;
  const QString file = work.path() + QStringLiteral("/my radio.dat");
  ASSERT_TRUE(QFile::copy(installation.Share() + QStringLiteral("/kd52l/Init/KD52L_1.dat"), file));
  const QString output =
      StartUntilMainWindow(installation.Bin("kd52l-a"), home.path(), runtime.path(), {file},
                           {QStringLiteral("data file opened: ") + file});
  EXPECT_TRUE(output.contains(QStringLiteral("data file opened: ") + file)) << output.toStdString();
}

// The command-line tool finds the installed initial data files: a decode
// (which starts from new data, like the program) gives the same data file as
// the build's own tool, whose initial data files lie beside it.
TEST(InstalledCli, DecodesFromTheInstalledInitialDataLikeTheBuild) {
  const Installation& installation = Installation::Get();
  ASSERT_TRUE(installation.Ok()) << installation.Problem();
  const QMap<QString, QString> before = Listing(installation.Prefix());
  QTemporaryDir home, work;
  QProcessEnvironment buildEnv = QProcessEnvironment::systemEnvironment();
  buildEnv.remove(QStringLiteral("KD52L_HOME"));
  const QString buildCli = QStringLiteral(KD52L_BIN_DIR "/kd52l-cli");
  const QString image = work.path() + QStringLiteral("/radio.img");

  ToolRun run =
      RunTool(buildCli,
              {QStringLiteral("encode"), QStringLiteral(KD52L_BIN_DIR "/Init/KD52L_2.dat"),
               QStringLiteral("-o"), image},
              buildEnv);
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("encode"));
  const QStringList decode = {QStringLiteral("decode"), image, QStringLiteral("--band"),
                              QStringLiteral("1"), QStringLiteral("-o")};
  run =
      RunTool(buildCli, decode + QStringList{work.path() + QStringLiteral("/build.dat")}, buildEnv);
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("build decode"));
  run = RunTool(installation.Bin("kd52l-cli"),
                decode + QStringList{work.path() + QStringLiteral("/installed.dat")},
                NewUserEnvironment(home.path()));
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("installed decode"));

  const QByteArray fromBuild = ReadFile(work.path() + QStringLiteral("/build.dat"));
  EXPECT_EQ(fromBuild.size(), 19362);
  EXPECT_EQ(ReadFile(work.path() + QStringLiteral("/installed.dat")), fromBuild);
  EXPECT_TRUE(
      QFileInfo::exists(home.path() + QStringLiteral("/.local/share/KD52L/language/english.ini")));
  EXPECT_EQ(Listing(installation.Prefix()), before);
}

// --help and --version answer on the terminal and end: no display is needed
// (there is none here, so a window would fail), and nothing is written.
TEST(InstalledPrograms, AnswerHelpAndVersionWithoutADisplay) {
  const Installation& installation = Installation::Get();
  ASSERT_TRUE(installation.Ok()) << installation.Problem();
  struct Case {
    const char* program;
    const char* option;
    const char* expected;  // in standard output
  };
  const Case cases[] = {
      {"kd52l-a", "--version", "kd52l-a " KD52L_VERSION "\n"},
      {"kd52l-b", "-v", "kd52l-b " KD52L_VERSION "\n"},
      {"kd52l-a", "--help", "Usage: kd52l-a [options]"},
      {"kd52l-b", "-h", "edition B"},
      {"kd52l-a", "--help", "--version"},
      {"kd52l-cli", "--help", "Usage: kd52l-cli COMMAND"},
      {"radio-sim", "--help", "radio-sim"},
  };
  for (const Case& c : cases) {
    QTemporaryDir home;
    const ToolRun run = RunTool(installation.Bin(c.program), {QString::fromLatin1(c.option)},
                                NewUserEnvironment(home.path()));
    const QString what = QStringLiteral("%1 %2").arg(c.program, c.option);
    EXPECT_EQ(run.exitCode, 0) << run.Describe(what);
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.expected))) << run.Describe(what);
    EXPECT_TRUE(QDir(home.path()).isEmpty()) << what.toStdString() << " wrote into the home";
  }
}

}  // namespace
}  // namespace kd52l::install_test
