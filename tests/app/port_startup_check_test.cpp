// The port check of start-up with the real port list: a configured port that
// is gone gives way to the first port there is, and the choice is written
// back; on the system that skips the check the configured number stays.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/startup.h"
#include "core/settings_file.h"
#include "gtest/gtest.h"
#include "link/port_list.h"

namespace kd52l {
namespace {

struct StartupCase {
  const char* name;
  bool osFlag;
  const char* configured;  // "comPort" as the file holds it
  QStringList systemPorts;
  bool mapCom99;  // port map entry COM99 -> an existing device
  int16_t chosen;
};

class PortStartupCheck : public ::testing::TestWithParam<StartupCase> {};

TEST_P(PortStartupCheck, ChoosesAndWritesThePort) {
  const StartupCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString settings = SettingsFilePath(dir.path());
  ASSERT_TRUE(QDir().mkpath(dir.filePath("language")));
  QFile device(dir.filePath("pts7"));
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("[language]\r\nIsFirstRun=0\r\ncomPort=") + c.configured + "\r\n");
  if (c.mapCom99) file.write("[ports]\r\nCOM99=" + device.fileName().toUtf8() + "\r\n");
  file.close();

  int enumerations = 0;
  const PortList ports(settings, [&] {
    ++enumerations;
    QList<SystemPort> list;
    for (const QString& name : c.systemPorts) list.append({name, "/dev/" + name, ""});
    return list;
  });
  // The same queries start-up hands to the settings step.
  const int16_t chosen = ApplySettingsFile(settings, c.osFlag, StartupPortQueries(ports));

  EXPECT_EQ(chosen, c.chosen);
  EXPECT_EQ(ReadSetting(settings, "language", "comPort"), QString::number(c.chosen));
  // On the system that skips the check the port list is not even asked.
  if (c.osFlag) {
    EXPECT_EQ(enumerations, 0);
  } else {
    // Otherwise once, even when the configured port is gone and the first
    // port is looked for.
    EXPECT_EQ(enumerations, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortStartupCheck,
    ::testing::Values(
        StartupCase{"ConfiguredPortPresent", false, "34", {"ttyS2", "ttyUSB1"}, false, 34},
        StartupCase{"GonePortGivesWayToTheFirst", false, "5", {"ttyS2"}, false, 3},
        StartupCase{"FirstInNumberOrder", false, "5", {"ttyUSB0", "ttyS9"}, false, 10},
        StartupCase{"NoPortAtAll", false, "5", {}, false, 0},
        StartupCase{"PortMapEntryCounts", false, "99", {"ttyS0"}, true, 99},
        StartupCase{"UnknownNumberBesideAPortMapEntry", false, "98", {"ttyS0"}, true, 1},
        StartupCase{"FlagTrueKeepsAMissingPort", true, "5", {}, false, 5},
        StartupCase{"FlagTrueKeepsItWithPortsAround", true, "200", {"ttyS0"}, false, 200},
        StartupCase{"EmptySettingIsPortZero", false, "", {"ttyUSB0"}, false, 33}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kd52l
