#pragma once
// File > Recent Files: the data files last opened or saved, newest first,
// kept per user (the window's per-user store, not the settings file).

#include <QSettings>
#include <QString>
#include <QStringList>

namespace kd52l {

inline constexpr int kRecentFilesKept = 8;

// `list` with `path` first (once: the same file under another spelling of
// its path is the same entry), at most `kept` long.
QStringList AddRecentFile(QStringList list, const QString& path, int kept = kRecentFilesKept);
// `list` without `path`.
QStringList RemoveRecentFile(QStringList list, const QString& path);

// Each edition has its own list (the store is shared, and neither edition
// opens the other's files).
QStringList LoadRecentFiles(QSettings& store, char edition);
void SaveRecentFiles(QSettings& store, char edition, const QStringList& list);

}  // namespace kd52l
