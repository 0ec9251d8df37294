// A name can hold any byte a data file holds, a control byte among them.
// What reaches the terminal shows such a byte as "\x1B" (no colour change,
// no cleared screen); a CSV export writes "?" for it and says so; the data
// file keeps its bytes.

#include <QTemporaryDir>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "cli/cli_ui.h"

namespace kd52l::cli::test {
namespace {

using e2e::EditionAMemory;

bool HoldsControlBytes(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n' || u == u'\r') continue;
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return true;
  }
  return false;
}

TEST(TerminalText, ControlCharactersAreShownEscaped) {
  const struct {
    QString in;
    bool keepLineEnds;
    QString out;
  } cases[] = {
      {QStringLiteral("A\x1b[2JB"), false, QStringLiteral("A\\x1B[2JB")},
      {QStringLiteral("bell\x07"), false, QStringLiteral("bell\\x07")},
      {QStringLiteral("two\nlines"), true, QStringLiteral("two\nlines")},
      {QStringLiteral("two\nlines"), false, QStringLiteral("two\\x0Alines")},
      {QString(QChar(0x9B)) + QStringLiteral("1m"), false, QStringLiteral("\\x9B1m")},
      {QStringLiteral("DEL\x7f"), false, QStringLiteral("DEL\\x7F")},
      {QStringLiteral("RPT-1 \u00e9\u4fe1"), false, QStringLiteral("RPT-1 \u00e9\u4fe1")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TerminalText(c.in, c.keepLineEnds), c.out) << c.in.toStdString();
}

class ControlBytesInAName : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    plain_ = dir_.filePath("plain.dat");
    marked_ = dir_.filePath("marked.dat");
    ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, plain_));
    ASSERT_TRUE(WriteDataFileOf(kEditionA, EditionAMemory(), 0, marked_,
                                [](RadioData& d) { d.channels[2].Name = "\x1b[2J\x07Z"; }));
  }
  QTemporaryDir dir_;
  QString plain_, marked_;
};

TEST_F(ControlBytesInAName, DiffShowsThemEscaped) {
  const CliRun run = RunCli({"diff", plain_, marked_});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_FALSE(HoldsControlBytes(run.out)) << Describe(run);
  EXPECT_TRUE(run.out.contains(QStringLiteral("\\x1B[2J\\x07Z"))) << Describe(run);
}

TEST_F(ControlBytesInAName, MessagesShowThemEscaped) {
  // A file name typed with a control character in it is named escaped.
  const QString odd = dir_.filePath(QStringLiteral("a\x1b[31mb.dat"));
  const CliRun run = RunCli({"diff", plain_, odd});
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_FALSE(HoldsControlBytes(run.err)) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("a\\x1B[31mb.dat"))) << Describe(run);
}

TEST_F(ControlBytesInAName, ExportWritesAQuestionMarkAndSaysSo) {
  const QByteArray before = ReadBytes(marked_);
  const QString csv = dir_.filePath("marked.csv");
  const CliRun run = RunCli({"export", marked_, "-o", csv});
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.err.contains(QStringLiteral("channel(s) 2 "))) << Describe(run);
  const QString text = QString::fromUtf8(ReadBytes(csv));
  EXPECT_FALSE(HoldsControlBytes(text)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\n2,?[2J?Z,"))) << text.toStdString();
  // The data file keeps its bytes.
  EXPECT_EQ(ReadBytes(marked_), before);
  // A list without such names says nothing more.
  const CliRun clean = RunCli({"export", plain_, "-o", dir_.filePath("plain.csv")});
  EXPECT_EQ(clean.exitCode, 0) << Describe(clean);
  EXPECT_TRUE(clean.err.isEmpty()) << Describe(clean);
}

}  // namespace
}  // namespace kd52l::cli::test
