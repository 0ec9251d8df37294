#pragma once
// The settings file: program folder + "/language/mysetup.ini", section "language".

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "files/safe_file.h"

namespace kd52l {

QString SettingsFilePath(const QString& programFolder);

// Settings and language files hold a few kilobytes; one far larger (a
// runaway line, a file put there by mistake) would take seconds and hundreds
// of megabytes to parse, so it is refused.
inline constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

// The bytes of a settings or language file, read without ever waiting: a
// FIFO, device or folder, a file that cannot be read or one larger than
// kMaxSettingsFileBytes gives nothing, and `failure` says why. A missing
// file gives no bytes and no failure (FileCause::Missing is not set).
std::optional<QByteArray> ReadSettingsBytes(const QString& path, FileFailure* failure = nullptr);

// True when the text is no INI file a person or this program wrote: NUL or
// other control bytes, text that is not UTF-8, or lines that are neither a
// section, a key with a value, a comment nor blank.
bool LooksMalformed(const QByteArray& bytes);

// What start-up found in the settings file, for the warnings it gives.
struct SettingsFileCheck {
  FileFailure failure;     // cause None: usable (or missing)
  bool malformed = false;  // readable, but no proper settings file
};
SettingsFileCheck CheckSettingsFile(const QString& path);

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

// Reads or writes one value of the settings file; the rest of the file is
// kept. A file that cannot be used reads as empty and is never written
// (WriteSetting returns false, with the reason in `failure`).
QString ReadSetting(const QString& settingsFile, const char* section, const char* key);
bool WriteSetting(const QString& settingsFile, const char* section, const char* key,
                  const QString& value, FileFailure* failure = nullptr);
// Removes one key when its value still reads `onlyWhen`, keeping the rest of
// the file; false when the key is not there (or names something else) or the
// file cannot be written.
bool RemoveSetting(const QString& settingsFile, const char* section, const char* key,
                   const QString& onlyWhen, FileFailure* failure = nullptr);
// Every key of `section` with its value (trimmed), in the file's order.
QList<std::pair<QString, QString>> ReadSettingsSection(const QString& settingsFile,
                                                       const char* section);

}  // namespace kd52l
