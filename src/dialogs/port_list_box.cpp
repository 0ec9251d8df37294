#include "dialogs/port_list_box.h"

#include <QComboBox>

namespace kd52l {

int16_t FillPortList(QComboBox* list, const QList<ComPort>& ports) {
  list->clear();
  for (const ComPort& port : ports) {
    list->addItem(port.Text());
    const int row = list->count() - 1;
    list->setItemData(row, port.devicePath, kPortDeviceRole);
    const QString device = port.description.isEmpty() ? port.devicePath
                                                      : port.devicePath + QStringLiteral(" (") +
                                                            port.description + QLatin1Char(')');
    list->setItemData(row, device, Qt::ToolTipRole);
    // A screen reader says the device with the port's number.
    list->setItemData(row, device, Qt::AccessibleDescriptionRole);
  }
  return ports.isEmpty() ? 0 : ports.first().number;
}

int16_t ListPorts(const PortList& ports, QComboBox* list) {
  return FillPortList(list, ports.Ports());
}

}  // namespace kd52l
