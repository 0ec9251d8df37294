// Where the program finds its files: the build tree or a portable copy, a
// KD52L_HOME, and an installed program with its per-user folder, on a fake
// installation made of real files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/program_folder.h"
#include "support/unprivileged.h"

namespace kd52l {
namespace {

bool Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// <root>/prefix/bin and <root>/prefix/share/kd52l with language files and
// an initial data file, as cmake --install lays them out.
struct FakeInstallation {
  FakeInstallation() {
    bin = root.path() + "/prefix/bin";
    share = root.path() + "/prefix/share/kd52l";
    QDir().mkpath(bin);
    EXPECT_TRUE(Write(share + "/language/english.ini", "[OTHER]\n1000=&File\n"));
    EXPECT_TRUE(Write(share + "/language/chinese.ini", "[OTHER]\n1000=File-zh\n"));
    EXPECT_TRUE(Write(share + "/Init/KD52L_0.dat", "init"));
  }
  QTemporaryDir root;
  QString bin, share;
};

TEST(ProgramFolders, InstalledProgramGetsAPerUserFolderThatKeepsTheUsersFiles) {
  FakeInstallation installed;
  EXPECT_EQ(InstalledShareFolder(installed.bin), installed.share);
  QTemporaryDir user;
  const QString perUser = user.path() + "/data/KD52L";

  ProgramFolders first = FindProgramFolders(installed.bin, QString(), perUser);
  EXPECT_EQ(first.source, FolderSource::PerUser);
  EXPECT_EQ(first.folder, perUser);
  EXPECT_EQ(first.dataFolder, installed.share);
  EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
  first.copied.sort();
  EXPECT_EQ(first.copied, (QStringList{"language/chinese.ini", "language/english.ini"}));
  EXPECT_EQ(Read(perUser + "/language/english.ini"), "[OTHER]\n1000=&File\n");
  // Only the language files are the user's: Init/ is read where installed.
  EXPECT_FALSE(QFileInfo::exists(perUser + "/Init"));

  // The user's edit and own settings survive; an upgrade's new file arrives.
  ASSERT_TRUE(Write(perUser + "/language/english.ini", "[OTHER]\n1000=&Mine\n"));
  ASSERT_TRUE(Write(perUser + "/language/mysetup.ini", "[language]\ncomPort=34\n"));
  ASSERT_TRUE(Write(installed.share + "/language/english.ini", "[OTHER]\n1000=&New\n"));
  ASSERT_TRUE(Write(installed.share + "/language/extra/readme.txt", "new"));
  const ProgramFolders second = FindProgramFolders(installed.bin, QString(), perUser);
  EXPECT_EQ(second.copied, QStringList{"language/extra/readme.txt"});
  EXPECT_EQ(Read(perUser + "/language/english.ini"), "[OTHER]\n1000=&Mine\n");
  EXPECT_EQ(Read(perUser + "/language/mysetup.ini"), "[language]\ncomPort=34\n");
  EXPECT_EQ(Read(perUser + "/language/extra/readme.txt"), "new");
}

TEST(ProgramFolders, BuildTreeAndKd52lHomeComeFirst) {
  FakeInstallation installed;
  QTemporaryDir user;
  const QString perUser = user.path() + "/KD52L";

  // A portable copy: language/ beside the executable.
  QTemporaryDir portable;
  ASSERT_TRUE(Write(portable.path() + "/language/english.ini", "x"));
  ProgramFolders f = FindProgramFolders(portable.path(), QString(), perUser);
  EXPECT_EQ(f.source, FolderSource::Executable);
  EXPECT_EQ(f.folder, portable.path());
  EXPECT_EQ(f.dataFolder, portable.path());

  // KD52L_HOME wins over both; without its own Init/ the installed one serves.
  QTemporaryDir home;
  f = FindProgramFolders(installed.bin, home.path(), perUser);
  EXPECT_EQ(f.source, FolderSource::Environment);
  EXPECT_EQ(f.folder, home.path());
  EXPECT_EQ(f.dataFolder, installed.share);
  QDir().mkpath(home.path() + "/Init");
  EXPECT_EQ(FindProgramFolders(installed.bin, home.path(), perUser).dataFolder, home.path());
  f = FindProgramFolders(portable.path(), home.path(), perUser);
  EXPECT_EQ(f.folder, home.path());

  // Neither made a per-user folder.
  EXPECT_FALSE(QFileInfo::exists(perUser));
}

TEST(ProgramFolders, MissingInstalledTextsAreNamed) {
  QTemporaryDir root, user;
  QDir().mkpath(root.path() + "/bin");
  const ProgramFolders f =
      FindProgramFolders(root.path() + "/bin", QString(), user.path() + "/KD52L");
  EXPECT_EQ(f.source, FolderSource::PerUser);
  EXPECT_TRUE(f.problem.contains("language files are missing")) << f.problem.toStdString();
}

// A home the user cannot write to: the program still gets the installed
// texts, and the reason is given. Checked as an unprivileged user (root
// writes anywhere).
TEST(ProgramFolders, UnwritableHomeFallsBackToTheInstalledTexts) {
  FakeInstallation installed;
  QTemporaryDir user;
  const QString locked = user.path() + "/locked";
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString perUser = locked + "/KD52L";

  // Everybody may read the installation and enter the folders; nobody may
  // write into `locked`.
  for (const QString& path : {installed.root.path(), user.path(), locked})
    ::chmod(QFile::encodeName(path).constData(), 0755);
  if (!test::RunningAsRoot()) ::chmod(QFile::encodeName(locked).constData(), 0555);

  const int code = test::RunUnprivileged([&] {
    const ProgramFolders f = FindProgramFolders(installed.bin, QString(), perUser);
    if (f.source != FolderSource::PerUser) return 11;
    if (f.folder != installed.share) return 12;
    if (!f.problem.contains(locked)) return 13;
    if (QFileInfo::exists(perUser)) return 14;
    return 0;
  });
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  EXPECT_EQ(code, 0) << "-1 no privilege drop, 11 wrong rule, 12 not the installed texts, "
                        "13 no reason, 14 folder made";
}

}  // namespace
}  // namespace kd52l
