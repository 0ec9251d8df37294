// What makes the installed programs at home on a desktop: the menu entries,
// the software-centre descriptions, the icon and the cable's device rule,
// checked with the desktop's own validators and against each other.
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "install_fixture.h"

namespace kd52l::install_test {
namespace {

QStringList FilesIn(const QString& folder, const QString& pattern) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
    files << folder + QLatin1Char('/') + name;
  return files;
}

// The Desktop Entry group of a .desktop file, key by key.
QMap<QString, QString> DesktopEntry(const QString& path) {
  QMap<QString, QString> entry;
  bool inEntry = false;
  for (const QByteArray& raw : ReadFile(path).split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
    } else if (inEntry && line.contains(QLatin1Char('='))) {
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      entry.insert(line.left(eq), line.mid(eq + 1));
    }
  }
  return entry;
}

class DesktopIntegration : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.Ok()) << installation_.Problem(); }
  const Installation& installation_ = Installation::Get();
};

TEST_F(DesktopIntegration, MenuEntriesValidateAndStartInstalledProgramsWithTheInstalledIcon) {
  if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
    GTEST_FAIL() << "desktop-file-validate is missing (scripts/deps installs desktop-file-utils)";
  const QStringList files =
      FilesIn(installation_.Share() + QStringLiteral("/applications"), QStringLiteral("*.desktop"));
  QStringList programs;
  for (const QString& file : files) {
    const ToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {file});
    EXPECT_EQ(run.exitCode, 0) << run.Describe(file);
    EXPECT_TRUE(run.out.trimmed().isEmpty()) << run.Describe(file);

    const QMap<QString, QString> entry = DesktopEntry(file);
    EXPECT_EQ(entry.value(QStringLiteral("GenericName")), QStringLiteral("Radio Programmer"));
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Network;HamRadio;"));
    const QStringList exec = entry.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
    ASSERT_EQ(exec.size(), 2) << file.toStdString();
    EXPECT_EQ(exec.at(1), QStringLiteral("%f"));
    programs << exec.at(0);
    EXPECT_TRUE(
        QFileInfo(installation_.Prefix() + QStringLiteral("/bin/") + exec.at(0)).isExecutable())
        << file.toStdString();
    EXPECT_EQ(entry.value(QStringLiteral("TryExec")), exec.at(0));

    // The icon the entry names is in the icon theme, drawn and rendered.
    const QString icon = entry.value(QStringLiteral("Icon"));
    const QString theme = installation_.Share() + QStringLiteral("/icons/hicolor");
    EXPECT_TRUE(QFileInfo::exists(theme + QStringLiteral("/scalable/apps/") + icon + ".svg"))
        << icon.toStdString();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
      const QImage png(QStringLiteral("%1/%2x%2/apps/%3.png").arg(theme).arg(size).arg(icon));
      EXPECT_EQ(png.size(), QSize(size, size)) << icon.toStdString() << " " << size;
      // Drawn, not blank: the middle of the icon is opaque.
      if (!png.isNull()) {
        EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255) << size;
      }
    }
  }
  programs.sort();
  EXPECT_EQ(programs, (QStringList{QStringLiteral("kd52l-a"), QStringLiteral("kd52l-b")}));
}

TEST_F(DesktopIntegration, SoftwareCentreDataValidatesAndNamesInstalledEntriesAndPrograms) {
  if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
    GTEST_FAIL() << "appstreamcli is missing (scripts/deps installs appstream)";
  const QStringList files = FilesIn(installation_.Share() + QStringLiteral("/metainfo"),
                                    QStringLiteral("*.metainfo.xml"));
  EXPECT_EQ(files.size(), 2);
  for (const QString& file : files) {
    const ToolRun run = RunTool(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    EXPECT_EQ(run.exitCode, 0) << run.Describe(file);

    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QString id, launchable, binary;
    QStringList screenshots;
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      const auto name = reader.name();
      if (name == QLatin1String("id"))
        id = reader.readElementText();
      else if (name == QLatin1String("launchable"))
        launchable = reader.readElementText();
      else if (name == QLatin1String("binary"))
        binary = reader.readElementText();
      else if (name == QLatin1String("image"))
        screenshots << reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The file, the component and the menu entry share one name.
    EXPECT_EQ(QFileInfo(file).fileName(), id + QStringLiteral(".metainfo.xml"));
    EXPECT_EQ(launchable, id + QStringLiteral(".desktop"));
    EXPECT_TRUE(
        QFileInfo::exists(installation_.Share() + QStringLiteral("/applications/") + launchable))
        << launchable.toStdString();
    EXPECT_TRUE(QFileInfo(installation_.Prefix() + QStringLiteral("/bin/") + binary).isExecutable())
        << binary.toStdString();
    // Screenshots are the ones kept in docs/.
    EXPECT_FALSE(screenshots.isEmpty());
    for (const QString& url : screenshots) {
      const QString name = url.section(QLatin1Char('/'), -1);
      EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KD52L_SOURCE_DIR "/docs/") + name))
          << url.toStdString();
    }
  }
}

// The rule must be read before the seat rules (number below 73) and give
// every listed cable both the seat user's access and ModemManager's leave.
TEST_F(DesktopIntegration, CableRuleCoversEveryProgrammingCableId) {
  const QStringList rules = FilesIn(installation_.Prefix() + QStringLiteral("/lib/udev/rules.d"),
                                    QStringLiteral("*.rules"));
  ASSERT_EQ(rules.size(), 1);
  const QString name = QFileInfo(rules.first()).fileName();
  EXPECT_LT(name.section(QLatin1Char('-'), 0, 0).toInt(), 73) << name.toStdString();
  QStringList ruleLines;
  for (const QByteArray& line : ReadFile(rules.first()).split('\n')) {
    if (!line.trimmed().startsWith('#')) ruleLines << QString::fromUtf8(line);
  }
  for (const char* id : {"1a86:7523", "067b:2303", "0403:6001", "10c4:ea60"}) {
    const QString vendor = QString::fromLatin1(id).section(QLatin1Char(':'), 0, 0);
    const QString product = QString::fromLatin1(id).section(QLatin1Char(':'), 1, 1);
    const QStringList port = ruleLines.filter(
        QRegularExpression(QStringLiteral("SUBSYSTEM==\"tty\".*ATTRS\\{idVendor\\}==\"%1\".*"
                                          "ATTRS\\{idProduct\\}==\"%2\"")
                               .arg(vendor, product)));
    ASSERT_EQ(port.size(), 1) << id;
    EXPECT_TRUE(port.first().contains(QLatin1String("TAG+=\"uaccess\""))) << id;
    EXPECT_TRUE(port.first().contains(QLatin1String("ENV{ID_MM_DEVICE_IGNORE}=\"1\""))) << id;
  }
}

}  // namespace
}  // namespace kd52l::install_test
