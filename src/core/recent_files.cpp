#include "core/recent_files.h"

#include <QFileInfo>

#include "core/settings_keys.h"

namespace kd52l {

namespace {

// One spelling per file: absolute, without "." and "..", links resolved
// where the file is there.
QString Canonical(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QStringList RemoveRecentFile(QStringList list, const QString& path) {
  const QString wanted = Canonical(path);
  list.removeIf([&wanted](const QString& p) { return Canonical(p) == wanted; });
  return list;
}

QStringList AddRecentFile(QStringList list, const QString& path, int kept) {
  list = RemoveRecentFile(std::move(list), path);
  list.prepend(Canonical(path));
  while (list.size() > kept) list.removeLast();
  return list;
}

namespace {
QString Key(char edition) {
  return QLatin1String(settings::kRecentFiles) + QLatin1Char(edition);
}
}  // namespace

QStringList LoadRecentFiles(QSettings& store, char edition) {
  QStringList list = store.value(Key(edition)).toStringList();
  list.removeAll(QString());
  while (list.size() > kRecentFilesKept) list.removeLast();
  return list;
}

void SaveRecentFiles(QSettings& store, char edition, const QStringList& list) {
  store.setValue(Key(edition), list);
  store.sync();
}

}  // namespace kd52l
