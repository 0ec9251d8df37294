#pragma once
// Programs a test runs as the unprivileged user (tests/support/unprivileged.h)
// must be where that user can reach them. The build tree may lie under a
// home folder only its owner may enter (mode 700, a new user's home on
// Debian 12), so such a test runs copies from a temporary folder anyone may
// enter and read.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace kd52l::test {

class ReachableCopy {
 public:
  // Copies `names` (files or whole folders, relative to `from`) into a
  // fresh folder that every user may enter and read.
  ReachableCopy(const QString& from, const QStringList& names) {
    if (!dir_.isValid()) return;
    ok_ = Open(dir_.path());
    for (const QString& name : names) ok_ = ok_ && Copy(from + '/' + name, dir_.filePath(name));
  }
  bool ok() const { return ok_; }
  // Where the copy of `name` is.
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  static bool Open(const QString& path) {
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther |
                                           QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  }
  static bool Copy(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (info.isDir()) {
      if (!QDir().mkpath(to) || !Open(to)) return false;
      for (const QString& entry :
           QDir(from).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (!Copy(from + '/' + entry, to + '/' + entry)) return false;
      return true;
    }
    return QFile::copy(from, to) && Open(to);
  }

  QTemporaryDir dir_;
  bool ok_ = false;
};

}  // namespace kd52l::test
