#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <span>

#include "core/replace_file_with.h"
#include "files/safe_file.h"

// The share folder as seen from the folder of the installed programs; the
// build passes the value that matches its install layout.
#ifndef KD52L_SHARE_FROM_BIN
#define KD52L_SHARE_FROM_BIN "../share/kd52l"
#endif

namespace kd52l {

namespace {

bool HoldsLanguageFolder(const QString& folder) {
  return QFileInfo(folder + QStringLiteral("/language")).isDir();
}

bool HoldsInitFolder(const QString& folder) {
  return QFileInfo(folder + QStringLiteral("/Init")).isDir();
}

void Note(QString* problem, const QString& text) {
  if (problem && problem->isEmpty()) *problem = text;
}

// One file, all or nothing: a start that is killed half-way leaves no
// half-copied language file that would then count as the user's own.
bool CopyOneFile(const QString& from, const QString& to, QString* problem) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    Note(problem, QStringLiteral("%1 cannot be read: %2").arg(from, source.errorString()));
    return false;
  }
  const QByteArray bytes = source.readAll();
  FileFailure failure;
  if (!ReplaceFileWith(to, bytes, &failure)) {
    Note(problem, QStringLiteral("%1 cannot be written: %2")
                      .arg(to, QString::fromLocal8Bit(failure.text.c_str())));
    return false;
  }
  // The copy belongs to the user, whatever the installed file's mode was.
  QFile::setPermissions(to,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return true;
}

}  // namespace

QString InstalledShareFolder(const QString& executableFolder) {
  return QDir::cleanPath(executableFolder + QLatin1Char('/') +
                         QStringLiteral(KD52L_SHARE_FROM_BIN));
}

QString MessagesFolder(const QString& programFolder, const QString& executableFolder) {
  const auto hasTexts = [](const QString& folder) {
    return QFileInfo::exists(folder + QStringLiteral("/language/english.ini"));
  };
  if (hasTexts(programFolder)) return programFolder;
  const QString share = InstalledShareFolder(executableFolder);
  return hasTexts(share) ? share : executableFolder;
}

QString PerUserFolder() {
  // Both editions and the command-line tool share one folder: the cable's
  // port and port map set in one of them hold for the others.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/KD52L");
}

QStringList CopyMissingDefaults(const QString& defaults, const QString& target, QString* problem) {
  QStringList copied;
  if (!QDir().mkpath(target)) {
    Note(problem, QStringLiteral("The folder %1 cannot be created.").arg(target));
    return copied;
  }
  const QDir base(defaults);
  QDirIterator it(defaults, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString relative = base.relativeFilePath(from);
    const QString to = target + QLatin1Char('/') + relative;
    if (QFileInfo::exists(to)) continue;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
      Note(problem, QStringLiteral("The folder %1 cannot be created.").arg(QFileInfo(to).path()));
      continue;
    }
    if (CopyOneFile(from, to, problem)) copied << relative;
  }
  return copied;
}

ProgramFolders FindProgramFolders() {
  return FindProgramFolders(QCoreApplication::applicationDirPath(),
                            qEnvironmentVariable("KD52L_HOME"), PerUserFolder());
}

ProgramFolders FindProgramFolders(const QString& executableFolder, const QString& home,
                                  const QString& perUserFolder) {
  ProgramFolders result;
  if (!home.isEmpty()) {
    result.source = FolderSource::Environment;
    result.folder = QDir(home).absolutePath();
    // A KD52L_HOME without initial data files still starts from the
    // program's own.
    result.dataFolder = result.folder;
    if (!HoldsInitFolder(result.dataFolder)) {
      const QString share = InstalledShareFolder(executableFolder);
      result.dataFolder =
          HoldsInitFolder(executableFolder) || !HoldsInitFolder(share) ? executableFolder : share;
    }
    return result;
  }
  if (HoldsLanguageFolder(executableFolder)) {
    result.source = FolderSource::Executable;
    result.folder = result.dataFolder = executableFolder;
    return result;
  }
  result.source = FolderSource::PerUser;
  result.defaultsFolder = InstalledShareFolder(executableFolder);
  result.dataFolder = result.defaultsFolder;
  result.folder = perUserFolder;
  const QString languageDefaults = result.defaultsFolder + QStringLiteral("/language");
  if (!HoldsLanguageFolder(result.defaultsFolder)) {
    result.problem =
        QStringLiteral("The installed language files are missing from %1.").arg(languageDefaults);
    QDir().mkpath(result.folder);
    return result;
  }
  const QStringList copied = CopyMissingDefaults(
      languageDefaults, result.folder + QStringLiteral("/language"), &result.problem);
  for (const QString& file : copied) result.copied << QStringLiteral("language/") + file;
  if (!result.problem.isEmpty() &&
      !QFileInfo::exists(result.folder + QStringLiteral("/language/english.ini"))) {
    // No usable per-user folder (a read-only or full home): the program still
    // speaks with the installed texts; its settings cannot be kept.
    result.folder = result.defaultsFolder;
  }
  return result;
}

}  // namespace kd52l
