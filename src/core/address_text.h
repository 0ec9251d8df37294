#pragma once
// How memory addresses and bytes are written wherever the programs name them
// (messages, the command line, the connection log): upper-case hexadecimal
// with leading zeros, and long lists cut after the first sixteen.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace kd52l {

// `value` in `digits` upper-case hexadecimal digits: Hex(0x3d40, 4) is "3D40".
QString Hex(int value, int digits);
// An address as the messages show it: "0x0010".
QString AddressText(int address);

// A list of addresses as the messages show it: the first `listed` of them
// ("0x0010" each) and how many more there are.
struct AddressList {
  QStringList shown;
  size_t more = 0;
};
inline constexpr size_t kAddressesListed = 16;
AddressList ListAddresses(const std::vector<int>& addresses, size_t listed = kAddressesListed);

}  // namespace kd52l
