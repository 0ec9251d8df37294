#pragma once
// The serial ports of this computer as the program offers them: "COM" and a
// number, so texts and the "comPort" setting look the same on every system,
// and a number always means the same device:
//
//   ttyS<k>    COM<k + 1>    (k < 32; built-in ports)
//   ttyUSB<k>  COM<33 + k>   (k < 32; USB serial cables)
//   ttyACM<k>  COM<65 + k>   (k < 32; USB modem-class cables)
//   COM<n>     COM<n>        (systems that number their ports themselves)
//   any other  COM97 onward, in name order
//
// The section "ports" of the settings file may add or override ports with
// entries "COM<n>=<device path>"; that is how a pseudo-terminal (the simulated
// radio) or an unusual device gets a number. An entry whose device is not
// there is ignored, and a device that an entry names is listed under the
// entry's number only.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace kd52l {

// One serial port as the operating system reports it.
struct SystemPort {
  QString name;         // "ttyUSB0", "COM3"
  QString location;     // "/dev/ttyUSB0", "\\.\COM3"
  QString description;  // what the driver calls it; may be empty
};

using PortEnumerator = std::function<QList<SystemPort>()>;

// The ports the operating system lists right now.
QList<SystemPort> SystemSerialPorts();

// The description of a port that comes from the settings file's port map
// (shown in the user's language by the port window).
inline constexpr const char* kPortMapDescription = "port map entry";

// A port as the program offers it.
struct ComPort {
  int16_t number = 0;
  QString devicePath;
  QString description;
  QString Text() const;  // "COM" + number
  bool operator==(const ComPort&) const = default;
};

// The fixed number of a system port name, or 0 when the name has none (it
// then gets a number from 97 on).
int16_t FixedComNumber(const QString& portName);

// The entries of section "ports" of the settings file, whether or not their
// devices exist, in number order.
QList<ComPort> ReadPortMap(const QString& settingsFile);
// Adds or replaces "COM<number>=<devicePath>"; the rest of the file is kept.
bool WritePortMapEntry(const QString& settingsFile, int number, const QString& devicePath);
// Removes "COM<number>" when it still names `devicePath`.
bool RemovePortMapEntry(const QString& settingsFile, int number, const QString& devicePath);

// Numbers the system's ports and applies the port map (see above); the
// result is in number order. `deviceExists` decides whether a port map
// entry's device is there.
QList<ComPort> NumberPorts(const QList<SystemPort>& system, const QList<ComPort>& portMap,
                           const std::function<bool(const QString&)>& deviceExists);

class PortList {
 public:
  // `settingsFile` holds the port map; `enumerate` lists the system's ports
  // (tests give their own list).
  explicit PortList(QString settingsFile, PortEnumerator enumerate = SystemSerialPorts);

  // The ports present now, in number order (asks the system every time).
  QList<ComPort> Ports() const;

  bool PortExists(int number) const;
  // The first port's number, or 0 when there is none.
  int16_t FirstPort() const;
  // The device the program opens for "COM<number>": the listed port's
  // device, else the port map's device for it, else the device the fixed
  // numbering gives that number (so a missing cable or a stopped simulated
  // radio is reported by its device name), else empty.
  QString DevicePathForPort(int number) const;

 private:
  QString settingsFile_;
  PortEnumerator enumerate_;
};

// DevicePathForPort of the system's own port list with the given settings file.
QString DevicePathForPort(int comNumber, const QString& settingsFile);

}  // namespace kd52l
