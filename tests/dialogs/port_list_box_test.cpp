// The port list as the port dialog's drop-down list shows it: the ports of
// the system and of the port map in number order, each with its device.
#include <QComboBox>

#include "dialogs/port_list_box.h"
#include "gtest/gtest.h"
#include "link/port_list.h"
#include "support/port_map_file.h"

namespace kd52l {
namespace {

using test::PortMapFile;

TEST_F(PortMapFile, PortListAnswersFromTheSystemAndThePortMap) {
  WriteSettings("[ports]\nCOM99=" + Device("pts4").toUtf8() +
                "\nCOM98=" + dir_.filePath("absent").toUtf8() + "\n");
  const PortList ports(settings_, [] {
    return QList<SystemPort>{{"ttyUSB1", "/dev/ttyUSB1", "USB serial cable"},
                             {"ttyS2", "/dev/ttyS2", ""}};
  });

  EXPECT_EQ(ports.FirstPort(), 3);
  EXPECT_TRUE(ports.PortExists(3));
  EXPECT_TRUE(ports.PortExists(34));
  EXPECT_TRUE(ports.PortExists(99));
  EXPECT_FALSE(ports.PortExists(98));  // its device is not there
  EXPECT_FALSE(ports.PortExists(33));
  EXPECT_FALSE(ports.PortExists(0));

  QComboBox list;
  list.addItem("left over");
  EXPECT_EQ(ListPorts(ports, &list), 3);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.itemText(0), "COM3");
  EXPECT_EQ(list.itemText(1), "COM34");
  EXPECT_EQ(list.itemText(2), "COM99");
  EXPECT_EQ(list.itemData(0, kPortDeviceRole).toString(), "/dev/ttyS2");
  EXPECT_EQ(list.itemData(1, kPortDeviceRole).toString(), "/dev/ttyUSB1");
  EXPECT_EQ(list.itemData(2, kPortDeviceRole).toString(), Device("pts4"));
  EXPECT_EQ(list.itemData(1, Qt::ToolTipRole).toString(), "/dev/ttyUSB1 (USB serial cable)");

  EXPECT_EQ(ports.DevicePathForPort(98), dir_.filePath("absent"));
  EXPECT_EQ(ports.DevicePathForPort(34), "/dev/ttyUSB1");
  EXPECT_EQ(ports.DevicePathForPort(99), Device("pts4"));
  EXPECT_EQ(DevicePathForPort(99, settings_), Device("pts4"));
}

TEST_F(PortMapFile, NoPortAtAll) {
  const PortList ports(settings_, [] { return QList<SystemPort>{}; });
  EXPECT_EQ(ports.FirstPort(), 0);
  EXPECT_FALSE(ports.PortExists(1));
  QComboBox list;
  list.addItem("COM1");
  EXPECT_EQ(ListPorts(ports, &list), 0);
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace kd52l
