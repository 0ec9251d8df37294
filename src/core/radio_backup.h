#pragma once
// Backups of what was read from the radio. After every successful read the
// program keeps the radio's memory image and the data file made from it in a
// per-user backups folder, so a radio can be put back the way it was even
// after the read data were edited, overwritten or never saved.
//
// A backup is two files with one name: "<model>_<UTC time>[-n].dat" and
// ".img", e.g. KD52L_20261213T173005Z.dat. The time is UTC so names sort in
// the order the reads happened across clock changes; -2, -3... tell apart
// reads within the same second. Only files named this way are ours: pruning
// never touches anything else a user puts in the folder.
//
// QtCore and the file layer only, so the command-line tool can use it too.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/core_messages.h"
#include "files/safe_file.h"

namespace kd52l {

struct RadioData;

// How many backups are kept, and for how long.
inline constexpr int kBackupsKept = 100;
inline constexpr int kBackupDaysKept = 365;

// "backups" in the per-user data folder ($XDG_DATA_HOME/KD52L/backups).
QString BackupFolder();

struct BackupEntry {
  QString dataFile;   // absolute path of the .dat
  QString imageFile;  // absolute path of the .img (may be missing)
  QString model;
  QDateTime time;  // UTC
  int sequence = 1;
};

struct BackupResult {
  bool ok = false;
  QString dataFile;     // the backup just made
  FileFailure failure;  // why it could not be made (the cause and the system's words)
};

// Writes the image and the data file of `data` (as just read) into `folder`
// (created when missing) through the one save routine, then prunes. The
// data file is written last, so a listed backup always has its image.
BackupResult WriteReadBackup(const RadioData& data, const QString& folder,
                             const QDateTime& now = QDateTime::currentDateTimeUtc());

// The backups in `folder`, newest first; anything not named as ours is left out.
QList<BackupEntry> ListBackups(const QString& folder);

// Deletes the backups beyond the newest `keep` and those older than
// `maxAgeDays` before `now`, never `protectedDataFile` (the one just made).
// Returns the data files deleted (with their images).
QStringList PruneBackups(const QString& folder, const QDateTime& now,
                         const QString& protectedDataFile, int keep = kBackupsKept,
                         int maxAgeDays = kBackupDaysKept);

// The name part a model text gives: letters, digits and "-" only, "radio"
// when nothing is left.
QString BackupModelName(const QString& model);

}  // namespace kd52l
