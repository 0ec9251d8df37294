#include "dialogs/port_list_box.h"

#include <QComboBox>

#include "core/message_table.h"

namespace kd52l {

int16_t FillPortList(QComboBox* list, const QList<ComPort>& ports, const MessageTable* messages) {
  list->clear();
  for (ComPort port : ports) {
    if (messages && port.description == QLatin1String(kPortMapDescription)) {
      const QString text = messages->Message(kMsgPortMapEntry);
      if (!text.isEmpty()) port.description = text;
    }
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

int16_t ListPorts(const PortList& ports, QComboBox* list, const MessageTable* messages) {
  return FillPortList(list, ports.Ports(), messages);
}

}  // namespace kd52l
