#include "app/settings_file.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace kd52l {

QString SettingsFilePath(const QString& programFolder) {
  return programFolder + QStringLiteral("/language/mysetup.ini");
}

bool ParseBoolText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
  const QByteArray bytes = t.toLatin1();
  double value = 0;
  const auto [end, ec] =
      std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  if (ec != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty()) return false;
  return value != 0;
}

int16_t ParseInt16Text(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) return 0;
  double value = 0;
  const char* first = bytes.constData();
  if (*first == '+') ++first;
  const auto [end, ec] =
      std::from_chars(first, bytes.constData() + bytes.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != bytes.constData() + bytes.size()) return 0;
  const double rounded = std::nearbyint(value);  // halves to even, as the radio tools round
  if (rounded < -32768 || rounded > 32767) return 0;
  return static_cast<int16_t>(rounded);
}

QString ReadSetting(const QString& settingsFile, const char* section, const char* key) {
  CSimpleIniA ini;
  ini.SetUnicode(true);
  if (ini.LoadFile(settingsFile.toLocal8Bit().constData()) < 0) return QString();
  return QString::fromUtf8(ini.GetValue(section, key, "")).trimmed();
}

bool WriteSetting(const QString& settingsFile, const char* section, const char* key,
                  const QString& value) {
  CSimpleIniA ini;
  ini.SetUnicode(true);
  const QByteArray path = settingsFile.toLocal8Bit();
  if (QFileInfo::exists(settingsFile) && ini.LoadFile(path.constData()) < 0) return false;
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  ini.SetValue(section, key, value.toUtf8().constData());
  return ini.SaveFile(path.constData(), false) >= 0;
}

StartupSettings ReadStartupSettings(const QString& settingsFile) {
  StartupSettings s;
  s.isFirstRun = ParseBoolText(ReadSetting(settingsFile, "language", "IsFirstRun"));
  s.skin = ReadSetting(settingsFile, "language", "Skin");
  s.comPort = ParseInt16Text(ReadSetting(settingsFile, "language", "comPort"));
  return s;
}

}  // namespace kd52l
