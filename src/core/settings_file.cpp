#include "core/settings_file.h"

#include <functional>

#include "core/replace_file_with.h"
#include "core/settings_keys.h"
#include "model/value_codecs.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <span>
#include <string>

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

std::optional<QByteArray> ReadSettingsBytes(const QString& path, FileFailure* failure) {
  FileFailure why;
  const auto bytes = ReadWholeFile(QFile::encodeName(path).toStdString(), &why,
                                   static_cast<size_t>(kMaxSettingsFileBytes) + 1);
  if (!bytes) {
    if (why.cause == FileCause::Missing) return QByteArray();
    if (failure) *failure = why;
    return std::nullopt;
  }
  if (bytes->size() > static_cast<size_t>(kMaxSettingsFileBytes)) {
    if (failure) {
      failure->cause = FileCause::TooLarge;
      failure->text = "cannot read " + path.toStdString() + ": larger than " +
                      std::to_string(kMaxSettingsFileBytes) + " bytes";
    }
    return std::nullopt;
  }
  return QByteArray(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<qsizetype>(bytes->size()));
}

bool LooksMalformed(const QByteArray& bytes) {
  QByteArray text = bytes;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);  // a byte-order mark is fine
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') return true;
  }
  if (QString::fromUtf8(text).toUtf8() != text) return true;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) continue;
    if (line.indexOf('=') > 0) continue;
    return true;
  }
  return false;
}

SettingsFileCheck CheckSettingsFile(const QString& path) {
  SettingsFileCheck check;
  if (const auto bytes = ReadSettingsBytes(path, &check.failure)) {
    check.malformed = LooksMalformed(*bytes);
  }
  return check;
}

namespace {

// Loads the settings file into `ini`; false (nothing loaded) when it cannot
// be used. A missing file loads as empty.
bool LoadSettings(CSimpleIniA& ini, const QString& path, bool* exists, FileFailure* failure,
                  QByteArray* read = nullptr) {
  ini.SetUnicode(true);
  const auto bytes = ReadSettingsBytes(path, failure);
  if (!bytes) return false;
  if (exists) *exists = QFileInfo::exists(path);
  if (read) *read = *bytes;
  if (bytes->isEmpty()) return true;
  return ini.LoadData(bytes->constData(), static_cast<size_t>(bytes->size())) >= 0;
}

}  // namespace

QString ReadSetting(const QString& settingsFile, const char* section, const char* key) {
  CSimpleIniA ini;
  if (!LoadSettings(ini, settingsFile, nullptr, nullptr)) return QString();
  return QString::fromUtf8(ini.GetValue(section, key, "")).trimmed();
}

namespace {

// The one writer of the settings file: loads it, lets `edit` change it and
// saves it when `edit` says so, keeping every other section, key and comment.
// A file that cannot be used is never written.
bool EditSettings(const QString& settingsFile, const std::function<bool(CSimpleIniA&)>& edit,
                  FileFailure* failure) {
  CSimpleIniA ini;
  FileFailure why;
  bool exists = false;
  QByteArray before;
  if (!LoadSettings(ini, settingsFile, &exists, &why, &before)) {
    if (why.cause == FileCause::None) why.cause = FileCause::Other;
    if (failure) *failure = why;
    return false;
  }
  if (!edit(ini)) return false;
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
  std::string text;
  if (ini.Save(text, false) < 0) {
    if (failure) *failure = {FileCause::Other, "cannot write " + settingsFile.toStdString(), false};
    return false;
  }
  // A file that already reads exactly so is left alone: start-up writes the
  // port on every start, and a rewrite with its flush to the disk would only
  // delay the window.
  if (exists && before.size() == static_cast<qsizetype>(text.size()) &&
      std::equal(text.begin(), text.end(), before.constBegin()))
    return true;
  // The one save routine: the file appears whole or not at all, and a
  // settings file that is a link or shared stays what it is.
  return ReplaceFileWith(settingsFile, text, failure);
}

}  // namespace

bool WriteSetting(const QString& settingsFile, const char* section, const char* key,
                  const QString& value, FileFailure* failure) {
  return EditSettings(
      settingsFile,
      [&](CSimpleIniA& ini) {
        ini.SetValue(section, key, value.toUtf8().constData());
        return true;
      },
      failure);
}

bool RemoveSetting(const QString& settingsFile, const char* section, const char* key,
                   const QString& onlyWhen, FileFailure* failure) {
  if (!QFileInfo::exists(settingsFile)) return false;
  return EditSettings(
      settingsFile,
      [&](CSimpleIniA& ini) {
        const char* value = ini.GetValue(section, key, nullptr);
        if (!value || QString::fromUtf8(value).trimmed() != onlyWhen) return false;
        return ini.Delete(section, key, true);
      },
      failure);
}

QList<std::pair<QString, QString>> ReadSettingsSection(const QString& settingsFile,
                                                       const char* section) {
  CSimpleIniA ini;
  if (!LoadSettings(ini, settingsFile, nullptr, nullptr)) return {};
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys(section, keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  QList<std::pair<QString, QString>> entries;
  for (const auto& key : keys) {
    entries.append({QString::fromUtf8(key.pItem),
                    QString::fromUtf8(ini.GetValue(section, key.pItem, "")).trimmed()});
  }
  return entries;
}

StartupSettings ReadStartupSettings(const QString& settingsFile) {
  StartupSettings s;
  s.isFirstRun =
      ParseBoolText(ReadSetting(settingsFile, settings::kSection, settings::kIsFirstRun));
  s.skin = ReadSetting(settingsFile, settings::kSection, settings::kSkin);
  s.comPort = ParseInt16Text(ReadSetting(settingsFile, settings::kSection, settings::kComPort));
  return s;
}

}  // namespace kd52l
