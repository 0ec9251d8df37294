#pragma once
// Start-up of the program: locale, language, settings, port check, new data,
// then the main window (or, in edition B, the splash window first).

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "model/edition_profile.h"

namespace kd52l {

class AppContext;

// The start language: edition A always English; edition B Chinese when the
// system default locale is Simplified Chinese of mainland China (0x0804).
int StartLanguageNumber(const EditionProfile& profile, const QLocale& systemLocale);

// The operating-system flag: True only on the one platform version (Windows NT
// 6.0) that skips the port-existence check. `failed` reports a version query
// that did not answer.
bool OperatingSystemFlag(const QString& productType, const QString& productVersion, bool* failed);

// What the port check needs of the port list (the serial port subsystem fills it).
struct PortQueries {
  std::function<bool(int)> portExists = [](int) { return false; };
  std::function<int()> firstPort = [] { return 0; };
};

class PortList;
// The queries of the port check on `ports` (which must outlive them): the
// system's ports are listed at most once for both.
PortQueries StartupPortQueries(const PortList& ports);

// Step 9 of start-up: the port number to use.
int16_t CheckComPort(int16_t configured, bool osFlag, const PortQueries& ports);

// Settings-file steps 8 and 10: reads the settings, decides the port and
// rewrites "IsFirstRun" and "comPort". Returns the port number chosen.
int16_t ApplySettingsFile(const QString& settingsFile, bool osFlag, const PortQueries& ports);

// The whole start-up on an existing application object; returns the event
// loop's exit code.
int RunProgram(int argc, char** argv, const EditionProfile& profile);

}  // namespace kd52l
