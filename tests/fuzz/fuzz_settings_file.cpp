// Fuzz target: the settings file and its port map. Any bytes as
// language/mysetup.ini: the start-up settings, single values, the "ports"
// section and the port numbering built from it must not crash; a value or a
// port-map entry the program writes into such a file must read back as
// written.

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/settings_file.h"
#include "fuzz_support.h"
#include "link/port_list.h"

using namespace kd52l;
using kd52l::fuzz::Fail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/mysetup.ini";
  fuzz::WriteWholeFile(path, data, size);
  const QString file = QString::fromStdString(path);

  (void)ReadStartupSettings(file);
  (void)ReadSetting(file, "language", "skin");
  const QList<ComPort> map = ReadPortMap(file);
  const QList<SystemPort> system = {{"ttyS0", "/dev/ttyS0", "built-in"},
                                    {"ttyUSB0", "/dev/ttyUSB0", "cable"},
                                    {"rfcomm0", "/dev/rfcomm0", ""}};
  const auto exists = [](const QString& device) { return device.startsWith("/dev/"); };
  (void)NumberPorts(system, map, exists);
  const PortList ports(file, [&system] { return system; });
  for (int n : {0, 1, 3, 33, 97, 255}) (void)ports.DevicePathForPort(n);

  if (WriteSetting(file, "language", "comPort", QStringLiteral("7")) &&
      ReadSetting(file, "language", "comPort") != QStringLiteral("7")) {
    Fail("a setting written does not read back");
  }
  if (WritePortMapEntry(file, 42, QStringLiteral("/dev/pts/42"))) {
    bool found = false;
    for (const ComPort& p : ReadPortMap(file)) {
      if (p.number == 42) found = p.devicePath == QStringLiteral("/dev/pts/42");
    }
    if (!found) Fail("a port-map entry written does not read back");
  }
  return 0;
}
