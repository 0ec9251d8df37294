// What the installation says about itself: the manual pages of every
// program (compressed as Debian keeps them, well-formed, and listing what
// the program's --help lists), the machine-readable copyright file and the
// changelog.
#include <QRegularExpression>
#include <QStandardPaths>

#include "install_fixture.h"

namespace kd52l::install_test {
namespace {

// The bytes a gzip file unpacks to; empty when gzip refuses them.
QByteArray Unpacked(const QString& path) {
  const ToolRun run = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
  return run.exitCode == 0 ? run.out.toUtf8() : QByteArray();
}

// The long options a --help text names ("--port", "--no-echo", ...).
QStringList LongOptions(const QString& help) {
  QStringList names;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*[a-z]")).globalMatch(help);
  while (it.hasNext()) {
    const QString name = it.next().captured();
    if (!names.contains(name)) names << name;
  }
  return names;
}

class Documentation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.Ok()) << installation_.Problem(); }
  QString ManPage(const char* program) const {
    return installation_.Share() + QStringLiteral("/man/man1/") + QString::fromLatin1(program) +
           QStringLiteral(".1.gz");
  }
  const Installation& installation_ = Installation::Get();
};

TEST_F(Documentation, EveryProgramHasACompressedWellFormedManualPageListingItsHelpsOptions) {
  const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
  ASSERT_FALSE(groff.isEmpty()) << "groff is missing (scripts/deps installs groff-base)";
  for (const char* program : {"kd52l-a", "kd52l-b", "kd52l-cli", "kd52l-pdf", "radio-sim"}) {
    SCOPED_TRACE(program);
    const QString path = ManPage(program);
    const QByteArray packed = ReadFile(path);
    ASSERT_GT(packed.size(), 10) << path.toStdString() << " is missing";
    // gzip -9n: the best compression, no file name, no time stamp, so the
    // same page always packs to the same bytes.
    EXPECT_EQ(static_cast<uint8_t>(packed.at(0)), 0x1f);
    EXPECT_EQ(static_cast<uint8_t>(packed.at(1)), 0x8b);
    EXPECT_EQ(packed.at(3) & 0x08, 0) << "the file name is stored";
    EXPECT_EQ(packed.mid(4, 4), QByteArray(4, '\0')) << "a time stamp is stored";
    EXPECT_EQ(packed.at(8), 2) << "not packed at the best compression";

    const QString page = QString::fromUtf8(Unpacked(path));
    ASSERT_FALSE(page.isEmpty()) << "gzip cannot unpack " << path.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(".TH ") + QString::fromLatin1(program).toUpper() +
                              QStringLiteral(" 1 ")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("\"KD52L " KD52L_VERSION "\"")));
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH EXIT STATUS",
                                ".SH ENVIRONMENT", ".SH FILES", ".SH SEE ALSO"}) {
      EXPECT_TRUE(page.contains(QString::fromLatin1(section))) << section;
    }
    // No template field left unfilled.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("@[A-Z_]+@"))));

    // Formatted as man does it, with every warning: none.
    QTemporaryDir work;
    const QString plain = work.path() + QStringLiteral("/page.1");
    ASSERT_TRUE(WriteFile(plain, page.toUtf8()));
    const ToolRun formatted = RunTool(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                                              QStringLiteral("-ww"), QStringLiteral("-z"), plain});
    EXPECT_EQ(formatted.exitCode, 0) << formatted.Describe(QStringLiteral("groff"));
    EXPECT_TRUE(formatted.err.isEmpty()) << formatted.Describe(QStringLiteral("groff"));

    // Every option the help names is in the page, written as roff writes a
    // dash.
    QTemporaryDir home;
    const ToolRun help = RunTool(installation_.Bin(program), {QStringLiteral("--help")},
                                 NewUserEnvironment(home.path()));
    ASSERT_EQ(help.exitCode, 0) << help.Describe(QStringLiteral("--help"));
    const QStringList options = LongOptions(help.out);
    EXPECT_TRUE(options.contains(QStringLiteral("--help"))) << help.out.toStdString();
    for (const QString& option : options) {
      QString roff = option;
      roff.replace(QLatin1Char('-'), QStringLiteral("\\-"));
      EXPECT_TRUE(page.contains(roff)) << option.toStdString() << " is not in the manual page";
    }
  }
}

