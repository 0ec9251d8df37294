#pragma once
// The port list in a list box: one item "COM<n>" per port, with its device.

#include <QtCore/qnamespace.h>
#include <cstdint>

#include "dialogs/dialog_messages.h"
#include "link/port_list.h"

class QComboBox;

namespace kd52l {

class MessageTable;

// Item data role of the port list's items that holds the device path.
inline constexpr int kPortDeviceRole = Qt::UserRole + 1;

// Clears `list` and adds one item "COM<n>" per port, its device path under
// kPortDeviceRole and its description in the tool tip; returns the first
// port's number, or 0 when there is none. With `messages`, descriptions the
// program itself gives (a port map entry) are in the current language.
int16_t FillPortList(QComboBox* list, const QList<ComPort>& ports,
                     const MessageTable* messages = nullptr);

// FillPortList with the ports present now.
int16_t ListPorts(const PortList& ports, QComboBox* list, const MessageTable* messages = nullptr);

}  // namespace kd52l
