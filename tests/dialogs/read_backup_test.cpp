// The backup a Read keeps: it appears after the read, opens through the
// Backups window as exactly the data read, and a folder that cannot take it
// costs the read nothing but one message.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/file_commands.h"
#include "core/radio_backup.h"
#include "dialogs/frm_backups.h"
#include "files/data_file.h"
#include "files/snapshot.h"
#include "support/e2e_radio_memory.h"
#include "support/reachable_copy.h"
#include "support/transfer_engine_fixture.h"
#include "support/unprivileged.h"

namespace kd52l::test {
namespace {

std::vector<uint8_t> DataFileOf(const RadioData& data) {
  return EncodeDataFile(data.header, data.channels);
}

// Where the unprivileged run of this program keeps its backups.
constexpr const char* kFolderForTheChild = "KD52L_TEST_UNWRITABLE_BACKUP_FOLDER";

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReadBackup, EveryReadKeepsOneThatOpensAsExactlyTheDataRead) {
  EngineRig rig;
  rig.radio.memory() = e2e::EditionAMemory();
  QTemporaryDir backups;
  rig.commands->SetBackupFolder(backups.path());

  rig.Run(kTransferRead);
  ASSERT_EQ(rig.Texts().last(), rig.Msg(2004)) << rig.Texts().join(" | ").toStdString();
  const std::vector<uint8_t> firstRead = DataFileOf(rig.data());
  const RadioImage firstImage = rig.data().image;
  ASSERT_EQ(ListBackups(backups.path()).size(), 1);
  EXPECT_EQ(Contents(ListBackups(backups.path())[0].imageFile),
            QByteArray(reinterpret_cast<const char*>(firstImage.bytes.data()), kImageSize));

  // The radio changes; the next read keeps a backup of its own.
  rig.radio.memory()[ChannelAddress(1) + 17] = 'Z';
  rig.Run(kTransferRead);
  ASSERT_EQ(rig.Texts().last(), rig.Msg(2004));
  const std::vector<uint8_t> secondRead = DataFileOf(rig.data());
  ASSERT_NE(secondRead, firstRead);
  const QList<BackupEntry> list = ListBackups(backups.path());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].model, QString::fromStdString(rig.data().modelString));

  // The user edits the data, then opens the older backup from the window.
  rig.data().channels.records[1].Name = "EDITED";
  FileCommands files(*rig.app);
  FrmBackups window(backups.path(), rig.app->messages, rig.ui,
                    [&files](const QString& path) { return files.OpenBackup(path); });
  window.show();
  ASSERT_EQ(window.ListBackups->topLevelItemCount(), 2);
  EXPECT_EQ(window.Entries()[0].dataFile, list[0].dataFile);  // newest first
  window.ListBackups->setCurrentItem(window.ListBackups->topLevelItem(1));
  const QString modified = rig.app->messages.Builtin(BuiltinText::ModifiedQuestion);

  // Cancel at the unsaved-changes question opens nothing.
  rig.ui.answers = {UiAnswer::Cancel};
  QTest::mouseClick(window.CommandOpen, Qt::LeftButton);
  EXPECT_EQ(rig.Texts().last(), modified);
  EXPECT_EQ(rig.data().channels.records[1].Name, "EDITED");
  EXPECT_TRUE(window.isVisible());

  // No (do not save) opens the backup as the document.
  rig.ui.answers = {UiAnswer::No};
  QTest::mouseClick(window.CommandOpen, Qt::LeftButton);
  EXPECT_EQ(rig.Texts().last(), modified);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(DataFileOf(rig.data()), firstRead);
  EXPECT_EQ(rig.data().band.variant, 0);
  // As after that read: untitled, so Save cannot change the backup.
  EXPECT_TRUE(rig.data().untitled);
  EXPECT_EQ(rig.data().dataFileName, "new.dat");
  EXPECT_FALSE(IsDataModified(rig.data()));
}

// The read of a rig whose backups go to `folder`; 0 when the read succeeded
// with its data, told once why the backup is missing, and left no file.
int ReadWithBackupFolder(const QString& folder) {
  EngineRig rig;
  rig.radio.memory() = e2e::EditionAMemory();
  {
    QFile file(rig.dir.filePath("language/english.ini"));
    if (!file.open(QIODevice::Append)) return 20;
    file.write("6416=NO BACKUP IN %1\n6002=NO PERMISSION\n");
  }
  rig.commands->SetBackupFolder(folder);
  rig.Run(kTransferRead);
  const QStringList texts = rig.Texts();
  if (texts.size() != 3) return 21;  // the confirmation, read OK, the backup
  if (texts[1] != rig.Msg(2004)) return 22;
  if (!texts[2].startsWith("NO BACKUP IN " + folder)) return 23;
  if (rig.ui.shown[2].icon != UiIcon::Warning) return 24;
  // The read data are the program's as after any read.
  if (rig.data().channels.records[1].Name != "FREE1 ") return 25;
  if (!rig.data().untitled) return 26;
  if (!ListBackups(folder).isEmpty()) return 27;
  return 0;
}

TEST(ReadBackup, AFolderThatCannotTakeTheBackupIsSaidOnceAndTheReadKeepsItsData) {
  QTemporaryDir dir;
  // A file where the folder should be: refused even for root.
  const QString blocked = dir.filePath("backups");
  {
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(ReadWithBackupFolder(blocked), 0);

  // A folder the user may not write, as an unprivileged user. A forked
  // copy of this multi-threaded process cannot run an event loop safely, so
  // the child drops its privileges and runs this test program afresh for
  // the read (the test below).
  const QString locked = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  ::chmod(QFile::encodeName(locked).constData(), geteuid() == 0 ? 0755 : 0555);
  // The unprivileged user runs a copy of this program it can reach,
  // wherever the build tree lies.
  const QFileInfo program(QCoreApplication::applicationFilePath());
  const ReachableCopy copy(program.absolutePath(), {program.fileName()});
  ASSERT_TRUE(copy.ok());
  const QByteArray self = QFile::encodeName(copy.Path(program.fileName()));
  const QByteArray folder = QFile::encodeName(locked + "/backups");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (!test::DropToNobody()) _exit(10);
    ::setenv(kFolderForTheChild, folder.constData(), 1);
    ::execl(self.constData(), self.constData(),
            "--gtest_filter=ReadBackup.ReadWithTheFolderGivenByTheParent", nullptr);
    _exit(11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no privilege drop, 11 not started, else the read "
                                       "as the unprivileged user failed (its output above)";
  EXPECT_TRUE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The unprivileged half of the test above.
TEST(ReadBackup, ReadWithTheFolderGivenByTheParent) {
  const QByteArray folder = qgetenv(kFolderForTheChild);
  if (folder.isEmpty()) GTEST_SKIP() << "run by the test above, as an unprivileged user";
  EXPECT_NE(geteuid(), 0u);
  EXPECT_EQ(ReadWithBackupFolder(QFile::decodeName(folder)), 0)
      << "21 not three messages, 22 read not OK, 23 no backup message, 24 not a warning, "
         "25 data not read, 26 not untitled, 27 a backup was made";
}

}  // namespace
}  // namespace kd52l::test
