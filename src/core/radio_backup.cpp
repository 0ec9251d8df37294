#include "core/radio_backup.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
#include <system_error>
#include <tuple>

#include "core/program_folder.h"
#include "files/data_file.h"
#include "model/radio_data.h"

namespace kd52l {
namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

// <model>_<yyyymmdd>T<hhmmss>Z, then -<n> from the second read in a second.
const QRegularExpression& NamePattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^([A-Za-z0-9-]+)_([0-9]{8}T[0-9]{6}Z)(?:-([0-9]{1,4}))?\\.(dat|img)$"));
  return pattern;
}

QString Stem(const QString& model, const QDateTime& time, int sequence) {
  QString stem = model + QLatin1Char('_') + time.toUTC().toString(kTimeFormat);
  if (sequence > 1) stem += QLatin1Char('-') + QString::number(sequence);
  return stem;
}

bool MakeFolder(const QString& folder, FileFailure& failure) {
  std::error_code error;
  const std::filesystem::path path(QFile::encodeName(folder).toStdString());
  std::filesystem::create_directories(path, error);
  if (!error && std::filesystem::is_directory(path, error)) return true;
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  failure.cause = CauseOfErrno(error.value());
  failure.text = path.string() + ": " + error.message();
  return false;
}

// Takes the name: creating the image file only when it does not exist yet is
// atomic, so two programs reading in the same second (both editions, the
// command line) never write over each other's backup.
bool ReserveName(const QString& imagePath, FileFailure& failure) {
  const QByteArray path = QFile::encodeName(imagePath);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  const int error = errno;
  if (error == EEXIST) return false;
  failure.cause = CauseOfErrno(error);
  failure.text = path.toStdString() + ": " + std::strerror(error);
  return false;
}

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

QString BackupFolder() {
  return PerUserFolder() + QStringLiteral("/backups");
}

QString BackupModelName(const QString& model) {
  QString name;
  for (const QChar c : model.trimmed()) {
    if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-'))) name += c;
  }
  return name.isEmpty() ? QStringLiteral("radio") : name;
}

BackupResult WriteReadBackup(const RadioData& data, const QString& folder, const QDateTime& now) {
  BackupResult result;
  if (!MakeFolder(folder, result.failure)) return result;
  const QString model = BackupModelName(QString::fromStdString(data.modelString));
  const QDir dir(folder);
  QString stem;
  for (int sequence = 1; sequence < 10000; ++sequence) {
    const QString candidate = Stem(model, now, sequence);
    // A data file of that name without its image is someone's too.
    if (QFileInfo::exists(dir.filePath(candidate + QStringLiteral(".dat")))) continue;
    if (ReserveName(dir.filePath(candidate + QStringLiteral(".img")), result.failure)) {
      stem = candidate;
      break;
    }
    if (result.failure.cause != FileCause::None) return result;
  }
  if (stem.isEmpty()) {
    result.failure = {FileCause::Other, "no free backup name in " + Local(folder)};
    return result;
  }
  const QString imagePath = dir.filePath(stem + QStringLiteral(".img"));
  const QString dataPath = dir.filePath(stem + QStringLiteral(".dat"));
  const std::vector<uint8_t> file = EncodeDataFile(data.header, data.channels);
  if (!ReplaceFile(Local(imagePath), std::span<const uint8_t>(data.image.bytes), &result.failure) ||
      !ReplaceFile(Local(dataPath), file, &result.failure)) {
    // No half backup stays behind to be listed or opened.
    QFile::remove(imagePath);
    QFile::remove(dataPath);
    return result;
  }
  result.ok = true;
  result.dataFile = dataPath;
  PruneBackups(folder, now, dataPath);
  return result;
}

QList<BackupEntry> ListBackups(const QString& folder) {
  // One entry per name, whichever of its two files are there.
  std::map<QString, BackupEntry> byStem;
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch m = NamePattern().match(name);
    if (!m.hasMatch()) continue;
    QDateTime time = QDateTime::fromString(m.captured(2), kTimeFormat);
    if (!time.isValid()) continue;
    time.setTimeZone(QTimeZone::utc());
    const QString stem = name.left(name.size() - 4);
    BackupEntry& entry = byStem[stem];
    entry.model = m.captured(1);
    entry.time = time;
    entry.sequence = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    (m.captured(4) == QLatin1String("dat") ? entry.dataFile : entry.imageFile) =
        dir.absoluteFilePath(name);
  }
  QList<BackupEntry> entries;
  for (auto& [stem, entry] : byStem) entries.append(entry);
  std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
    return std::tie(a.time, a.sequence, a.model) > std::tie(b.time, b.sequence, b.model);
  });
  return entries;
}

QStringList PruneBackups(const QString& folder, const QDateTime& now,
                         const QString& protectedDataFile, int keep, int maxAgeDays) {
  QStringList deleted;
  const QDateTime oldest = now.toUTC().addDays(-maxAgeDays);
  const QString kept = QFileInfo(protectedDataFile).absoluteFilePath();
  int position = 0;
  for (const BackupEntry& entry : ListBackups(folder)) {
    ++position;
    const bool isProtected = !protectedDataFile.isEmpty() && entry.dataFile == kept;
    if (isProtected || (position <= keep && entry.time >= oldest)) continue;
    if (!entry.dataFile.isEmpty() && QFile::remove(entry.dataFile)) deleted << entry.dataFile;
    if (!entry.imageFile.isEmpty()) QFile::remove(entry.imageFile);
  }
  return deleted;
}

}  // namespace kd52l