TEST_F(Documentation, CopyrightFileIsMachineReadableAndNamesTheProjectsLicence) {
  const QString path = installation_.Share() + QStringLiteral("/doc/kd52l/copyright");
  const QString text = QString::fromUtf8(ReadFile(path));
  ASSERT_FALSE(text.isEmpty()) << path.toStdString() << " is missing";
  EXPECT_TRUE(text.startsWith(QStringLiteral(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
  // Paragraphs of fields; continuation lines start with a space, an empty
  // line of a field's text is " .".
  const QStringList paragraphs = text.trimmed().split(QStringLiteral("\n\n"));
  ASSERT_GE(paragraphs.size(), 3);
  QStringList licencesUsed, licencesGiven;
  for (const QString& paragraph : paragraphs) {
    QMap<QString, QString> fields;
    QString last;
    for (const QString& line : paragraph.split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1Char(' '))) {
        ASSERT_FALSE(last.isEmpty()) << "a continuation without a field: " << line.toStdString();
        fields[last] += QLatin1Char('\n') + line;
        continue;
      }
      const QRegularExpressionMatch field =
          QRegularExpression(QStringLiteral("^([A-Za-z-]+): ?(.*)$")).match(line);
      ASSERT_TRUE(field.hasMatch()) << "not a field: " << line.toStdString();
      last = field.captured(1);
      fields.insert(last, field.captured(2));
    }
    if (fields.contains(QStringLiteral("Files"))) {
      EXPECT_FALSE(fields.value(QStringLiteral("Copyright")).isEmpty()) << paragraph.toStdString();
      licencesUsed << fields.value(QStringLiteral("License")).section(QLatin1Char('\n'), 0, 0);
    } else if (fields.contains(QStringLiteral("License"))) {
      const QString licence = fields.value(QStringLiteral("License"));
      licencesGiven << licence.section(QLatin1Char('\n'), 0, 0);
      EXPECT_TRUE(licence.contains(QLatin1Char('\n'))) << "no text: " << paragraph.toStdString();
    }
  }
  EXPECT_EQ(licencesUsed.value(0), QStringLiteral("GPL-3+")) << "Files: * comes first";
  for (const QString& licence : licencesUsed)
    EXPECT_TRUE(licencesGiven.contains(licence)) << licence.toStdString() << " has no text";
  // The GPL's text is the system's, not repeated here.
  EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));
  EXPECT_FALSE(text.contains(QStringLiteral("TERMS AND CONDITIONS")));
}

TEST_F(Documentation, ChangelogIsADebianChangelogOfThisVersion) {
  const QString path = installation_.Share() + QStringLiteral("/doc/kd52l/changelog.gz");
  const QByteArray text = Unpacked(path);
  ASSERT_FALSE(text.isEmpty()) << path.toStdString() << " is missing or not gzip";
  QTemporaryDir work;
  const QString plain = work.path() + QStringLiteral("/changelog");
  ASSERT_TRUE(WriteFile(plain, text));
  // Debian's own reader of changelogs.
  const ToolRun parsed = RunTool(QStringLiteral("dpkg-parsechangelog"),
                                 {QStringLiteral("-l"), plain, QStringLiteral("--all")});
  ASSERT_EQ(parsed.exitCode, 0) << parsed.Describe(QStringLiteral("dpkg-parsechangelog"));
  EXPECT_TRUE(parsed.err.isEmpty()) << parsed.Describe(QStringLiteral("dpkg-parsechangelog"));
  const ToolRun newest =
      RunTool(QStringLiteral("dpkg-parsechangelog"),
              {QStringLiteral("-l"), plain, QStringLiteral("-S"), QStringLiteral("Version")});
  EXPECT_EQ(newest.out.trimmed(), QStringLiteral(KD52L_VERSION));
  const ToolRun source =
      RunTool(QStringLiteral("dpkg-parsechangelog"),
              {QStringLiteral("-l"), plain, QStringLiteral("-S"), QStringLiteral("Source")});
  EXPECT_EQ(source.out.trimmed(), QStringLiteral("kd52l"));
}

}  // namespace
}  // namespace kd52l::install_test
