#include "core/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/program_folder.h"
#include "files/data_file.h"
#include "files/snapshot.h"

namespace kd52l {

QString RecoveryCopyPath(const EditionProfile& profile, const QString& folder) {
  return folder + QStringLiteral("/unsaved-") + QLatin1Char(profile.edition) +
         QStringLiteral(".dat");
}

QString RecoveryCopyPath(const EditionProfile& profile) {
  return RecoveryCopyPath(profile, PerUserFolder());
}

bool WriteRecoveryCopy(const RadioData& data, const QString& path) {
  if (!IsDataModified(data)) return false;
  // The file is written as Save writes one: header stamped with the
  // edition's model, the current band and version.
  RadioData copy = data;
  TakeSnapshot(copy);
  const std::vector<uint8_t> bytes = EncodeDataFile(copy.savedHeader, copy.savedChannels);
  QDir().mkpath(QFileInfo(path).absolutePath());
  return ReplaceFile(QFile::encodeName(path).toStdString(), bytes, nullptr);
}

std::optional<QDateTime> RecoveryCopyTime(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  return info.lastModified();
}

bool RestoreRecoveryCopy(RadioData& data, const QString& path) {
  RadioData restored = data;
  if (OpenDataFile(restored, QFile::encodeName(path).toStdString()) != DataFileResult::Ok)
    return false;
  // The records are the copy's; what the document was last saved as (or
  // started from) stays the snapshot, so the changes still count as unsaved.
  restored.savedHeader = data.savedHeader;
  restored.savedChannels = data.savedChannels;
  restored.untitled = true;
  restored.dataFileName = "new.dat";
  data = std::move(restored);
  return true;
}

void RemoveRecoveryCopy(const QString& path) {
  QFile::remove(path);
}

}  // namespace kd52l
