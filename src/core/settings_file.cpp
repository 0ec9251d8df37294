#include "core/settings_file.h"

#include "model/value_codecs.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFileInfo>

namespace kd52l {

QString SettingsFilePath(const QString& programFolder) {
  return programFolder + QStringLiteral("/language/mysetup.ini");
}

bool ParseBoolText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
  const auto value = ParseDecimal(t.toStdString());
  return value && *value != 0;
}

int16_t ParseInt16Text(const QString& text) {
  // The program's one rule for numeric text, rounded halves to even.
  const int32_t value = ValOrDefault(text.trimmed().toStdString(), 0);
  return (value < -32768 || value > 32767) ? 0 : static_cast<int16_t>(value);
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
