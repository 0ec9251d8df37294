#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <locale>

#include <sys/stat.h>

#include "app/frm_splash.h"
#include "app/startup.h"
#include "app/window_position.h"
#include "core/settings_file.h"

namespace kd52l {
namespace {

QString WriteSettings(const QTemporaryDir& dir, const QByteArray& text) {
  QDir(dir.path()).mkpath("language");
  const QString path = SettingsFilePath(dir.path());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return path;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(SettingsFile, TextConversions) {
  struct BoolCase {
    const char* text;
    bool value;
  };
  for (const BoolCase& c : {BoolCase{"True", true},
                            {"true", true},
                            {"TRUE", true},
                            {"1", true},
                            {"-1", true},
                            {" 1 ", true},
                            {"False", false},
                            {"0", false},
                            {"", false},
                            {"yes", false},
                            {"2x", false}}) {
    EXPECT_EQ(ParseBoolText(c.text), c.value) << c.text;
  }
  struct IntCase {
    const char* text;
    int16_t value;
  };
  for (const IntCase& c : {IntCase{"3", 3},
                           {" 12 ", 12},
                           {"+4", 4},
                           {"-2", -2},
                           {"2.5", 2},
                           {"3.5", 4},
                           {"", 0},
                           {"COM3", 0},
                           {"3a", 0},
                           {"40000", 0},
                           {"1e2", 0},
                           {"0x10", 0}}) {
    EXPECT_EQ(ParseInt16Text(c.text), c.value) << c.text;
  }
}

TEST(SettingsFile, FirstRunIsClearedAndPortAlwaysRewritten) {
  QTemporaryDir dir;
  const QString path = WriteSettings(
      dir, "; user settings\n[language]\nIsFirstRun=1\nSkin=blue\ncomPort=3\n[other]\nkeep=me\n");
  PortQueries ports;
  ports.portExists = [](int n) { return n == 3; };
  EXPECT_EQ(ApplySettingsFile(path, false, ports), 3);
  const StartupSettings after = ReadStartupSettings(path);
  EXPECT_FALSE(after.isFirstRun);
  EXPECT_EQ(ReadSetting(path, "language", "IsFirstRun"), "0");
  EXPECT_EQ(after.comPort, 3);
  EXPECT_EQ(after.skin, "blue");
  EXPECT_EQ(ReadSetting(path, "other", "keep"), "me");
  EXPECT_TRUE(ReadAll(path).contains("; user settings"));

  // A later start rewrites comPort even though it did not change.
  const QString marker = "[language]\nIsFirstRun=False\ncomPort=03\n";
  WriteSettings(dir, marker.toUtf8());
  EXPECT_EQ(ApplySettingsFile(path, false, ports), 3);
  EXPECT_EQ(ReadSetting(path, "language", "comPort"), "3");
  EXPECT_EQ(ReadSetting(path, "language", "IsFirstRun"), "False");
}

// A start that would write what the file already says leaves the file as it
// is (no new file put in its place); any change is written.
TEST(SettingsFile, AStartThatChangesNothingLeavesTheFileAlone) {
  QTemporaryDir dir;
  const QString path = WriteSettings(dir, "[language]\nIsFirstRun=1\ncomPort=3\n");
  PortQueries ports;
  ports.portExists = [](int n) { return n == 3 || n == 4; };
  auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  struct Step {
    const char* configured;  // comPort before the start, empty: as the last start left it
    int16_t chosen;
    bool rewritten;
  };
  const Step steps[] = {{"", 3, true},   // the first start clears IsFirstRun
                        {"", 3, false},  // nothing to change
                        {"", 3, false},
                        {"4", 4, false},  // the user's own choice, still there
                        {"9", 3, true}};  // gone: the first port there is written
  for (const Step& step : steps) {
    SCOPED_TRACE(step.configured);
    if (*step.configured) {
      ASSERT_TRUE(WriteSetting(path, "language", "comPort", QString::fromLatin1(step.configured)));
    }
    ports.firstPort = [] { return 3; };
    const QByteArray before = ReadAll(path);
    const ino_t was = inode();
    EXPECT_EQ(ApplySettingsFile(path, false, ports), step.chosen);
    EXPECT_EQ(inode() != was, step.rewritten);
    EXPECT_EQ(ReadAll(path) != before, step.rewritten);
    EXPECT_EQ(ReadSetting(path, "language", "comPort"), QString::number(step.chosen));
    EXPECT_EQ(ReadSetting(path, "language", "IsFirstRun"), "0");
  }
}

TEST(SettingsFile, MissingFileAndKeysCountAsFalseAndZero) {
  QTemporaryDir dir;
  const QString path = SettingsFilePath(dir.path());
  const StartupSettings s = ReadStartupSettings(path);
  EXPECT_FALSE(s.isFirstRun);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(ApplySettingsFile(path, false, PortQueries{}), 0);
  EXPECT_EQ(ReadSetting(path, "language", "comPort"), "0");
}

TEST(Startup, PortCheckFollowsTheOperatingSystemFlag) {
  PortQueries ports;
  ports.portExists = [](int n) { return n == 2 || n == 5; };
  ports.firstPort = [] { return 2; };
  EXPECT_EQ(CheckComPort(5, false, ports), 5);
  EXPECT_EQ(CheckComPort(9, false, ports), 2);  // gone: the first listed port
  EXPECT_EQ(CheckComPort(9, true, ports), 9);   // the flag skips the existence test
  PortQueries none;
  EXPECT_EQ(CheckComPort(9, false, none), 0);

  QTemporaryDir dir;
  const QString path = WriteSettings(dir, "[language]\ncomPort=9\n");
  EXPECT_EQ(ApplySettingsFile(path, false, ports), 2);
  EXPECT_EQ(ReadSetting(path, "language", "comPort"), "2");
}

TEST(Startup, OperatingSystemFlag) {
  bool failed = true;
  EXPECT_FALSE(OperatingSystemFlag("debian", "12", &failed));
  EXPECT_FALSE(failed);
  EXPECT_TRUE(OperatingSystemFlag("windows", "6.0", &failed));
  EXPECT_FALSE(OperatingSystemFlag("windows", "6.1", &failed));
  EXPECT_FALSE(OperatingSystemFlag("windows", "10", &failed));
  EXPECT_FALSE(OperatingSystemFlag("", "", &failed));
  EXPECT_TRUE(failed);
}

TEST(Startup, StartLanguagePerEdition) {
  const QLocale zhCN(QLocale::Chinese, QLocale::China);
  const QLocale zhTW(QLocale::Chinese, QLocale::Taiwan);
  const QLocale enUS(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(StartLanguageNumber(kEditionA, zhCN), 1);
  EXPECT_EQ(StartLanguageNumber(kEditionA, enUS), 1);
  EXPECT_EQ(StartLanguageNumber(kEditionB, zhCN), 2);
  EXPECT_EQ(StartLanguageNumber(kEditionB, zhTW), 1);
  EXPECT_EQ(StartLanguageNumber(kEditionB, enUS), 1);
}

// A locale whose decimal separator is "," must not change how the program
// writes or reads numbers.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(Startup, NumbersUseDotUnderACommaLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPunct));
  const QLocale previousQt;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ParseInt16Text("2.5"), 2);
  EXPECT_EQ(ParseInt16Text("3,5"), 0);
  QTemporaryDir dir;
  const QString path = WriteSettings(dir, "[language]\ncomPort=7\n");
  EXPECT_EQ(ReadStartupSettings(path).comPort, 7);
  QSettings store(dir.filePath("pos.ini"), QSettings::IniFormat);
  SaveWindowPosition(store, {1500.4, 30, 9000, 6000});
  EXPECT_EQ(store.value("Settings/MainLeft").toString(), "1500");
  QLocale::setDefault(previousQt);
  std::locale::global(previous);
}

TEST(WindowPosition, RoundTripAndDefaults) {
  QTemporaryDir dir;
  QSettings store(dir.filePath("pos.ini"), QSettings::IniFormat);
  const TwipsRect screen{0, 0, 28800, 16200};
  const TwipsRect defaults = LoadWindowPosition(store, screen);
  EXPECT_EQ(defaults.left, 0);
  EXPECT_EQ(defaults.top, 0);
  EXPECT_EQ(defaults.width, 28800);
  EXPECT_EQ(defaults.height, 16200);

  SaveWindowPosition(store, {1500, 750, 12000, 9000});
  const TwipsRect back = LoadWindowPosition(store, screen);
  EXPECT_EQ(back.left, 1500);
  EXPECT_EQ(back.top, 750);
  EXPECT_EQ(back.width, 12000);
  EXPECT_EQ(back.height, 9000);
  EXPECT_EQ(store.value("Settings/MainWidth").toString(), "12000");

  EXPECT_EQ(TwipsToPixels(1500, 96), 100);
  EXPECT_EQ(PixelsToTwips(100, 96), 1500);
  EXPECT_EQ(TwipsToPixels(1500, 144), 150);
}

TEST(Splash, PictureByLanguageAndHandOverWithoutPicture) {
  EXPECT_EQ(FrmSplash::PictureFile("/p", 1), "/p/StartE.jpg");
  EXPECT_EQ(FrmSplash::PictureFile("/p", 2), "/p/StartC.jpg");
  QTemporaryDir empty;
  int opened = 0;
  FrmSplash splash(empty.path(), 1, [&] { ++opened; });
  splash.show();
  EXPECT_TRUE(splash.Timer1->isActive());
  EXPECT_EQ(splash.Timer1->interval(), 2000);
  QTest::mouseClick(splash.picLogo, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(splash.Timer1->isActive());
  QTest::mouseClick(splash.picLogo, Qt::LeftButton);  // already handed over
  EXPECT_EQ(opened, 1);
}

TEST(Splash, TimerHandsOverWithPicture) {
  int opened = 0;
  FrmSplash splash(KD52L_BIN_DIR, 2, [&] { ++opened; });
  ASSERT_NE(splash.picLogo->pixmap().isNull(), true) << "StartC.jpg is built beside the programs";
  splash.Timer1->setInterval(10);
  splash.Timer1->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened != 0; }, 5000)) << "the timer never handed over";
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace kd52l
