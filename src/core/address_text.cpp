#include "core/address_text.h"

#include <QLatin1Char>

namespace kd52l {

QString Hex(int value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString AddressText(int address) {
  return QStringLiteral("0x") + Hex(address, 4);
}

AddressList ListAddresses(const std::vector<int>& addresses, size_t listed) {
  AddressList list;
  for (size_t i = 0; i < addresses.size() && i < listed; ++i)
    list.shown << AddressText(addresses[i]);
  list.more = addresses.size() > listed ? addresses.size() - listed : 0;
  return list;
}

}  // namespace kd52l
