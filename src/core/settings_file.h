#pragma once
// The settings file: program folder + "/language/mysetup.ini", section "language".

#include <QString>
#include <cstdint>

namespace kd52l {

QString SettingsFilePath(const QString& programFolder);

struct StartupSettings {
  bool isFirstRun = false;  // missing, empty or unreadable counts as false
  QString skin;             // read and not used
  int16_t comPort = 0;      // missing or not a number counts as 0
};

// Boolean text as the settings file holds it: "True"/"False" in any case, or a
// number (non-zero is true). Anything else is false.
bool ParseBoolText(const QString& text);
// A 16-bit integer text; anything else (or out of range) is 0.
int16_t ParseInt16Text(const QString& text);

StartupSettings ReadStartupSettings(const QString& settingsFile);

// Reads or writes one value of the settings file; the rest of the file is kept.
QString ReadSetting(const QString& settingsFile, const char* section, const char* key);
bool WriteSetting(const QString& settingsFile, const char* section, const char* key,
                  const QString& value);

}  // namespace kd52l
