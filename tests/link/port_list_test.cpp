// Port numbering, the port map of the settings file, and the queries that
// start-up and the port dialog ask of the port list.
#include <QFile>
#include <QTemporaryDir>

#include "core/settings_file.h"
#include "gtest/gtest.h"
#include "link/port_list.h"
#include "support/port_map_file.h"

namespace kd52l {
namespace {

using test::PortMapFile;

struct NumberCase {
  const char* name;
  int16_t number;
};

class FixedNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FixedNumber, OfPortName) {
  EXPECT_EQ(FixedComNumber(QString::fromLatin1(GetParam().name)), GetParam().number)
      << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, FixedNumber,
                         ::testing::Values(NumberCase{"ttyS0", 1}, NumberCase{"ttyS3", 4},
                                           NumberCase{"ttyS31", 32}, NumberCase{"ttyUSB0", 33},
                                           NumberCase{"ttyUSB1", 34}, NumberCase{"ttyUSB31", 64},
                                           NumberCase{"ttyACM0", 65}, NumberCase{"ttyACM31", 96},
                                           NumberCase{"COM3", 3}, NumberCase{"COM10", 10},
                                           NumberCase{"COM255", 255},
                                           // No fixed number: these are numbered from 97 on.
                                           NumberCase{"ttyS32", 0}, NumberCase{"ttyUSB32", 0},
                                           NumberCase{"ttyS01", 0}, NumberCase{"ttyUSB", 0},
                                           NumberCase{"ttyAMA0", 0}, NumberCase{"rfcomm0", 0},
                                           NumberCase{"ttyXRUSB0", 0}, NumberCase{"COM", 0},
                                           NumberCase{"COM0", 0}, NumberCase{"COMx", 0}));

std::function<bool(const QString&)> Present(QStringList devices) {
  return [devices](const QString& path) { return devices.contains(path); };
}

QStringList Texts(const QList<ComPort>& ports) {
  QStringList t;
  for (const ComPort& p : ports) t << p.Text() + QLatin1Char('=') + p.devicePath;
  return t;
}

TEST(NumberPorts, FixedClassesKeepTheirNumbersAndOthersFollowFrom97InNameOrder) {
  const QList<SystemPort> system = {{"ttyUSB1", "/dev/ttyUSB1", "cable"},
                                    {"ttyS0", "/dev/ttyS0", ""},
                                    {"ttyAMA0", "/dev/ttyAMA0", ""},
                                    {"rfcomm0", "/dev/rfcomm0", ""},
                                    {"ttyACM0", "/dev/ttyACM0", ""}};
  EXPECT_EQ(Texts(NumberPorts(system, {}, Present({}))),
            QStringList({"COM1=/dev/ttyS0", "COM34=/dev/ttyUSB1", "COM65=/dev/ttyACM0",
                         "COM97=/dev/rfcomm0", "COM98=/dev/ttyAMA0"}));
}

TEST(NumberPorts, SystemsThatNumberTheirPortsKeepThoseNumbers) {
  const QList<SystemPort> system = {{"COM3", "\\\\.\\COM3", ""}, {"COM10", "\\\\.\\COM10", ""}};
  const QList<ComPort> ports = NumberPorts(system, {}, Present({}));
  ASSERT_EQ(ports.size(), 2);
  EXPECT_EQ(ports[0].Text(), "COM3");
  EXPECT_EQ(ports[1].Text(), "COM10");
}

TEST(NumberPorts, ThePortMapAddsAndOverridesPortsWhoseDevicesArePresent) {
  const QList<SystemPort> system = {{"ttyUSB0", "/dev/ttyUSB0", ""},
                                    {"ttyUSB1", "/dev/ttyUSB1", ""},
                                    {"ttyAMA0", "/dev/ttyAMA0", ""}};
  const QList<ComPort> map = {
      {99, "/dev/pts/4", ""},     // a pseudo-terminal: added
      {33, "/dev/pts/5", ""},     // takes COM33 from ttyUSB0
      {7, "/dev/ttyUSB1", ""},    // renames ttyUSB1: listed as COM7 only
      {97, "/dev/pts/6", ""},     // the others move on to COM98
      {12, "/dev/pts/gone", ""},  // device not there: no port
  };
  EXPECT_EQ(Texts(NumberPorts(system, map,
                              Present({"/dev/pts/4", "/dev/pts/5", "/dev/pts/6", "/dev/ttyUSB1"}))),
            QStringList({"COM7=/dev/ttyUSB1", "COM33=/dev/pts/5", "COM97=/dev/pts/6",
                         "COM98=/dev/ttyAMA0", "COM99=/dev/pts/4"}));
}

TEST_F(PortMapFile, EntriesAreReadFromSectionPortsInNumberOrder) {
  WriteSettings("[language]\r\nIsFirstRun=0\r\ncomPort=99\r\n[ports]\r\nCOM99=" +
                Device("pts4").toUtf8() + "\r\ncom12 = " + Device("pts5").toUtf8() +
                "\r\nCOM0=/dev/null\r\nCOMx=/dev/null\r\nother=/dev/null\r\nCOM40=\r\n");
  const QList<ComPort> map = ReadPortMap(settings_);
  ASSERT_EQ(map.size(), 2);
  EXPECT_EQ(map[0].number, 12);
  EXPECT_EQ(map[0].devicePath, Device("pts5"));
  EXPECT_EQ(map[1].number, 99);
  EXPECT_EQ(map[1].devicePath, Device("pts4"));
}

TEST_F(PortMapFile, WritingAndRemovingAnEntryKeepsTheRestOfTheFile) {
  WriteSettings("[language]\r\nIsFirstRun=0\r\nSkin=blue\r\ncomPort=3\r\n");
  ASSERT_TRUE(WritePortMapEntry(settings_, 99, Device("pts4")));
  EXPECT_EQ(ReadSetting(settings_, "ports", "COM99"), Device("pts4"));
  EXPECT_EQ(ReadSetting(settings_, "language", "Skin"), "blue");
  EXPECT_EQ(ReadSetting(settings_, "language", "comPort"), "3");

  // Only the entry that still names the device is removed.
  EXPECT_FALSE(RemovePortMapEntry(settings_, 99, Device("pts5")));
  EXPECT_EQ(ReadSetting(settings_, "ports", "COM99"), Device("pts4"));
  EXPECT_TRUE(RemovePortMapEntry(settings_, 99, Device("pts4")));
  EXPECT_TRUE(ReadPortMap(settings_).isEmpty());
  EXPECT_EQ(ReadSetting(settings_, "language", "Skin"), "blue");
}

TEST_F(PortMapFile, AMissingSettingsFileIsAnEmptyPortMap) {
  EXPECT_TRUE(ReadPortMap(dir_.filePath("nowhere.ini")).isEmpty());
}

TEST_F(PortMapFile, APortThatIsNotListedStillNamesItsDevice) {
  const PortList ports(settings_, [] { return QList<SystemPort>{}; });
  // So a transfer to a cable that is unplugged says which device is missing.
  EXPECT_EQ(ports.DevicePathForPort(1), "/dev/ttyS0");
  EXPECT_EQ(ports.DevicePathForPort(35), "/dev/ttyUSB2");
  EXPECT_EQ(ports.DevicePathForPort(66), "/dev/ttyACM1");
  EXPECT_EQ(ports.DevicePathForPort(0), "");
  EXPECT_EQ(ports.DevicePathForPort(150), "");
}

}  // namespace
}  // namespace kd52l
