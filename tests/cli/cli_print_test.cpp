// kd52l-cli print: the printout of a data file as a PDF, made by kd52l-pdf
// beside it without a display; its messages and exit status come through.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include "cli/cli_commands.h"
#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "cli/cli_ui.h"
#include "core/message_table.h"
#include "files/data_file.h"
#include "support/pdf_text.h"
#include "support/reachable_copy.h"
#include "support/unprivileged.h"

namespace kd52l::cli::test {
namespace {

using kd52l::test::FillAllChannels;
using kd52l::test::NameOf;
using kd52l::test::PdfText;
using kd52l::test::RxTextOf;
using kd52l::test::Words;

class CliPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Readable by anyone: one test runs the program as another user.
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    RadioData data(kEditionB);
    SetBand(data, 1);
    FillAllChannels(data);
    data.dataFileName = Path("fleet.dat").toStdString();
    ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
    ASSERT_TRUE(WriteBytes(Path("short.dat"), ReadBytes(Path("fleet.dat")).left(19361)));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
};

TEST_F(CliPrint, WritesTheWholeFileInTheChosenLanguage) {
  const CliRun run = RunCli({"print", Path("fleet.dat"), "-o", Path("fleet.pdf"), "--edition", "b",
                             "--language", "chinese"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.err.isEmpty()) << Describe(run);
  EXPECT_TRUE(run.out.isEmpty());

  const QString text = PdfText(Path("fleet.pdf"));
  const QStringList words = Words(text);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    EXPECT_TRUE(words.contains(RxTextOf(ch))) << ch;
    EXPECT_TRUE(words.contains(NameOf(ch))) << ch;
  }
  const MessageTable chinese(QStringLiteral(KD52L_BIN_DIR), 2);
  EXPECT_TRUE(text.contains(chinese.Message(1101))) << "the receive frequency caption";
  EXPECT_TRUE(text.contains(chinese.Message(6220))) << "the channel section";
}

TEST_F(CliPrint, FilesItCannotUseEndWithExitStatusTwo) {
  // The data file is opened as every command opens one: the described text
  // first where there is one, then the line naming the file.
  const struct {
    QStringList arguments;
    const char* message;
    const char* first;
  } cases[] = {
      {{"print", Path("short.dat"), "-o", Path("out.pdf"), "--edition", "b"},
       "cannot read %1/short.dat as a data file (19362 bytes)",
       "file error."},
      {{"print", Path("fleet.dat"), "-o", Path("out.pdf")},
       "%1/fleet.dat is not a data file of the KD52L (edition A)",
       "File Model Error"},
      {{"print", Path("gone.dat"), "-o", Path("out.pdf")},
       "cannot read %1/gone.dat: the file or its folder does not exist",
       nullptr},
      {{"print", Path("fleet.dat"), "-o", Path("no/out.pdf"), "--edition", "b"},
       "the folder of %1/no/out.pdf does not exist",
       nullptr},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    if (c.first) {
      EXPECT_TRUE(run.err.startsWith(QStringLiteral("kd52l-cli: ") + QLatin1String(c.first)))
          << Describe(run);
    } else {
      EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << Describe(run);
    }
    // Said under the command's own name, not the PDF maker's.
    EXPECT_TRUE(run.err.contains("kd52l-cli: " + QString::fromUtf8(c.message).arg(dir_.path())))
        << Describe(run);
    EXPECT_FALSE(run.err.contains("kd52l-pdf")) << Describe(run);
    EXPECT_FALSE(QFileInfo::exists(Path("out.pdf")));
  }
}

TEST_F(CliPrint, AMissingPdfMakerIsNamed) {
  QByteArray errors;
  CliUi ui(false, 0, [&](const QByteArray& bytes) { errors += bytes; });
  CliEnvironment env;
  env.pdfMaker = Path("kd52l-pdf");  // not there
  ParseResult parsed = ParseCommandLine({"print", Path("fleet.dat"), "-o", Path("out.pdf")});
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(RunCommand(parsed.options, ui, env), kExitUsage);
  EXPECT_TRUE(QString::fromUtf8(errors).contains(
      QStringLiteral("cannot print: %1, which makes the PDF, is missing").arg(env.pdfMaker)))
      << errors.toStdString();
}

TEST_F(CliPrint, AFileTheUserMayNotReplaceStaysAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  // The folder is root's; nobody may read the data file but not replace the PDF.
  ASSERT_TRUE(WriteBytes(Path("fleet.pdf"), "the old printout"));
  ::chmod(Path("fleet.pdf").toLocal8Bit().constData(), 0644);

  QProcess process;
  process.setChildProcessModifier([] {
    if (!::kd52l::test::DropToNobody()) ::_exit(::kd52l::test::kCannotDropPrivileges);
  });
  // Run from copies the other user can reach, wherever the build tree lies.
  const ::kd52l::test::ReachableCopy programs(
      QStringLiteral(KD52L_BIN_DIR),
      {QStringLiteral("kd52l-cli"), QStringLiteral("kd52l-pdf"), QStringLiteral("language")});
  ASSERT_TRUE(programs.ok());
  process.start(programs.Path("kd52l-cli"),
                {"print", Path("fleet.dat"), "-o", Path("fleet.pdf"), "--edition", "b"});
  ASSERT_TRUE(process.waitForFinished(kGenerousMs));
  const QString err = QString::fromUtf8(process.readAllStandardError());
  if (process.exitCode() == ::kd52l::test::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("cannot write %1").arg(Path("fleet.pdf"))))
      << err.toStdString();
  EXPECT_EQ(ReadBytes(Path("fleet.pdf")), QByteArray("the old printout"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3);  // no temporary file left
}

}  // namespace
}  // namespace kd52l::cli::test
